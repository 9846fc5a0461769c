#pragma once
// Full screen: the video alone fills the screen the window is on (title band, list, search and
// status bar hidden), and the window comes back exactly as it was, its place, its size and
// whether it was maximised. Over the video the pointer hides after 3 s without moving.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QList>

class QWidget;

namespace app {

class MainWindow;

class FullScreen : public QObject {
    Q_OBJECT
public:
    static constexpr int pointerHideMs = 3000;

    explicit FullScreen(MainWindow& window);
    ~FullScreen() override;

    bool isOn() const { return on_; }
    void enter();
    void leave();
    void toggle() { on_ ? leave() : enter(); }

signals:
    void changed(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool overVideo(QObject* object) const;
    void hidePointer();
    void showPointer();

    MainWindow& window_;
    bool on_ = false;
    // The window as it was.
    QRect normalGeometry_;
    bool wasMaximized_ = false;
    QList<QPointer<QWidget>> hidden_;    // what full screen hid, shown again on leaving
    QPointer<QWidget> focusBefore_;
    QTimer pointerTimer_;
    bool pointerHidden_ = false;
};

} // namespace app
