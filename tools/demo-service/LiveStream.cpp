#include "LiveStream.h"

#include <QList>
#include <cmath>

namespace demo {

std::optional<StreamLoop> readStreamLoop(const QByteArray& recordedPlaylist)
{
    StreamLoop loop;
    double pending = 0;   // the duration of the segment whose address comes next; 0: none
    for (QByteArray line : recordedPlaylist.split('\n')) {
        line = line.trimmed();
        if (line.startsWith("#EXTINF:")) {
            bool ok = false;
            const double seconds = line.mid(8, line.indexOf(',') - 8).toDouble(&ok);
            if (!ok || !(seconds > 0))
                return std::nullopt;
            pending = seconds;
        } else if (!line.isEmpty() && !line.startsWith('#') && pending > 0) {
            loop.durations.push_back(pending);
            loop.files << QString::fromUtf8(line);
            pending = 0;
        }
    }
    if (loop.durations.empty())
        return std::nullopt;
    return loop;
}

QByteArray livePlaylist(const StreamLoop& loop, qint64 nowMs, const QString& uriPrefix, int windowSize)
{
    const qint64 count = qint64(loop.durations.size());
    std::vector<qint64> startsMs{0};   // each segment's start within the loop, then the loop's length
    double longest = 0;
    for (double seconds : loop.durations) {
        startsMs.push_back(startsMs.back() + qint64(std::llround(seconds * 1000)));
        longest = std::max(longest, seconds);
    }
    const qint64 loopMs = startsMs.back();

    // The segment being "recorded" now; the window ends just before it.
    const qint64 cycle = nowMs / loopMs;
    const qint64 intoLoop = nowMs % loopMs;
    qint64 index = 0;
    while (startsMs[size_t(index + 1)] <= intoLoop)
        ++index;
    const qint64 recording = cycle * count + index;
    const qint64 first = std::max<qint64>(0, recording - windowSize);

    QByteArray out = "#EXTM3U\n#EXT-X-VERSION:3\n";
    out += "#EXT-X-TARGETDURATION:" + QByteArray::number(qint64(std::ceil(longest))) + '\n';
    out += "#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(first) + '\n';
    // Every loop's first segment opens with a discontinuity (its clock starts again): count the
    // ones that have left the window.
    out += "#EXT-X-DISCONTINUITY-SEQUENCE:" + QByteArray::number((first + count - 1) / count) + '\n';
    for (qint64 sequence = first; sequence < recording; ++sequence) {
        const qint64 inLoop = sequence % count;
        if (inLoop == 0)
            out += "#EXT-X-DISCONTINUITY\n";
        out += "#EXTINF:" + QByteArray::number(loop.durations[size_t(inLoop)], 'f', 3) + ",\n";
        out += uriPrefix.toUtf8() + QByteArray::number(inLoop) + ".ts\n";
    }
    return out;
}

} // namespace demo
