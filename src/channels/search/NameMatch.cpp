/*
 * Matches a keyword by moving a set of keyword positions along the name, one name character at a
 * time. foldName brings both sides to one form, and prepareKeyword and nameMask lay out their bits
 * alike, so that a cheap mask test can refuse a name before matchFolded runs. Channel numbers are
 * ranked apart from names, and the smaller, that is better, of the two ranks wins.
 */
#include "channels/search/NameMatch.h"

#include "channels/search/HanTables.h"

#include <QChar>

#include <bit>

namespace channels::search {

namespace {

// Keywords longer than this are matched character by character, without readings (the
// matcher's keyword positions are the bits of one 64-bit word).
constexpr size_t longKeyword = 63;

// Symbols are not in the list and so are kept: "CCTV5+" folds to "cctv5+" and stays distinct from
// "cctv5".
bool kept(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return false;
    default:
        return true;
    }
}

void append(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(char16_t(c));
    } else {
        out.push_back(QChar::highSurrogate(c));
        out.push_back(QChar::lowSurrogate(c));
    }
}

bool asciiOnly(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool isLetter(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Bits 0 to 25 are letters and 26 to 35 digits, which leaves 28 bits for everything else. U+4E00
// is 19968, 19968 % 28 is 4, so it takes bit 40. Characters that share a bit only let a name
// through to the real match; they cannot hide one.
uint64_t hashBit(char16_t c)
{
    return uint64_t(1) << (36 + c % 28);
}

// The letters of every reading of each Han character, worked out once.
uint32_t readingLetters(char16_t c)
{
    // Built on the first call and shared after that. All letters of a syllable count, not just its
    // initial, because a keyword may spell the syllable out. The shift relies on syllables being
    // plain a to z.
    static const auto table = [] {
        std::u32string letters(size_t(han::last - han::first + 1), 0);
        for (char32_t c = han::first; c <= han::last; ++c) {
            uint32_t m = 0;
            auto [from, to] = han::readings(char16_t(c));
            for (auto r = from; r != to; ++r)
                for (const char* s = han::syllable(*r); *s; ++s)
                    m |= uint32_t(1) << (*s - 'a');
            letters[c - han::first] = m;
        }
        return letters;
    }();
    return han::inTable(c) ? uint32_t(table[c - han::first]) : 0;
}

// The keyword positions reached after the name's character c, from the positions in `from`.
uint64_t advance(uint64_t from, char16_t c, const std::u16string& kw)
{
    // Bit p set means that the first p keyword characters are used up. For "hunan", 湖 (hu) leads
    // from bit 0 to bits 1 and 2; then 南 (nan) leads from bit 2 to bits 3, 4 and 5, and 5 is the
    // whole keyword.
    const size_t m = kw.size();
    uint64_t out = 0;
    const char16_t simple = han::simplified(c);
    auto [r0, r1] = han::readings(c);
    while (from) {
        const size_t p = size_t(std::countr_zero(from));
        from &= from - 1;
        // A finished match is not carried on, so the goal bit in the result means a match that
        // ends at this very character.
        if (p >= m)
            continue;
        const char16_t k = kw[p];
        if (k == c || k == simple) {
            out |= uint64_t(1) << (p + 1);
        } else if (isLetter(k) && r0 != r1) {
            for (auto r = r0; r != r1; ++r) {
                const char* s = han::syllable(*r);
                size_t l = 0;
                // Sets a bit after each letter that agrees, not just at the syllable's end, so
                // that the next name character can take over from any beginning of it.
                while (s[l] && p + l < m && kw[p + l] == char16_t(s[l])) {
                    ++l;
                    out |= uint64_t(1) << (p + l);
                }
            }
        }
    }
    return out;
}

Rank matchLong(std::u16string_view name, const std::u16string& kw)
{
    const size_t n = name.size(), m = kw.size();
    if (m > n)
        return NoMatch;
    // Starts are tried from the left, so the first hit also has the best rank.
    for (size_t at = 0; at + m <= n; ++at) {
        size_t i = 0;
        while (i < m && (name[at + i] == kw[i] || han::simplified(name[at + i]) == kw[i]))
            ++i;
        if (i == m)
            return at == 0 ? (m == n ? WholeName : NameStart) : Inside;
    }
    return NoMatch;
}

Rank numberRank(int64_t number, const Keyword& keyword)
{
    if (keyword.number < 0 || number < 0)
        return NoMatch;
    if (number == keyword.number)
        return WholeName;
    // Drops digits from the end until the number is no larger than the keyword's: for keyword 12,
    // 1234 becomes 123, then 12, a match. Keyword 0 is left out below because it would be reached
    // from numbers that do not begin with it.
    int64_t n = number;
    while (n > keyword.number)
        n /= 10;
    return n == keyword.number && keyword.number != 0 ? NameStart : NoMatch;
}

} // namespace

std::u16string foldName(QStringView name)
{
    std::u16string out;
    out.reserve(size_t(name.size()));
    // NFKC leaves ASCII as it is and its case folding is just A to Z, so this shortcut gives the
    // same result without a normalized copy.
    if (asciiOnly(name)) {
        for (QChar q : name) {
            char16_t c = q.unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c - u'A' + u'a');
            if (isLetter(c) || isDigit(c) || kept(c))
                out.push_back(c);
        }
        return out;
    }
    const QString normal = name.toString().normalized(QString::NormalizationForm_KC);
    const qsizetype n = normal.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = normal[i].unicode();
        // A pair is joined first so that kept sees the real character's category; an unpaired half
        // keeps the surrogate category and is dropped.
        if (QChar::isHighSurrogate(c) && i + 1 < n && normal[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(normal[i], normal[i + 1]);
            ++i;
        }
        if (kept(c))
            append(out, QChar::toCaseFolded(c));
    }
    return out;
}

