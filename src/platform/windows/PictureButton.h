#pragma once
// A button drawn entirely from three pictures: normal, mouse over and pressed. Each picture is
// drawn at its own size from the top-left corner and clipped by the button. A disabled button
// shows its normal picture faded. It takes no keyboard focus: it acts like a caption button.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace platform {

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    void setPictures(const QPixmap& normal, const QPixmap& mouseOver, const QPixmap& pressed);
    QPixmap normalPicture() const { return normal_; }
    QPixmap mouseOverPicture() const { return mouseOver_; }
    QPixmap pressedPicture() const { return pressed_; }
    // The picture the button shows in its present state.
    QPixmap currentPicture() const;
    // The dotted frame that shows the button has the keyboard: dark by default, for buttons on a
    // light ground; a button on a dark one needs a light frame.
    void setFocusColour(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap normal_, mouseOver_, pressed_;
    QColor focusColour_{0x33, 0x33, 0x33};
};

} // namespace platform
