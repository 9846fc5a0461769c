/*
 * Builds and reads the message that carries a source from one start of the program to another.
 * decode is given everything received so far and judges it afresh each time: Incomplete asks for
 * more bytes, while Refused and Complete are final. Both ends share sourceProblem, so a source the
 * sender checked passes the same test on arrival.
 */
#include "app/desktop/HandOverMessage.h"

#include <QDir>
#include <QList>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace app::handover {

namespace {

const QByteArray magic = QByteArrayLiteral("chengyu-tv-handover ");
const QByteArray version = QByteArrayLiteral("1");
// "chengyu-tv-handover 1 16384": a longer head is no message of ours.
constexpr qsizetype maxHeadBytes = 40;
constexpr qsizetype shownInLog = 80;

bool isControl(QChar c)
{
    // Covers the C0 controls, DEL and the C1 range.
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f);
}

bool isAbsoluteSource(const QString& source)
{
    if (source.isEmpty())
        return true;
    const QUrl url(source);
    const QString scheme = url.scheme().toLower();
    // A host is required, so "http:/list" does not pass.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.isValid() && !url.host().isEmpty();
    if (scheme == QLatin1String("file"))
        return url.isValid() && url.toLocalFile().startsWith(u'/');
    return source.startsWith(u'/');
}

Reading refused(const QString& why)
{
    return {Reading::State::Refused, {}, why};
}

} // namespace

QString sourceProblem(const QString& source)
{
    // The limit counts UTF-8 bytes, not characters: 6000 Chinese characters of three bytes each
    // make 18000 and are refused.
    if (source.toUtf8().size() > maxSourceBytes)
        return QStringLiteral("is longer than %1 bytes").arg(maxSourceBytes);
    if (std::any_of(source.begin(), source.end(), isControl))
        return QStringLiteral("holds a control character");
    if (!isAbsoluteSource(source))
        return QStringLiteral("is neither an absolute path nor an http(s) or file: address");
    return {};
}

QByteArray encode(const QString& source)
{
    const QByteArray text = source.toUtf8();
    // For "/a" this gives "chengyu-tv-handover 1 2", a newline and "/a". The length counts bytes
    // of the encoded text.
    return magic + version + ' ' + QByteArray::number(text.size()) + '\n' + text;
}

Reading decode(const QByteArray& received)
{
    // Compares only as much as has arrived: "cheng" may still become a message, while a wrong
    // first byte is refused at once.
    const qsizetype compared = std::min(received.size(), magic.size());
    if (received.left(compared) != magic.left(compared))
        return refused(QStringLiteral("not a hand-over message"));
    const qsizetype end = received.indexOf('\n');
    // Without the second test, a sender that never ends its head would stay Incomplete for ever.
    if (end > maxHeadBytes || (end < 0 && received.size() > maxHeadBytes))
        return refused(QStringLiteral("a message head too long"));
    if (end < 0)
        return {};
    // A newline was found and the magic holds none, so the whole magic has been matched by now.
    const QList<QByteArray> fields = received.left(end).mid(magic.size()).split(' ');
    if (fields.size() != 2 || fields[0] != version)
        return refused(QStringLiteral("a message of another version or form"));
    const QByteArray& digits = fields[1];
    // Digits alone are allowed, so no sign gets through, and six of them cannot overflow the
    // conversion.
    if (digits.isEmpty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return refused(QStringLiteral("a message without its length"));
    const qsizetype length = digits.toLongLong();
    if (length > maxSourceBytes)
        return refused(QStringLiteral("a source longer than %1 bytes").arg(maxSourceBytes));
    const QByteArray text = received.mid(end + 1);
    if (text.size() < length)
        return {};
    if (text.size() > length)
        return refused(QStringLiteral("more than one message"));
    // Stateless makes a character cut off at the end an error instead of something kept for a next
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString source = utf8(text);
    if (utf8.hasError())
        return refused(QStringLiteral("a source that is not UTF-8"));
    if (const QString problem = sourceProblem(source); !problem.isEmpty())
        return refused(QStringLiteral("the source ") + problem);
    return {Reading::State::Complete, source, {}};
}

QString quotedForLog(const QByteArray& bytes)
{
    QString shown;
    qsizetype used = 0;
    for (; used < bytes.size(); ++used) {
        const auto byte = static_cast<unsigned char>(bytes[used]);
        QString piece;
        if (byte == '"' || byte == '\\')
            piece = QString(QLatin1Char('\\')) + QLatin1Char(char(byte));
        else if (byte >= 0x20 && byte < 0x7f)
            piece = QLatin1Char(char(byte));
        else
            piece = QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        // Stops before a piece that does not fit, so no escape is split, and used then marks the
        // first byte left out. Thirty zero bytes show as twenty "\x00" and "...".
        if (shown.size() + piece.size() > shownInLog)
            break;
        shown += piece;
    }
    return u'"' + shown + u'"' + (used < bytes.size() ? QStringLiteral("...") : QString());
}

} // namespace app::handover
