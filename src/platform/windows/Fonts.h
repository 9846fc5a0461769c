#pragma once
#include <QFont>
#include <QString>

namespace platform {

// A font as the list control describes one. height is the cell height in pixels; weight 600
// when bold, else 400. The face "宋体" is not on Linux desktops and becomes a CJK face of the
// same pixel size.
QFont makeFont(int height, int width, int escapement, int orientation, bool bold, bool italic,
               bool underline, bool strikeOut, const QString& face);

} // namespace platform
