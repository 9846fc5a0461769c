#pragma once
// The stream player page bundled with the program (player/, with hls.js from npm) and how it is
// addressed: the stream and the channel's name travel as query parameters that the page reads
// as data.

#include <QString>
#include <QUrl>

namespace platform {

// The player page for a stream. An address the player may not load (see playableStreamAddress)
// is left out, and the page then says so and loads nothing.
QUrl streamPlayerPage(const QString& address, const QString& name);

// Whether url is the player page itself, with any query.
bool isStreamPlayerPage(const QUrl& url);

} // namespace platform
