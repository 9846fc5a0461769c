/*
 * Paints a pixmap into a rectangle, scaled or at its own size; setPicture stores what the next
 * paintEvent draws.
 */
#include "platform/windows/PictureBox.h"

#include <QPainter>

namespace platform {

void drawFittedPicture(QPainter& painter, const QRect& target, const QPixmap& picture, PictureFit fit)
{
    if (picture.isNull() || target.isEmpty())
        return;
    // Only Stretch keeps to the target's size; otherwise a larger picture runs past it unless the
    // painter clips.
    if (fit == PictureFit::Stretch)
        painter.drawPixmap(target, picture);
    else
        painter.drawPixmap(target.topLeft(), picture);
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QPixmap& picture, PictureFit fit)
{
    picture_ = picture;
    fit_ = fit;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFittedPicture(painter, rect(), picture_, fit_);
}

} // namespace platform
