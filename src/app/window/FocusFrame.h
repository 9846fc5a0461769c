#pragma once
// A frame round a control that has the keyboard but shows it nowhere itself (the 置顶 box on the
// dark title bar, the channel list while it has no row to mark, the video). A widget of its own
// laid over the control's edge: it takes no input and follows the control's place.

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace app {

class FocusFrame : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor dots;     // the dotted line
        QColor under;    // a solid line beneath it, for a ground of any colour; invalid: none
    };
    // Frames target while the focus is in it (or in the widget that takes the focus for it) and,
    // when given, wanted() holds. area: the part of target to frame (target's coordinates);
    // unset, all of it.
    FocusFrame(QWidget* target, Look look, std::function<bool()> wanted = {}, std::function<QRect()> area = {});

    // Shows or hides the frame as things stand now (wanted() may have changed).
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool targetHasFocus() const;

    QPointer<QWidget> target_;
    Look look_;
    std::function<bool()> wanted_;
    std::function<QRect()> area_;
};

} // namespace app
