#pragma once
// A channel's logo for the demo playlist: a round badge in its colour with its letter, as PNG
// bytes. Drawn without fonts (the service runs without a GUI application), so the letter is a
// small pixel glyph.

#include "IptvCatalogue.h"

#include <QByteArray>

namespace demo {

QByteArray iptvLogoPng(const IptvChannel& channel);

} // namespace demo
