#include "channels/service/CharacterReferences.h"

#include <QHash>

namespace channels {

namespace {

// The references a listings page actually uses; a browser knows some two thousand more, which
// would show literally here, as they did before any were decoded.
const QHash<QString, char32_t>& namedReferences()
{
    static const QHash<QString, char32_t> names{
        {QStringLiteral("amp"), U'&'},      {QStringLiteral("lt"), U'<'},
        {QStringLiteral("gt"), U'>'},       {QStringLiteral("quot"), U'"'},
        {QStringLiteral("apos"), U'\''},    {QStringLiteral("nbsp"), U'\u00A0'},
        {QStringLiteral("copy"), U'\u00A9'}, {QStringLiteral("reg"), U'\u00AE'},
        {QStringLiteral("middot"), U'\u00B7'}, {QStringLiteral("times"), U'\u00D7'},
        {QStringLiteral("yen"), U'\u00A5'},  {QStringLiteral("ndash"), U'\u2013'},
        {QStringLiteral("mdash"), U'\u2014'}, {QStringLiteral("lsquo"), U'\u2018'},
        {QStringLiteral("rsquo"), U'\u2019'}, {QStringLiteral("ldquo"), U'\u201C'},
        {QStringLiteral("rdquo"), U'\u201D'}, {QStringLiteral("hellip"), U'\u2026'},
    };
    return names;
}

// The character a reference body (what stands between "&" and ";") names, or 0.
char32_t referencedCharacter(QStringView body)
{
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const QStringView digits = body.mid(hex ? 2 : 1);
        if (digits.isEmpty() || digits.size() > 8)
            return 0;
        bool ok = false;
        const uint value = digits.toUInt(&ok, hex ? 16 : 10);
        // No NUL, no lone surrogates, nothing beyond Unicode.
        if (!ok || value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return 0;
        return char32_t(value);
    }
    return namedReferences().value(body.toString(), 0);
}

} // namespace

QString decodeCharacterReferences(const QString& text)
{
    constexpr qsizetype longestBody = 10;       // "#x10FFFF" and every name above fit
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype amp = text.indexOf(u'&', from);
        if (amp < 0)
            break;
        out += QStringView(text).mid(from, amp - from);
        const qsizetype semicolon = text.indexOf(u';', amp + 1);
        const char32_t c = semicolon > amp + 1 && semicolon - amp - 1 <= longestBody
            ? referencedCharacter(QStringView(text).mid(amp + 1, semicolon - amp - 1)) : 0;
        if (c == 0) {
            out += u'&';
            from = amp + 1;
            continue;
        }
        out += QString::fromUcs4(&c, 1);
        from = semicolon + 1;
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace channels
