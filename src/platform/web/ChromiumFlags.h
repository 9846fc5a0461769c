#pragma once
// The web engine's command line as QTWEBENGINE_CHROMIUM_FLAGS gives it (arguments separated by
// spaces), with features of Chromium's switched off. The engine keeps only the last
// --disable-features it is given, so ours join the person's own list rather than stand beside
// it. Pure.

#include <QByteArray>
#include <QByteArrayList>

namespace platform {

QByteArray withFeaturesDisabled(const QByteArray& flags, const QByteArrayList& features);

} // namespace platform
