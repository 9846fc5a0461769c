#pragma once
// The Han characters' data the search folds and matches by: Mandarin readings (toneless
// syllables) and simplified forms, for U+3400 to U+9FFF. Generated at build time from Unihan
// (tools/han-tables/make_han_tables.py); nothing is read at run time.

#include <cstdint>
#include <utility>

namespace channels::search::han {

inline constexpr char16_t first = 0x3400;
inline constexpr char16_t last = 0x9FFF;

extern const int syllableCount;
extern const char syllableText[];          // NUL-terminated syllables, one after the other
extern const uint16_t syllableOffsets[];   // where syllable n starts in syllableText
extern const uint16_t readingSetStarts[];  // set n: readingSetItems[starts[n] .. starts[n+1])
extern const uint16_t readingSetItems[];   // syllable numbers
extern const uint16_t readingSetOfChar[];  // per character from `first`; 0: no reading
extern const uint16_t simplifiedOfChar[];  // per character from `first`; 0: it is its own

inline bool inTable(char16_t c)
{
    return c >= first && c <= last;
}

// The simplified form of a traditional character; any other character as it is.
inline char16_t simplified(char16_t c)
{
    if (!inTable(c))
        return c;
    const uint16_t s = simplifiedOfChar[c - first];
    return s ? char16_t(s) : c;
}

// The syllable numbers of a character's readings (an empty range when it has none).
inline std::pair<const uint16_t*, const uint16_t*> readings(char16_t c)
{
    if (!inTable(c))
        return {readingSetItems, readingSetItems};
    const uint16_t set = readingSetOfChar[c - first];
    return {readingSetItems + readingSetStarts[set], readingSetItems + readingSetStarts[set + 1]};
}

inline const char* syllable(uint16_t id)
{
    return syllableText + syllableOffsets[id];
}

} // namespace channels::search::han
