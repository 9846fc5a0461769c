#include "platform/web/GuardedPage.h"

#include "platform/Logging.h"
#include "platform/web/StreamPlayerPage.h"

namespace platform {

GuardedPage::GuardedPage(QObject* parent) : QWebEnginePage(parent) {}

void GuardedPage::keepToStreamPlayer(bool on)
{
    streamPlayerOnly_ = on;
}

bool GuardedPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!streamPlayerOnly_)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    if (isStreamPlayerPage(url))
        return true;
    qCWarning(lcPlayer) << "the stream player refused to navigate to" << url.toString(QUrl::RemoveQuery);
    emit navigationRefused(url);
    return false;
}

void GuardedPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                           int lineNumber, const QString& sourceId)
{
    const QString line = sourceId + u':' + QString::number(lineNumber) + u' ' + message;
    if (level == ErrorMessageLevel)
        qCWarning(lcPlayer).noquote() << line;
    else
        qCDebug(lcPlayer).noquote() << line;
}

} // namespace platform
