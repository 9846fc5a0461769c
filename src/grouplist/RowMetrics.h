#pragma once
// The heights of the list's rows and the three sizes of item rows. Group rows are the same
// height in every size; a selected item row may be shown at the large height in the smaller
// sizes.

#include <cstdint>

namespace grouplist {

// The values are those create() takes as its sizeMode and ControlState::sizeMode holds.
enum RowSize : int32_t {
    LargeRows = 0,
    MediumRows = 1,
    SmallRows = 2,
};

inline constexpr int GroupRowHeight = 24;
inline constexpr int LargeRowHeight = 54;
inline constexpr int MediumRowHeight = 30;
inline constexpr int SmallRowHeight = 20;
inline constexpr int EnlargedRowHeight = LargeRowHeight;

// Any other number is taken as the large size.
constexpr RowSize rowSizeFrom(int32_t mode)
{
    return mode == MediumRows ? MediumRows : mode == SmallRows ? SmallRows : LargeRows;
}

constexpr int plainItemRowHeight(RowSize size)
{
    switch (size) {
    case MediumRows: return MediumRowHeight;
    case SmallRows: return SmallRowHeight;
    case LargeRows: break;
    }
    return LargeRowHeight;
}

} // namespace grouplist
