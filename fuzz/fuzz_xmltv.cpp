// XMLTV guides on hostile bytes, fed in pieces of the fuzzer's choosing: reading always ends,
// pieces of any size give the same guide as the whole file at once, and every programme kept
// lies in the window (or is a channel's last one before it and has no stop); the guide merged
// with another takes its programmes as they are.
#include "FuzzInput.h"

#include "channels/xmltv/XmltvGuideMerge.h"
#include "channels/xmltv/XmltvReader.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

struct Reading {
    std::shared_ptr<const channels::XmltvGuide> guide;
    bool failed = false;
};

Reading read(const QByteArray& bytes, const std::vector<channels::GuideChannel>& wanted,
             channels::GuideWindow window, size_t piece)
{
    // Small caps, so that a few fuzzed bytes of gzip reach them.
    channels::XmltvLimits limits;
    limits.maxXmlBytes = 1 << 20;
    limits.maxTokenBytes = 64 << 10;
    channels::XmltvReader reader(wanted, window, limits);
    for (qsizetype i = 0; i < bytes.size(); i += qsizetype(piece))
        if (!reader.feed(bytes.constData() + i, size_t(std::min<qsizetype>(qsizetype(piece), bytes.size() - i))))
            break;
    reader.finish();
    return {reader.guide(), !reader.error().isEmpty()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The piece size is the input's last byte, so that a seed file is a guide plus one byte.
    fuzz::Input in(data, size);
    const size_t piece = in.ConsumeIntegralInRange<size_t>(1, 64);
    const QByteArray bytes = fuzz::rest(in);
    // By id, by name only, an id whose channel may exist only through its programmes, and by a
    // tvg-name written with tags, then the channel's own name.
    const std::vector<channels::GuideChannel> wanted{{QStringLiteral("c"), QStringLiteral("C")},
                                                     {QString(), QStringLiteral("新闻台")},
                                                     {QStringLiteral("x"), QString()},
                                                     {QString(), QStringLiteral("CCTV-5+体育 [HD]"), 0, QStringLiteral("五台")}};
    const qint64 now = QDateTime(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch();
    const auto window = channels::GuideWindow::around(now);

    const Reading whole = read(bytes, wanted, window, size_t(bytes.size()) + 1);
    const Reading pieces = read(bytes, wanted, window, piece);
    fuzz::check(whole.failed == pieces.failed, "pieces fail as the whole file does");
    fuzz::check(whole.guide->programmeCount() == pieces.guide->programmeCount(), "pieces keep what the whole keeps");

    for (const channels::GuideChannel& c : wanted) {
        const auto a = whole.guide->programmesOf(c);
        const auto b = pieces.guide->programmesOf(c);
        fuzz::check(a.size() == b.size(), "pieces give each channel the same programmes");
        for (size_t i = 0; i < a.size(); ++i) {
            fuzz::check(a[i].start == b[i].start && a[i].stop == b[i].stop && a[i].title == b[i].title,
                        "pieces give the same programme");
            fuzz::check(a[i].start < window.to, "nothing starts after the window");
            if (a[i].stop)
                fuzz::check(*a[i].stop > window.from && *a[i].stop >= a[i].start, "a stop inside the window");
            fuzz::check(!a[i].title.contains(QChar(0xFFFD)), "titles are whole UTF-8");
        }
        whole.guide->onAirAndNext(c, now);
    }
    // The two readings made one, as a source's guides are: the first, whole, gives every channel
    // it has programmes for (the pieces, an hour off, have the same ones).
    channels::XmltvGuideMerge merge(wanted);
    merge.add(1, pieces.guide, 3600);
    merge.add(0, whole.guide);
    for (const channels::GuideChannel& c : wanted) {
        const auto merged = merge.guide()->programmesOf(c);
        const auto first = whole.guide->programmesOf(c);
        fuzz::check(merged.size() == first.size(), "the merge takes the first guide that has programmes");
        for (size_t i = 0; i < merged.size(); ++i)
            fuzz::check(merged[i].start == first[i].start && merged[i].title == first[i].title, "and takes them as they are");
    }
    return 0;
}
