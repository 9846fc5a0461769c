#include "channels/guides/GuideNames.h"

#include "channels/search/HanTables.h"
#include "channels/search/NameMatch.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace channels {

namespace {

using Text = std::u16string;
using View = std::u16string_view;

bool isLatin(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Quality and coding tags as they stand on their own (folded): never part of a channel's name.
bool isLatinTag(View t)
{
    static constexpr std::array<View, 10> words{u"hd", u"fhd", u"uhd", u"sd", u"hdr", u"4k", u"8k",
                                                u"h264", u"h265", u"hevc"};
    for (View w : words)
        if (t == w)
            return true;
    // 720p, 1080i, 2160p; 25fps, 50fps.
    size_t digits = 0;
    while (digits < t.size() && isDigit(t[digits]))
        ++digits;
    const View rest = t.substr(digits);
    return (digits >= 3 && digits <= 4 && (rest == u"p" || rest == u"i")) || (digits >= 2 && digits <= 3 && rest == u"fps");
}

// Tags that are glued on to a name ("湖南卫视HD", "CCTV1高清"): a Latin one only after a character
// that is not a Latin letter, so that a word ending in "hd" or "sd" keeps its letters.
constexpr std::array<View, 5> kHanTags{u"超高清", u"高清", u"超清", u"标清", u"蓝光"};
constexpr std::array<View, 5> kGluedLatinTags{u"fhd", u"uhd", u"hd", u"4k", u"8k"};

void eraseAll(Text& t, View what)
{
    for (size_t at = t.find(what); at != Text::npos; at = t.find(what, at))
        t.erase(at, what.size());
}

size_t gluedResolution(View t)
{
    // "…1080p": three or four digits and p or i at the end, after a non-digit.
    if (t.size() < 4 || (t.back() != u'p' && t.back() != u'i'))
        return 0;
    size_t digits = 0;
    while (digits < t.size() - 1 && isDigit(t[t.size() - 2 - digits]))
        ++digits;
    return digits >= 3 && digits <= 4 ? digits + 1 : 0;
}

void stripTags(Text& t)
{
    for (View tag : kHanTags)
        eraseAll(t, tag);
    if (isLatinTag(t)) {
        t.clear();
        return;
    }
    for (bool stripped = true; stripped;) {
        stripped = false;
        size_t cut = gluedResolution(t);
        for (View tag : kGluedLatinTags)
            if (!cut && t.size() > tag.size() && View(t).substr(t.size() - tag.size()) == tag)
                cut = tag.size();
        if (cut && t.size() > cut && !isLatin(t[t.size() - cut - 1]) && !isDigit(t[t.size() - cut - 1])) {
            t.resize(t.size() - cut);
            stripped = true;
        }
    }
}

// Folded as the search folds, Han characters simplified.
Text folded(QStringView s)
{
    Text t = search::foldName(s);
    for (char16_t& c : t)
        c = search::han::simplified(c);
    return t;
}

bool isSeparator(QChar c)
{
    return c.isSpace() || c.isPunct();
}

std::vector<Text> tokensOf(QStringView s)
{
    std::vector<Text> tokens;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i < s.size() && !isSeparator(s[i]))
            continue;
        if (i > from)
            if (Text t = folded(s.mid(from, i - from)); !t.empty())
                tokens.push_back(std::move(t));
        from = i + 1;
    }
    return tokens;
}

bool onlyTags(QStringView s)
{
    for (Text t : tokensOf(s)) {
        stripTags(t);
        if (!t.empty())
            return false;
    }
    return true;
}

// Brackets in pairs. Square brackets (and 【】〔〕) hold notes; round ones may hold a part of the
// name ("凤凰卫视(香港)") or a tag ("(1080p)").
struct Brackets {
    char16_t open, close;
    bool note;
};
constexpr std::array<Brackets, 6> kBrackets{{{u'[', u']', true},
                                             {u'\uFF3B', u'\uFF3D', true},
                                             {u'\u3010', u'\u3011', true},
                                             {u'\u3014', u'\u3015', true},
                                             {u'(', u')', false},
                                             {u'\uFF08', u'\uFF09', false}}};

