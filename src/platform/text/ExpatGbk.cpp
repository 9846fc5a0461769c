#include "platform/text/ExpatGbk.h"

#include <QByteArrayView>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <utility>

namespace platform {

namespace {

// The XML declaration is short; a document whose first bytes do not finish one within this is
// handed to expat as it stands, to be judged by its own rules.
constexpr qsizetype kMaxDeclaration = 4096;
// Transcoding goes in steps of this many bytes, so that a big piece never needs a big buffer.
constexpr size_t kStep = 64 * 1024;

bool isGbkName(QByteArrayView name)
{
    for (const char* known : {"GBK", "GB2312", "GB_2312-80", "CP936", "MS936", "WINDOWS-936", "GB18030"})
        if (name.compare(QByteArrayView(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding an XML declaration at the start of head names; empty when there is none (or
// none that ends within kMaxDeclaration bytes, so that the answer never depends on how the
// document was cut into pieces).
QByteArrayView declaredEncoding(QByteArrayView head)
{
    if (!head.startsWith("<?xml") || head.size() < 6 || !isXmlSpace(head[5]))
        return {};
    const qsizetype end = head.indexOf('>');
    if (end < 0 || end >= kMaxDeclaration)
        return {};
    const QByteArrayView declaration = head.first(end);
    qsizetype i = declaration.indexOf("encoding");
    if (i < 0)
        return {};
    i += 8;
    auto skipSpaces = [&] {
        while (i < declaration.size() && isXmlSpace(declaration[i]))
            ++i;
    };
    skipSpaces();
    if (i >= declaration.size() || declaration[i] != '=')
        return {};
    ++i;
    skipSpaces();
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const char quote = declaration[i++];
    const qsizetype close = declaration.indexOf(quote, i);
    return close < 0 ? QByteArrayView() : declaration.sliced(i, close - i);
}

} // namespace

// GB18030 (a superset of GBK) to UTF-8 through iconv, carrying a sequence cut off at the end of
// one piece over to the next.
class ExpatGbkFeed::Transcoder {
public:
    Transcoder() : cd_(iconv_open("UTF-8", "GB18030")) {}
    ~Transcoder()
    {
        if (ok())
            iconv_close(cd_);
    }
    Transcoder(const Transcoder&) = delete;
    Transcoder& operator=(const Transcoder&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Replaces out with the UTF-8 of the next bytes.
    void convert(const char* data, size_t size, bool final, QByteArray& out)
    {
        QByteArray joined;
        if (!carry_.isEmpty()) {
            joined = std::exchange(carry_, {});
            joined.append(data, qsizetype(size));
            data = joined.constData();
            size = size_t(joined.size());
        }
        // A byte yields at most three bytes of UTF-8 (a replacement character); a sequence of
        // two or four bytes yields no more than its own length and a half.
        out.resize(qsizetype(size) * 3 + 3);
        char* in = const_cast<char*>(data);
        size_t inLeft = size;
        char* outPos = out.data();
        size_t outLeft = size_t(out.size());
        auto put = [&](QByteArrayView bytes) {
            if (outLeft < size_t(bytes.size()))
                return;
            std::copy(bytes.begin(), bytes.end(), outPos);
            outPos += bytes.size();
            outLeft -= size_t(bytes.size());
        };
        while (inLeft > 0) {
            if (iconv(cd_, &in, &inLeft, &outPos, &outLeft) != static_cast<size_t>(-1))
                break;
            if (errno == EINVAL && !final) {
                carry_ = QByteArray(in, qsizetype(inLeft));   // the next piece completes it
                break;
            }
            if (errno != EILSEQ) {
                // Cut off by the document's end, or anything unexpected: one replacement for the
                // rest, as the rest of the program decodes GBK.
                put("\xEF\xBF\xBD");
                break;
            }
            const auto byte = static_cast<unsigned char>(*in);
            if (byte == 0x80)
                put("\xE2\x82\xAC");   // code page 936's euro sign, which GB18030 leaves out
            else if (byte == 0xFF)
                put("\xFF");           // begins no character: expat finds the document not well-formed there
            else
                put("\xEF\xBF\xBD");
            ++in;
            --inLeft;
        }
        out.resize(outPos - out.data());
    }

private:
    iconv_t cd_;
    QByteArray carry_;
};

ExpatGbkFeed::ExpatGbkFeed() = default;
ExpatGbkFeed::~ExpatGbkFeed() = default;

XML_Status ExpatGbkFeed::parse(XML_Parser parser, const char* data, size_t size, bool final)
{
    if (stage_ != Stage::Declaration)
        return give(parser, data, size, final);

    // Expat must be told the encoding before it reads a byte: the declaration is awaited whole.
    head_.append(data, qsizetype(size));
    const QByteArrayView start("<?xml");
    const bool undecided = head_.size() < start.size()
        ? start.startsWith(head_)
        : head_.startsWith(start) && !head_.contains('>') && head_.size() < kMaxDeclaration;
    if (undecided && !final)
        return XML_STATUS_OK;
    chooseEncoding(parser);
    const QByteArray head = std::exchange(head_, {});
    return give(parser, head.constData(), size_t(head.size()), final);
}

void ExpatGbkFeed::chooseEncoding(XML_Parser parser)
{
    stage_ = Stage::Plain;
    if (!isGbkName(declaredEncoding(head_)))
        return;
    auto transcoder = std::make_unique<Transcoder>();
    // Without a converter, expat says that it does not know the encoding.
    if (!transcoder->ok() || XML_SetEncoding(parser, "UTF-8") != XML_STATUS_OK)
        return;
    transcoder_ = std::move(transcoder);
    stage_ = Stage::Transcoded;
}

XML_Status ExpatGbkFeed::give(XML_Parser parser, const char* data, size_t size, bool final)
{
    if (stage_ == Stage::Plain) {
        given_ += qint64(size);
        return XML_Parse(parser, data, int(size), final);
    }
    do {
        const size_t step = std::min(size, kStep);
        const bool last = final && step == size;
        transcoder_->convert(data, step, last, utf8_);
        given_ += utf8_.size();
        if (XML_Parse(parser, utf8_.constData(), int(utf8_.size()), last) != XML_STATUS_OK)
            return XML_STATUS_ERROR;
        data += step;
        size -= step;
    } while (size > 0);
    return XML_STATUS_OK;
}

} // namespace platform
