#pragma once
#include <QColor>
#include <cstdint>

namespace platform {

// Colours travel as Windows colour values 0x00BBGGRR; -1 means "none".
inline QColor toQColor(int32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
inline int32_t fromQColor(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}
constexpr int32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

} // namespace platform
