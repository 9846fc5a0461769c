#pragma once
// The scheme the stream player page is served from: chengyu-player://player/. The page must
// read playlists and segments from any web server whatever its CORS headers, which Qt WebEngine
// 6.4 grants to no page it serves from the program (LocalContentCanAccessRemoteUrls lifts CORS
// for file: pages only). So the page asks this scheme, its own origin, and the program fetches:
//   /player.html, /player.css, /player.js, /hls.min.js   the page's files, from the resources
//   /stream?url=U   U's body, once it is all in; fails when U answers an HTTP error, cannot
//                   be reached or sends more than a segment ever holds (64 MB)
//   /probe?url=U    U's HTTP status as text ("404"), "0" when it cannot be reached
// U must be an absolute http or https address, and only the page itself may ask for U: other
// pages and other schemes are refused. The scheme is not a local one, so the page cannot read
// local files.

#include <QString>

class QWebEngineProfile;

namespace platform {

inline const QString streamPlayerScheme = QStringLiteral("chengyu-player");
inline const QString streamPlayerHost = QStringLiteral("player");

// Before the QApplication exists (prepareWebEngine calls it).
void registerStreamPlayerScheme();

// Serves the scheme in profile; once is enough, further calls do nothing.
void installStreamPlayerScheme(QWebEngineProfile* profile);

} // namespace platform
