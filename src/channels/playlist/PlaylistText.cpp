#include "channels/playlist/PlaylistText.h"

#include "platform/text/Gbk.h"

#include <QStringDecoder>

#include <algorithm>

namespace channels {

namespace {

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isLineEnd(QChar c) { return c == u'\n' || c == u'\r'; }
bool isCr(char c) { return c == '\r'; }
bool isCr(QChar c) { return c == u'\r'; }
bool isLf(char c) { return c == '\n'; }
bool isLf(QChar c) { return c == u'\n'; }

// Takes the first line off rest (CRLF, LF and a lone CR each end one); false when none is left.
// A text that ends with a line end has no empty line after it.
template <typename View>
bool takeLine(View& rest, View* line)
{
    if (rest.isEmpty())
        return false;
    const auto end = std::find_if(rest.begin(), rest.end(), [](auto c) { return isLineEnd(c); });
    const qsizetype at = end - rest.begin();
    *line = rest.first(at);
    if (at == rest.size()) {
        rest = View();
        return true;
    }
    const qsizetype skip = isCr(rest[at]) && at + 1 < rest.size() && isLf(rest[at + 1]) ? 2 : 1;
    rest = rest.sliced(at + skip);
    return true;
}

bool isAscii(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x80; });
}

// A text that is not UTF-8 throughout: a GBK list, or a UTF-8 one where a few lines were pasted
// in from GBK. Mostly UTF-8 lines (of those with any letter beyond ASCII) means the latter;
// a GBK list's lines are seldom valid UTF-8 by chance, and when so few are, they are GBK too.
bool mostlyUtf8(QByteArrayView body)
{
    qsizetype utf8 = 0, other = 0;
    QByteArrayView line;
    while (takeLine(body, &line)) {
        if (isAscii(line))
            continue;
        ++(line.isValidUtf8() ? utf8 : other);
    }
    return utf8 > other;
}

} // namespace

bool startsWithUtf16Bom(QByteArrayView bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QByteArray utf16AsUtf8(QByteArrayView bytes)
{
    QStringDecoder decode(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QString text = decode(bytes.first(bytes.size() & ~qsizetype(1)));   // the BOM is dropped
    return text.toUtf8();
}

PlaylistLines::PlaylistLines(QByteArrayView bytes)
{
    if (startsWithUtf16Bom(bytes)) {
        QStringDecoder decode(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        decoded_ = decode(bytes.first(bytes.size() & ~qsizetype(1)));
        rest_ = decoded_;
        mode_ = Mode::Decoded;
        return;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (bytes.isValidUtf8()) {
        bytes_ = bytes;
        mode_ = Mode::Utf8;
    } else if (mostlyUtf8(bytes)) {
        bytes_ = bytes;
        mode_ = Mode::ByLine;
    } else {
        decoded_ = platform::decodeGbk(bytes.toByteArray());
        rest_ = decoded_;
        mode_ = Mode::Decoded;
    }
}

bool PlaylistLines::next(QStringView* line)
{
    if (mode_ == Mode::Decoded)
        return takeLine(rest_, line);
    QByteArrayView raw;
    if (!takeLine(bytes_, &raw))
        return false;
    if (mode_ == Mode::ByLine && !raw.isValidUtf8())
        line_ = platform::decodeGbk(raw.toByteArray());
    else
        line_ = QString::fromUtf8(raw);
    *line = line_;
    return true;
}

} // namespace channels
