#pragma once
// How a keyword matches a channel's name, the way Chinese viewers type. Pure functions over
// QtCore, free of widgets and of the list.
//
// Both are folded first: NFKC (full-width letters and digits become ASCII), case folded, and
// spaces, punctuation, control and format characters dropped ("ＣＣＴＶ－５" and "cctv 5" both
// read "cctv5"). Then the keyword matches a run of the name's characters where each keyword
// character is the name's character, or, for a Han character, its simplified or traditional form;
// and Latin letters match a Han character by any non-empty beginning of any of its readings, so
// that full pinyin ("hunan"), initials ("hnws"), half-typed syllables ("hunanwei") and mixes
// ("湖南ws", "hn卫视", "hunanws") all match 湖南卫视, and a polyphone by each of its readings
// (重庆 by "cq" and by "zq"). A keyword of digits also matches the channel's number (tvg-chno)
// by its beginning.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>
#include <string_view>

namespace channels::search {

// NFKC, case folded, without separators, punctuation, controls, format characters and unpaired
// surrogates; Han characters as written.
std::u16string foldName(QStringView name);

// How well a name matched: the whole name, its beginning, anywhere else; NoMatch when not.
enum Rank : int8_t { WholeName = 0, NameStart = 1, Inside = 2, NoMatch = 3 };

// The letters, digits and characters a text could match by, as 64 bits: a keyword can match
// only a name whose mask holds every bit of the keyword's.
uint64_t nameMask(std::u16string_view folded);

struct Keyword {
    std::u16string units;          // folded, Han characters simplified
    uint64_t mask = 0;
    int64_t number = -1;           // the keyword's digits as a channel number, -1 when it is no number
    int digits = 0;
    bool empty() const { return units.empty(); }
    // True when every name this keyword matches is matched by `wider` too (it extends it).
    bool narrows(const Keyword& wider) const;
};
Keyword prepareKeyword(QStringView keyword);

// A channel number as the index keeps it: its value, -1 when the text is no number.
int64_t channelNumber(QStringView text);

// The rank of a folded name (and its channel number) for a keyword.
Rank matchFolded(std::u16string_view folded, int64_t number, const Keyword& keyword);

// Both folded here: for tests and one-off uses.
Rank matchName(QStringView name, QStringView keyword, QStringView number = {});

} // namespace channels::search
