/*
 * Draws a button from pixmaps picked by its enabled, pressed and hover state. The setters and the
 * enter and leave handlers only schedule a repaint; paintEvent then asks currentPicture afresh, so
 * no such state is stored here.
 */
#include "platform/windows/PictureButton.h"

#include <QPainter>

namespace platform {

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setPictures(const QPixmap& normal, const QPixmap& mouseOver, const QPixmap& pressed)
{
    normal_ = normal;
    mouseOver_ = mouseOver;
    pressed_ = pressed;
    update();
}

QPixmap PictureButton::currentPicture() const
{
    if (!isEnabled())
        return normal_;
    // Pressed comes before hover, and a null picture falls through: without a pressed picture, a
    // held button under the pointer shows the mouse-over one.
    if (isDown() && !pressed_.isNull())
        return pressed_;
    if (underMouse() && !mouseOver_.isNull())
        return mouseOver_;
    return normal_;
}

void PictureButton::setFocusColour(const QColor& colour)
{
    focusColour_ = colour;
    update();
}

QSize PictureButton::sizeHint() const
{
    // A picture 64 pixels wide with a device pixel ratio of 2 asks for a width of 32.
    return normal_.isNull() ? QSize(16, 16) : normal_.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.drawPixmap(0, 0, currentPicture());
    // Reached by Tab, the button shows it with a dotted frame; a click leaves no frame behind.
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        painter.setOpacity(1);
        QPen pen(focusColour_, 1, Qt::DotLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        // The half-pixel inset keeps the whole one-pixel line inside the clip.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace platform
