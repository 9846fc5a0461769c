#pragma once
// The web page behind BrowserView. While it plays a stream it stays on the bundled player page:
// any navigation elsewhere (a file: address, a page a stream's server points to) is refused.
// Otherwise it navigates as any page does. The page's console goes to the tv.player category,
// but for the player's own reports of what it is doing, which come out as playerReported.

#include <QJsonObject>
#include <QWebEnginePage>

namespace platform {

class GuardedPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit GuardedPage(QObject* parent = nullptr);

    void keepToStreamPlayer(bool on);

signals:
    void navigationRefused(const QUrl& url);
    void playerReported(const QJsonObject& report);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;

private:
    bool streamPlayerOnly_ = false;
};

} // namespace platform
