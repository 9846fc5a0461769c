#include "Gbk.h"

#include <QSysInfo>
#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

// iconv's UTF-16 in the machine's own byte order, so that QString's buffer is used directly.
constexpr const char* kUtf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // One conversion step: false with errno set when it stopped early.
    bool convert(char** in, size_t* inLeft, char** out, size_t* outLeft)
    {
        return iconv(cd_, in, inLeft, out, outLeft) != static_cast<size_t>(-1);
    }
    void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

} // namespace

QString decodeGbk(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    // GB18030 decodes every GBK (code page 936) byte pair, user-defined areas included.
    Iconv cd(kUtf16, "GB18030");
    if (!cd.ok())
        return QString::fromLatin1(bytes);

    // Every input byte yields at most one UTF-16 unit (a four-byte sequence yields two), so
    // the output never outgrows the input's length; the guards below only keep that promise
    // from being taken on trust.
    QString out(bytes.size(), Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* const outStart = reinterpret_cast<char*>(out.data());
    char* outPos = outStart;
    size_t outLeft = size_t(out.size()) * 2;

    auto put = [&](char16_t unit) {
        *reinterpret_cast<char16_t*>(outPos) = unit;
        outPos += 2;
        outLeft -= 2;
    };
    while (inLeft > 0) {
        if (cd.convert(&in, &inLeft, &outPos, &outLeft) || errno == E2BIG || outLeft < 2)
            break;
        if (errno == EILSEQ) {
            // Code page 936 has the euro sign at 0x80, which GB18030 leaves undefined.
            put(static_cast<unsigned char>(*in) == 0x80 ? u'\u20AC' : u'\uFFFD');
            ++in;
            --inLeft;
            cd.reset();
        } else {
            // A sequence cut off by the end of the bytes (EINVAL), or anything unexpected:
            // one replacement for the rest, and stop.
            put(u'\uFFFD');
            break;
        }
    }
    out.resize((outPos - outStart) / 2);
    return out;
}

QByteArray encodeGbk(const QString& text)
{
    if (text.isEmpty())
        return {};
    Iconv cd("GBK", kUtf16);
    if (!cd.ok())
        return text.toLatin1();

    // GBK needs at most two bytes per UTF-16 unit ('?' for a surrogate pair needs fewer).
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    char* outPos = out.data();
    size_t outLeft = size_t(out.size());

    while (inLeft > 0) {
        if (cd.convert(&in, &inLeft, &outPos, &outLeft) || errno == E2BIG || outLeft < 1)
            break;
        // A character that GBK cannot hold (or a broken surrogate, or anything unexpected):
        // '?' for the whole character, then go on after it.
        const char16_t unit = *reinterpret_cast<const char16_t*>(in);
        size_t skip = 2;
        if (QChar::isHighSurrogate(unit) && inLeft >= 4
            && QChar::isLowSurrogate(*reinterpret_cast<const char16_t*>(in + 2)))
            skip = 4;
        *outPos++ = '?';
        --outLeft;
        in += skip;
        inLeft -= skip;
        cd.reset();
    }
    out.resize(outPos - out.data());
    return out;
}

} // namespace platform
