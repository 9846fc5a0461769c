#pragma once
// An embedded web view: set the address, move it, show it; pageLoaded fires on the UI thread
// each time a page has finished loading.

#include <QWidget>

class QWebEngineView;

namespace platform {

// Settings the web engine reads only while the application object is made: call it first thing
// in main() (and in tests), before the QApplication exists. It shares OpenGL contexts as the
// engine requires, turns Chromium's sandbox off when running as root (Chromium refuses to start
// as root with it) and quiets the engine's start-up report.
void prepareWebEngine();

class BrowserView : public QWidget {
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    void setAddress(const QString& url);        // starts loading and returns at once
    QString address() const;                    // the last address set

signals:
    void pageLoaded(bool ok);

private:
    QWebEngineView* view_ = nullptr;
    QString address_;
};

} // namespace platform
