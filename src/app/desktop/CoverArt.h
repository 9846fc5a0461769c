#pragma once
// A channel's logo as a file the desktop's media panel can show: written once into the cache
// (named by its content), its file address returned; empty when it cannot be written.

#include <QImage>
#include <QString>

namespace app {

QString coverArtUrl(const QImage& logo, const QString& folder);

} // namespace app
