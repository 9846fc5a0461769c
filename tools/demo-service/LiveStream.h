#pragma once
// A looped set of recorded segments served as a live HLS stream: the playlist is a window that
// slides with the wall clock over the loop, repeated without end, with a discontinuity where the
// loop starts again. Pure functions, free of the network.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace demo {

struct StreamLoop {
    std::vector<double> durations;   // seconds, one per segment, in order
    QStringList files;               // the segments' file names, as the recording lists them
};

// The segments of a recorded (VOD) HLS playlist, as ffmpeg writes it; nothing when it lists
// none or a duration is not a positive number.
std::optional<StreamLoop> readStreamLoop(const QByteArray& recordedPlaylist);

// The live playlist at nowMs (milliseconds since the epoch): the last windowSize segments that
// have wholly passed, each named "<uriPrefix><index in the loop>.ts". Its media sequence grows by
// one with every segment's time.
QByteArray livePlaylist(const StreamLoop& loop, qint64 nowMs, const QString& uriPrefix, int windowSize = 5);

} // namespace demo
