/*
 * Turns guide bytes that arrive in pieces into one finished XmltvGuide. feed holds back the first
 * two bytes to tell gzip from plain text, route sends data through the inflater or straight to
 * parse, and parse hands slices to expat, whose static handlers pass elements and text to the
 * collector. The first fault is kept and blocks further input, yet the guide still comes: finish
 * or abandon builds it once from what the collector holds. Handlers cannot return an error, so
 * they call refuse, which halts expat and leaves the reason for parseFailure.
 */
#include "channels/xmltv/XmltvReader.h"

#include "platform/text/ExpatGbk.h"
#include "platform/text/GzipInflater.h"
#include "channels/Logging.h"
#include "channels/xmltv/XmltvCollector.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace channels {

namespace {

enum class Format { Unknown, Plain, Gzip };

QString sizeText(qint64 bytes)
{
    // Whole mebibytes are shortened: 8388608 gives "8 MiB", while 8388609 gives "8388609 bytes".
    return bytes % (1 << 20) == 0 ? QStringLiteral("%1 MiB").arg(bytes >> 20) : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

class XmltvReader::Impl {
public:
    // Without a parser the object starts out stopped: feed returns false, and finish or abandon
    // still builds a guide, with this error.
    Impl(std::vector<GuideChannel> wanted, GuideWindow window, XmltvLimits limits)
        : collector_(std::move(wanted), window), limits_(limits), parser_(XML_ParserCreate(nullptr))
    {
        if (!parser_) {
            stop(QStringLiteral("expat could not start"));
            return;
        }
        // Expat and the currentLine lambda both keep this pointer, so an Impl must stay at one
        // address for its whole life; XmltvReader holds it by unique_ptr.
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, onStart, onEnd);
        XML_SetCharacterDataHandler(parser_, onText);
        XML_SetCommentHandler(parser_, onComment);
        XML_SetProcessingInstructionHandler(parser_, onInstruction);
        XML_SetEntityDeclHandler(parser_, onEntityDeclaration);
        // No external DTD or parameter entity is ever fetched: expat reads only what it is fed.
        XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
        collector_.currentLine = [this] { return qint64(XML_GetCurrentLineNumber(parser_)); };
    }
    ~Impl()
    {
        if (parser_)
            XML_ParserFree(parser_);
    }

    bool feed(const char* data, size_t size)
    {
        if (stopped_ || finished_)
            return false;
        if (format_ == Format::Unknown) {
            // The first two bytes say gzip or not; they may come one at a time.
            const size_t taken = std::min(size, sizeof head_ - headSize_);
            std::memcpy(head_ + headSize_, data, taken);
            headSize_ += taken;
            data += taken;
            size -= taken;
            // One byte is not a fault yet: the next feed may bring the second, and finish settles
            // the case where none comes.
            if (headSize_ < sizeof head_)
                return true;
            decideFormat();
            // The held-back bytes belong to the document (or the gzip header), so they go in ahead
            // of the rest of this piece.
            if (!route(head_, headSize_))
                return false;
        }
        return route(data, size);
    }

    void finish()
    {
        if (finished_)
            return;
        if (!stopped_) {
            // A source of fewer than two bytes was never routed by feed. A single byte is parsed
            // as plain text here; with none, stop has already run and route does nothing.
            if (format_ == Format::Unknown) {
                if (headSize_ == 0)
                    stop(QStringLiteral("the guide is empty"));
                decideFormat();
                route(head_, headSize_);
            }
            // The inflater is asked before expat, so a gzip cut short is reported as that and not
            // as the unclosed XML element it also leaves behind.
            if (!stopped_ && format_ == Format::Gzip && !inflater_.finish())
                stop(inflater_.error());
            // The empty final call tells expat that the input has ended, which makes a still open
            // element an error.
            if (!stopped_ && expat_.parse(parser_, nullptr, 0, true) != XML_STATUS_OK)
                stop(parseFailure());
        }
        build();
    }

    void abandon(const QString& reason)
    {
        if (finished_)
            return;
        // If reading had already stopped, the earlier error stays and this reason is dropped.
        stop(reason);
        build();
    }

    std::shared_ptr<const XmltvGuide> guide() const { return guide_; }
    QString error() const { return error_; }
    qint64 xmlBytes() const { return xmlBytes_; }

private:
    void decideFormat()
    {
        const bool gzip = headSize_ == 2 && static_cast<unsigned char>(head_[0]) == 0x1f
                          && static_cast<unsigned char>(head_[1]) == 0x8b;
        format_ = gzip ? Format::Gzip : Format::Plain;
    }

    bool route(const char* data, size_t size)
    {
        if (stopped_)
            return false;
        if (size == 0)
            return true;
        if (format_ == Format::Plain)
            return parse(data, size);
        // A false result can come from the inflater itself or from parse having stopped. In the
        // second case the reason is already set, and the inflater's is not asked for.
        if (!inflater_.push(data, size, [this](const char* d, size_t n) { return parse(d, n); })) {
            if (!stopped_)
                stop(inflater_.error());
            return false;
        }
        return true;
    }

    bool parse(const char* data, size_t size)
    {
        while (size > 0 && !stopped_) {
            // Up to the cap is read, so that what comes before it stays.
            const qint64 room = limits_.maxXmlBytes - xmlBytes_;
            // With a cap of 100 and 90 bytes read, a piece of 30 is parsed for 10 bytes and then
            // stops here. A guide of exactly 100 bytes passes, because the loop ends before this
            // check.
            if (room <= 0) {
                stop(QStringLiteral("the guide is larger than %1 once inflated").arg(sizeText(limits_.maxXmlBytes)));
                break;
            }
            const int slice = int(std::min<qint64>({qint64(size), room, INT_MAX / 2}));
            xmlBytes_ += slice;
            if (expat_.parse(parser_, data, size_t(slice), false) != XML_STATUS_OK) {
                stop(parseFailure());
                break;
            }
            // Expat holds an unfinished tag in memory until its end arrives. Both counts are
            // of the bytes expat reads (the UTF-8 of a transcoded guide).
            if (expat_.bytesGiven() - lastEvent_ > limits_.maxTokenBytes) {
                stop(QStringLiteral("a single tag, comment or declaration of the guide passes %1")
                         .arg(sizeText(limits_.maxTokenBytes)));
                break;
            }
            data += slice;
            size -= size_t(slice);
        }
        return !stopped_;
    }

    // Our own refusal, else expat's complaint with its place.
    QString parseFailure() const
    {
        // After refuse, expat's own message would say only that parsing was aborted, so the stored
        // reason comes first.
        if (!refusal_.isEmpty())
            return refusal_;
        return QStringLiteral("XML error at line %1, column %2: %3")
            .arg(XML_GetCurrentLineNumber(parser_))
            .arg(XML_GetCurrentColumnNumber(parser_))
            .arg(QString::fromLatin1(XML_ErrorString(XML_GetErrorCode(parser_))));
    }

    void stop(const QString& reason)
    {
        // The first reason wins; later ones are often just its consequences.
        if (stopped_)
            return;
        stopped_ = true;
        error_ = reason;   // told by whoever reads the guide, who knows its address
    }

    // Called from a handler: the parse returns with an error, and this is its reason.
    void refuse(const QString& reason)
    {
        if (refusal_.isEmpty())
            refusal_ = reason;
        // XML_FALSE makes the halt final, not a pause. Expat may still deliver a few callbacks
        // after this, which is why only the first refusal is stored.
        XML_StopParser(parser_, XML_FALSE);
    }

    // Marks where the current event begins, in bytes expat reads; parse measures the unfinished
    // token from here. With the default cap and an event at byte 1000, up to 8389608 bytes may be
    // given before the next event.
    void sawEvent() { lastEvent_ = XML_GetCurrentByteIndex(parser_); }

    void build()
    {
        // Closes feed, finish and abandon, so the collector is asked for its guide only once.
        finished_ = true;
        guide_ = std::make_shared<const XmltvGuide>(collector_.finish());
    }

    static void onStart(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        auto* self = static_cast<Impl*>(user);
        self->sawEvent();
        // The root is depth 1, so with a limit of 64 the 64th nested element is accepted and the
        // 65th refused before the collector sees it.
        if (++self->depth_ > self->limits_.maxDepth)
            return self->refuse(QStringLiteral("the guide's elements nest deeper than %1").arg(self->limits_.maxDepth));
        if (self->depth_ == 1 && std::strcmp(name, "tv") != 0)
            return self->refuse(QStringLiteral("not an XMLTV guide: the document is <%1>, not <tv>")
                                    .arg(QString::fromUtf8(name).left(40)));
        self->collector_.startElement(self->depth_, name, attributes);
    }
    static void onEnd(void* user, const XML_Char*)
    {
        auto* self = static_cast<Impl*>(user);
        self->sawEvent();
        // Lowered after use, so an element ends at the depth it started with: a channel inside tv
        // starts and ends as 2.
        self->collector_.endElement(self->depth_--);
    }
    static void onText(void* user, const XML_Char* data, int size)
    {
        auto* self = static_cast<Impl*>(user);
        self->sawEvent();
        self->collector_.text(data, size);
    }
    // Comments and instructions carry nothing for the guide, but must count as events; otherwise a
    // long series of them would look like one oversized token.
    static void onComment(void* user, const XML_Char*) { static_cast<Impl*>(user)->sawEvent(); }
    static void onInstruction(void* user, const XML_Char*, const XML_Char*) { static_cast<Impl*>(user)->sawEvent(); }
    // A guide has no use for entities; declaring one is how entity expansion attacks and
    // external entities begin, so the first declaration ends the reading.
    static void onEntityDeclaration(void* user, const XML_Char* name, int, const XML_Char*, int, const XML_Char*,
                                    const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<Impl*>(user)->refuse(
            QStringLiteral("the guide declares an entity (%1); entity declarations are refused")
                .arg(QString::fromUtf8(name).left(40)));
    }

    XmltvCollector collector_;
    XmltvLimits limits_;
    XML_Parser parser_ = nullptr;
    platform::ExpatGbkFeed expat_;
    platform::GzipInflater inflater_;
    Format format_ = Format::Unknown;
    char head_[2] = {};
    size_t headSize_ = 0;
    int depth_ = 0;
    // Counts bytes as they reach parse, before any transcoding, so it is not comparable with
    // lastEvent_, which counts what expat reads.
    qint64 xmlBytes_ = 0;
    qint64 lastEvent_ = 0;
    bool stopped_ = false;
    bool finished_ = false;
    QString refusal_;
    QString error_;
    // Starts as an empty guide so that guide() is not null before build.
    std::shared_ptr<const XmltvGuide> guide_ = std::make_shared<const XmltvGuide>();
};

XmltvReader::XmltvReader(std::vector<GuideChannel> wanted, GuideWindow window, XmltvLimits limits)
    : impl_(std::make_unique<Impl>(std::move(wanted), window, limits))
{
}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
XmltvReader::~XmltvReader() = default;

bool XmltvReader::feed(const char* data, size_t size)
{
    return impl_->feed(data, size);
}

void XmltvReader::finish()
{
    impl_->finish();
}

void XmltvReader::abandon(const QString& reason)
{
    impl_->abandon(reason);
}

std::shared_ptr<const XmltvGuide> XmltvReader::guide() const
{
    return impl_->guide();
}

QString XmltvReader::error() const
{
    return impl_->error();
}

qint64 XmltvReader::xmlBytes() const
{
    return impl_->xmlBytes();
}

} // namespace channels
