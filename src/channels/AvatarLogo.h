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

// The avatar every channel gets: the logo on white, a 40 x 40 uncompressed 24-bit BMP file of
// 4854 bytes. Safe to call from any thread.
QByteArray avatarLogo();

} // namespace channels