// The name without its bracketed notes and its bracketed tags; a bracket left open is kept.
// Each pair's next closing bracket is looked for only past the last one found, so that a name
// of many opening brackets (a playlist's names may be very long) costs one pass, not a pass each.
QString withoutNotes(QStringView name)
{
    QString out;
    out.reserve(name.size());
    std::array<qsizetype, kBrackets.size()> nextClose;
    nextClose.fill(-2);   // -2: not looked for yet; -1: none to the end
    for (qsizetype i = 0; i < name.size(); ++i) {
        size_t pair = kBrackets.size();
        for (size_t b = 0; b < kBrackets.size(); ++b)
            if (name[i] == QChar(kBrackets[b].open))
                pair = b;
        qsizetype close = -1;
        if (pair < kBrackets.size()) {
            qsizetype& next = nextClose[pair];
            if (next == -2 || (next >= 0 && next <= i))
                next = name.indexOf(QChar(kBrackets[pair].close), i + 1);
            close = next;
        }
        if (close < 0) {
            out += name[i];
            continue;
        }
        const QStringView inside = name.mid(i + 1, close - i - 1);
        out += u' ';
        if (!kBrackets[pair].note && !onlyTags(inside))
            out += inside;
        out += u' ';
        i = close;
    }
    return out;
}

// The names CCTV's channels go by after their number; written on or left out, the channel is
// the same. Regional feeds ("CCTV4欧洲") are other channels and keep their words.
bool isCctvSuffix(View rest)
{
    static constexpr std::array<View, 19> suffixes{
        u"综合", u"财经", u"综艺", u"中文国际", u"体育", u"体育赛事", u"电影", u"国防军事", u"军事", u"电视剧",
        u"纪录", u"科教", u"戏曲", u"社会与法", u"新闻", u"少儿", u"音乐", u"奥林匹克", u"农业农村"};
    if (rest.ends_with(u"频道"))
        rest.remove_suffix(2);
    if (rest.empty())
        return true;
    for (View s : suffixes)
        if (rest == s)
            return true;
    return false;
}

// "cctv" and a number, with "+" (CCTV-5+) or "k" (CCTV-4K) after it; nothing when the name is
// not a numbered CCTV channel. The number is read from the name's first words only, so that a
// tag after it ("CCTV-1 1080p") never becomes a part of it.
std::optional<Text> cctvKey(const std::vector<Text>& tokens)
{
    constexpr View prefix = u"cctv";
    if (tokens.empty() || !View(tokens[0]).starts_with(prefix))
        return std::nullopt;
    Text head = tokens[0];
    size_t next = 1;
    if (head.size() == prefix.size() && tokens.size() > 1)
        head += tokens[next++];   // "CCTV 1"
    if (head.size() == prefix.size() || !isDigit(head[prefix.size()]))
        return std::nullopt;
    size_t at = prefix.size();
    while (at + 1 < head.size() && head[at] == u'0' && isDigit(head[at + 1]))
        ++at;   // CCTV01 is CCTV1
    Text key(prefix);
    while (at < head.size() && isDigit(head[at]))
        key += head[at++];
    if (at < head.size() && (head[at] == u'+' || head[at] == u'k'))
        key += head[at++];
    else if (at == head.size() && next < tokens.size() && tokens[next] == u"+")
        key += tokens[next++][0];   // "CCTV-5 +"

    Text rest = head.substr(at);
    stripTags(rest);
    for (size_t i = next; i < tokens.size(); ++i) {
        Text t = tokens[i];
        stripTags(t);
        rest += t;
    }
    if (!isCctvSuffix(rest))
        key += rest;
    return key;
}

QString toQString(const Text& t)
{
    return QString(reinterpret_cast<const QChar*>(t.data()), qsizetype(t.size()));
}

} // namespace

QString guideNameKey(QStringView name)
{
    const std::vector<Text> tokens = tokensOf(withoutNotes(name));
    if (const std::optional<Text> cctv = cctvKey(tokens))
        return toQString(*cctv);

    Text key;
    for (Text t : tokens) {
        stripTags(t);
        key += t;
    }
    // A name that is nothing but tags or notes is still a name.
    if (key.empty())
        for (const Text& t : tokens)
            key += t;
    if (key.empty())
        key = folded(name);
    return toQString(key);
}

} // namespace channels
