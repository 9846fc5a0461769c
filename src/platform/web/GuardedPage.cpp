/*
 * While one flag is on, this ties a web page to the bundled stream player. The flag steers two
 * engine callbacks: navigation, which then passes for the player page alone, and console output,
 * where the player script's JSON lines become a signal. With the flag off, navigation follows the
 * base class and console lines just go to the log.
 */
#include "platform/web/GuardedPage.h"

#include "platform/Logging.h"
#include "platform/web/StreamPlayerPage.h"

#include <QJsonDocument>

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
    // Only the player's own script speaks this way; a stream's data never reaches the console.
    static const QString reportPrefix = QStringLiteral("player-state ");
    // Resolving player.html against the script's address gives its sibling, so ".../player.js"
    // becomes ".../player.html", and that has to be the player page.
    if (streamPlayerOnly_ && level == InfoMessageLevel && message.startsWith(reportPrefix)
        && sourceId.endsWith(QLatin1String("/player.js"))
        && isStreamPlayerPage(QUrl(sourceId).resolved(QUrl(QStringLiteral("player.html"))))) {
        const QJsonDocument report = QJsonDocument::fromJson(message.mid(reportPrefix.size()).toUtf8());
        // A report that does not parse as a JSON object falls through and is logged as an ordinary
        // line.
        if (report.isObject()) {
            qCDebug(lcPlayer).noquote() << message;
            emit playerReported(report.object());
            return;
        }
    }
    const QString line = sourceId + u':' + QString::number(lineNumber) + u' ' + message;
    if (level == ErrorMessageLevel)
        qCWarning(lcPlayer).noquote() << line;
    else
        qCDebug(lcPlayer).noquote() << line;
}

} // namespace platform
