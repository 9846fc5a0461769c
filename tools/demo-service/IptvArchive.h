#pragma once
// The demo channels' archive (回看), as Chinese IPTV servers keep one: the live address with
// "?playseek=<start>-<end>" (both YYYYMMDDhhmmss, UTC) answers a recorded HLS playlist of the
// programme. The demo has one recording per channel, its loop, which stands for every programme.
// Pure functions, free of the network.

#include "LiveStream.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace demo {

// The source a demo playlist's channel with an archive carries in its catchup-source.
inline const QString playseekSource = QStringLiteral("?playseek={utc:YmdHMS}-{utcend:YmdHMS}");

struct Playseek {
    qint64 start = 0;   // seconds since the epoch
    qint64 end = 0;
};
// "20270104120000-20270104130000": nothing for any other text, a date that does not exist or an
// end that is not after the start.
std::optional<Playseek> readPlayseek(QStringView text);

// The recording as a finished (VOD) playlist, its segments named "<uriPrefix><index>.ts".
QByteArray archivePlaylist(const StreamLoop& loop, const QString& uriPrefix);

} // namespace demo
