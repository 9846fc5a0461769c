#pragma once
// The program's logo: a small orange television with a blue screen and a play mark. The window
// shows it in its title bar, and every channel in the list carries it as its avatar.

#include <QByteArray>
#include <QImage>
#include <QRectF>

class QPainter;

namespace channels {

// Draws the logo scaled into box; pixels outside the logo's shape are left untouched.
void drawLogo(QPainter& painter, const QRectF& box);

// The avatar every channel gets: the logo on white, 40 x 40 pixels without transparency. The
// same image every time (its pixels are shared), so that the list holds it once however many
// channels carry it. Safe to call from any thread.
QImage avatarLogoImage();
// The same as an uncompressed 24-bit BMP file of 4854 bytes.
QByteArray avatarLogo();

} // namespace channels
