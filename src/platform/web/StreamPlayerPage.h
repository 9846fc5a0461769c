#pragma once
// The stream player page bundled with the program (player/, with hls.js, mpegts.js and dash.js
// from npm), served by the stream relay, and how it is addressed: the stream, the channel's name
// and the relay session travel as query parameters that the page reads as data. Later channels
// reach the loaded page through streamPlayerCall, without loading it again.

#include <QString>
#include <QUrl>

namespace platform {

// What the stream is: a live channel (a stall is started again at the live edge), or an archive
// of a programme already shown (回看), which ends, may be held in place and sought in.
enum class StreamUse { Live, Archive };

// The player page for a stream. An address the player may not load (see playableStreamAddress)
// is left out, and the page then says so and loads nothing. Empty when the relay is not running.
QUrl streamPlayerPage(const QString& address, const QString& name, int session, StreamUse use = StreamUse::Live);

// The script that hands the loaded page the next stream (the same rules for the address).
QString streamPlayerCall(const QString& address, const QString& name, int session, StreamUse use = StreamUse::Live);

// Whether url is the player page itself, with any query.
bool isStreamPlayerPage(const QUrl& url);

} // namespace platform
