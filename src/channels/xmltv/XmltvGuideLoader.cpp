#include "channels/xmltv/XmltvGuideLoader.h"

#include "channels/Logging.h"
#include "channels/guides/DiypAnswer.h"
#include "platform/net/SourceReader.h"

#include <QElapsedTimer>
#include <QUrl>

namespace channels {

namespace {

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

// A DIYP server named where an XMLTV guide is expected answers a JSON object. Its first byte
// tells: such an answer is kept whole (it is small, or it is no guide) rather than parsed as XML.
class JsonAnswer {
public:
    // False once the answer is known to be JSON: its bytes go here, not to the XML parser.
    bool isXml(const char* data, size_t size)
    {
        for (size_t i = 0; kind_ == Kind::Unknown && i < size; ++i) {
            const unsigned char c = static_cast<unsigned char>(data[i]);
            if (c == '{')
                kind_ = Kind::Json;
            else if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                kind_ = Kind::Xml;
        }
        return kind_ != Kind::Json;
    }
    // False when the answer grows past what a DIYP answer may be: it is read no further.
    bool add(const char* data, size_t size)
    {
        bytes_.append(data, qsizetype(std::min<size_t>(size, size_t(diypAnswerMaxBytes + 1 - bytes_.size()))));
        return bytes_.size() <= diypAnswerMaxBytes;
    }
    bool isJson() const { return kind_ == Kind::Json; }
    const QByteArray& bytes() const { return bytes_; }

private:
    enum class Kind { Unknown, Xml, Json };
    Kind kind_ = Kind::Unknown;
    QByteArray bytes_;
};

void read(const QString& source, const platform::HttpOptions& options, XmltvReader& reader,
          const std::atomic<bool>* cancel, ProgressReports& progress, platform::WebAnswer& answer, JsonAnswer& json)
{
    // A fault of the reader's own (it said stop) stays its error: abandon keeps the first.
    const QString error = platform::readSourcePieces(
        source, options, cancel,
        [&](const char* data, size_t size) {
            return json.isXml(data, size) ? reader.feed(data, size) : json.add(data, size);
        },
        [&](qint64 done, qint64 total) { progress.update(done, total); }, &answer);
    if (answer.notModified)
        return;
    if (json.isJson())
        reader.abandon(QStringLiteral("the answer is JSON, not XMLTV"));
    if (error.isEmpty())
        reader.finish();
    else
        reader.abandon(error);
}

} // namespace

LoadedGuide loadXmltvGuide(const QString& source, std::vector<GuideChannel> wanted, qint64 now,
                           const platform::HttpOptions& options, const std::atomic<bool>* cancel,
                           std::function<void(qint64 done, qint64 total)> progress, GuideSources sources,
                           const XmltvLimits& limits)
{
    XmltvReader reader(std::move(wanted), GuideWindow::around(now), limits);
    ProgressReports reports(std::move(progress));
    platform::WebAnswer answer;
    JsonAnswer json;
    const QString trimmed = source.trimmed();
    const platform::SourceKind kind = platform::sourceKind(trimmed);

    if (trimmed.isEmpty())
        reader.abandon(QStringLiteral("no guide address"));
    else if (cancelled(cancel))
        reader.abandon(QStringLiteral("cancelled"));
    else if (kind == platform::SourceKind::Other)
        reader.abandon(QStringLiteral("a guide is read from http, https or a local file, not %1:")
                           .arg(QUrl(trimmed).scheme().toLower()));
    else if (kind == platform::SourceKind::File && sources == GuideSources::WebOnly)
        reader.abandon(QStringLiteral("this guide address may not name a local file: %1").arg(trimmed));
    else
        read(trimmed, options, reader, cancel, reports, answer, json);
    reports.last();

    // The one place a guide's fault is told: here its address, its reason and what was read
    // before it are all known. A cancel is the person's doing (a new load, the end), no fault.
    LoadedGuide loaded{reader.guide(), reader.error(), answer.notModified, answer.etag, answer.lastModified,
                       json.isJson() && looksLikeDiypAnswer(json.bytes())};
    if (loaded.diypAnswer)
        qCDebug(lcChannels) << "guide" << trimmed << "answers as a DIYP server";
    else if (loaded.notModified)
        qCDebug(lcChannels) << "XMLTV guide" << trimmed << "has not changed";
    else if (loaded.error.isEmpty())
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
