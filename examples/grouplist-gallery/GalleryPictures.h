#pragma once
// Pictures the gallery makes for itself, as the file bytes the list control takes.
#include <QByteArray>
#include <QColor>
#include <QString>

namespace gallery {

// A 40 x 40 BMP avatar: a coloured disc on a light ground with the name's first character.
QByteArray avatarBmp(const QString& name, QColor colour);

enum class IconShape { Disc, Square, Diamond };
// A 16 x 16 BMP service icon on magenta, the colour the list leaves out.
QByteArray serviceIconBmp(IconShape shape, QColor colour);

} // namespace gallery
