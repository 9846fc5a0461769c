#include "channels/XmltvGuideLoader.h"

#include "channels/Logging.h"
#include "channels/PlaylistSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <vector>

namespace channels {

namespace {

// Pieces a local file is read in: large enough for few calls, small enough to stay in cache.
constexpr qint64 kFilePiece = 256 * 1024;

// Progress callers typically hand each report to the UI thread: a report per network packet
// would flood it, so reports come at most every 100 ms unless a mebibyte has passed. The first
// bytes are reported at once: a slow server's first packet is news worth showing.
class ProgressReports {
public:
    explicit ProgressReports(std::function<void(qint64, qint64)> report) : report_(std::move(report))
    {
        clock_.start();
    }
    void update(qint64 done, qint64 total)
    {
        done_ = done;
        total_ = total;
        const bool first = reported_ == 0 && done > 0;
        if (report_ && (first || done - reported_ >= (1 << 20) || clock_.elapsed() >= 100)) {
            send();
        }
    }
    void last()
    {
        if (report_)
            send();
    }

private:
    void send()
    {
        report_(done_, total_);
        reported_ = done_;
        clock_.restart();
    }
    std::function<void(qint64, qint64)> report_;
    QElapsedTimer clock_;
    qint64 done_ = 0, total_ = -1, reported_ = 0;
};

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

void readFile(const QString& path, XmltvReader& reader, const std::atomic<bool>* cancel, ProgressReports& progress)
{
    // A pipe or a device (/dev/zero, a FIFO nobody writes) would never end or never answer.
    const QFileInfo info(path);
    if (!info.exists())
        return reader.abandon(QStringLiteral("no such file: %1").arg(path));
    if (!info.isFile())
        return reader.abandon(QStringLiteral("not a regular file: %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return reader.abandon(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));

    const qint64 total = file.size();
    std::vector<char> piece(kFilePiece);
    qint64 done = 0;
    while (true) {
        if (cancelled(cancel))
            return reader.abandon(QStringLiteral("cancelled"));
        const qint64 n = file.read(piece.data(), kFilePiece);
        if (n < 0)
            return reader.abandon(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        if (n == 0)
            break;
        done += n;
        if (!reader.feed(piece.data(), size_t(n)))
            break;
        progress.update(done, total);
    }
    reader.finish();
}

void download(const QString& address, const platform::HttpOptions& options, XmltvReader& reader,
              const std::atomic<bool>* cancel, ProgressReports& progress)
{
    const QByteArray url = platform::encodeForRequestLine(address.toUtf8(), platform::Escapes::Keep);
    const platform::HttpResult result = platform::httpGetStream(
        url, options, cancel, [&](const char* data, size_t size) { return reader.feed(data, size); },
        [&](qint64 received, qint64 total) { progress.update(received, total); });
    if (result.error.isEmpty())
        reader.finish();
    else if (cancelled(cancel))
        reader.abandon(QStringLiteral("cancelled"));
    else
        reader.abandon(QStringLiteral("download failed: %1").arg(result.error));   // a reader fault stays first
}

} // namespace

LoadedGuide loadXmltvGuide(const QString& source, std::vector<GuideChannel> wanted, qint64 now,
                           const platform::HttpOptions& options, const std::atomic<bool>* cancel,
                           std::function<void(qint64 done, qint64 total)> progress, GuideSources sources,
                           const XmltvLimits& limits)
{
    XmltvReader reader(std::move(wanted), GuideWindow::around(now), limits);
    ProgressReports reports(std::move(progress));
    const QString trimmed = source.trimmed();
    const QUrl url(trimmed);
    const QString scheme = url.scheme().toLower();

    if (trimmed.isEmpty())
        reader.abandon(QStringLiteral("no guide address"));
    else if (cancelled(cancel))
        reader.abandon(QStringLiteral("cancelled"));
    else if (isRemoteSource(trimmed))
        download(trimmed, options, reader, cancel, reports);
    else if (scheme == u"file" || scheme.isEmpty() || trimmed.startsWith(u'/')) {
        if (sources == GuideSources::WebOnly)
            reader.abandon(QStringLiteral("this guide address may not name a local file: %1").arg(trimmed));
        else
            readFile(scheme == u"file" ? url.toLocalFile() : trimmed, reader, cancel, reports);
    } else
        reader.abandon(QStringLiteral("a guide is read from http, https or a local file, not %1:").arg(scheme));
    reports.last();

    // The one place a guide's fault is told: here its address, its reason and what was read
    // before it are all known. A cancel is the person's doing (a new load, the end), no fault.
    LoadedGuide loaded{reader.guide(), reader.error()};
    if (loaded.error.isEmpty())
        qCDebug(lcChannels) << "XMLTV guide" << trimmed << "read:" << loaded.guide->programmeCount() << "programmes";
    else if (cancelled(cancel))
        qCDebug(lcChannels) << "XMLTV guide" << trimmed << "cancelled after" << loaded.guide->programmeCount()
                            << "programmes";
    else
        qCWarning(lcChannels) << "XMLTV guide" << trimmed << "not read to its end (" << loaded.guide->programmeCount()
                              << "programmes kept):" << loaded.error;
    return loaded;
}

} // namespace channels
