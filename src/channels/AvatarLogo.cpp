/*
 * Paints a small television from vector shapes and keeps two results for the life of the process:
 * an image and the BMP bytes encoded from it. Each is made on its first request, and asking for
 * the bytes makes the image too.
 */
#include "channels/AvatarLogo.h"

#include "platform/pictures/BitmapFile.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace channels {

void drawLogo(QPainter& painter, const QRectF& box)
{
    // Drawn on a 40 x 40 grid so that every size comes from the same shapes.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 40.0, box.height() / 40.0);

    const QColor rim(150, 70, 8);
    QPen antenna(QColor(255, 236, 200), 2.4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(antenna);
    // Drawn before the body, whose top edge at 9.5 then covers the point at (20, 10) where both
    // rods meet.
    painter.drawLine(QPointF(20, 10), QPointF(12, 2.5));
    painter.drawLine(QPointF(20, 10), QPointF(28, 2.5));

    QLinearGradient bodyFill(0, 9, 0, 35);
    bodyFill.setColorAt(0, QColor(255, 196, 84));
    bodyFill.setColorAt(1, QColor(236, 112, 20));
    painter.setPen(QPen(rim, 1.2));
    painter.setBrush(bodyFill);
    painter.drawRoundedRect(QRectF(2.5, 9.5, 35, 26), 6, 6);

    QLinearGradient screenFill(0, 13, 0, 32);
    screenFill.setColorAt(0, QColor(8, 168, 220));
    screenFill.setColorAt(1, QColor(0, 38, 81));
    painter.setPen(Qt::NoPen);
    painter.setBrush(screenFill);
    painter.drawRoundedRect(QRectF(6.5, 13.5, 27, 18), 3, 3);

    QPainterPath play;
    play.moveTo(16.5, 17);
    play.lineTo(16.5, 28);
    play.lineTo(26, 22.5);
    play.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(play);

    painter.setPen(QPen(rim, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(11, 36), QPointF(9, 38.5));
    painter.drawLine(QPointF(29, 36), QPointF(31, 38.5));
    painter.restore();
}

QImage avatarLogoImage()
{
    // The initialiser of a local static runs once, even when several threads arrive together.
    static const QImage image = [] {
        QImage drawn(40, 40, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, and the logo does not cover its corners.
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        drawLogo(painter, QRectF(0, 0, 40, 40));
        // The painter lets go of the image before it is returned.
        painter.end();
        return drawn;
    }();
    return image;
}

QByteArray avatarLogo()
{
    static const QByteArray bytes = platform::encodeBmp24(avatarLogoImage());
    return bytes;
}

} // namespace channels