uint64_t nameMask(std::u16string_view folded)
{
    // A Han character sets both its hash bit and its reading letters, since a keyword may reach it
    // either way. prepareKeyword sets the hash bit alone, as a typed Han character asks for no
    // letters.
    uint64_t mask = 0;
    for (char16_t c : folded) {
        if (isLetter(c))
            mask |= uint64_t(1) << (c - u'a');
        else if (isDigit(c))
            mask |= uint64_t(1) << (26 + c - u'0');
        else
            mask |= hashBit(han::simplified(c)) | readingLetters(c);
    }
    return mask;
}

bool Keyword::narrows(const Keyword& wider) const
{
    // "hun" narrows "hu". An empty wider keyword is never narrowed.
    return !wider.units.empty() && units.size() >= wider.units.size()
        && std::u16string_view(units).substr(0, wider.units.size()) == wider.units;
}

int64_t channelNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    // Nine digits keep the value below 2^31. Leading zeros are accepted here: "007" is 7.
    if (t.isEmpty() || t.size() > 9)
        return -1;
    int64_t n = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

Keyword prepareKeyword(QStringView text)
{
    Keyword k;
    k.units = foldName(text);
    // Names keep their Han characters as written and are simplified during matching, so the
    // keyword must be simplified beforehand for both to meet.
    for (char16_t& c : k.units)
        c = han::simplified(c);
    for (char16_t c : k.units) {
        if (isLetter(c))
            k.mask |= uint64_t(1) << (c - u'a');
        else if (isDigit(c))
            k.mask |= uint64_t(1) << (26 + c - u'0');
        else
            k.mask |= hashBit(c);
    }
    // "0" is a number, "01" is not: a number's digits never start with a zero.
    if (!k.units.empty() && k.units.size() <= 9 && (k.units.size() == 1 || k.units[0] != u'0')) {
        bool digits = true;
        int64_t n = 0;
        for (char16_t c : k.units) {
            // n is meaningless once a non-digit has been seen, and is used only if digits is still
            // true.
            digits = digits && isDigit(c);
            n = n * 10 + (c - u'0');
        }
        if (digits) {
            k.number = n;
            k.digits = int(k.units.size());
        }
    }
    return k;
}

Rank matchFolded(std::u16string_view name, int64_t number, const Keyword& keyword)
{
    const std::u16string& kw = keyword.units;
    const Rank byNumber = numberRank(number, keyword);
    if (kw.empty())
        return WholeName;
    if (kw.size() > longKeyword)
        return std::min(byNumber, matchLong(name, kw));

    // The highest goal is bit 63, which is why longer keywords went to matchLong above.
    const uint64_t goal = uint64_t(1) << kw.size();
    uint64_t anywhere = 0, anchored = 1;
    bool found = false, atStart = false;
    for (size_t j = 0; j < name.size(); ++j) {
        // Bit 0 is set again for every character so that a match may begin at any of them;
        // anchored gets it only once and so follows matches from the name's start.
        anywhere |= 1;
        anywhere = advance(anywhere, name[j], kw);
        if (anchored) {
            anchored = advance(anchored, name[j], kw);
            if (anchored & goal) {
                atStart = true;
                if (j + 1 == name.size())
                    return WholeName;
            }
        }
        found = found || (anywhere & goal);
        // With no anchored position left, the rank can get no better than it is.
        if (found && !anchored)
            break;
    }
    const Rank byName = atStart ? NameStart : found ? Inside : NoMatch;
    return std::min(byName, byNumber);
}

Rank matchName(QStringView name, QStringView keyword, QStringView number)
{
    const Keyword k = prepareKeyword(keyword);
    const std::u16string folded = foldName(name);
    // A keyword that is a number goes on despite the mask: "5" may match channel number 5 under a
    // name without that digit.
    if ((nameMask(folded) & k.mask) != k.mask && k.number < 0)
        return NoMatch;
    return matchFolded(folded, channelNumber(number), k);
}

} // namespace channels::search
