#pragma once
// Which row shows a handle, for a list of rows that changes as a whole: a flat table with open
// addressing, filled once per layout and then only read. The handles of a control are
// consecutive numbers, so a multiplicative hash spreads them evenly.

#include "grouplist/Types.h"

#include <cstddef>
#include <vector>

namespace grouplist {

class RowTable {
public:
    RowTable() = default;
    explicit RowTable(size_t rows);           // room for that many handles

    // Adds a handle's row; false, changing nothing, when the handle has one already (or is not
    // a handle, or the table has no room because it was made without any).
    bool add(ItemHandle h, int row);
    int rowOf(ItemHandle h) const;            // -1 when the handle has no row here

private:
    struct Slot {
        ItemHandle handle = 0;                // 0: free (handles are positive)
        int32_t row = -1;
    };
    size_t slotOf(ItemHandle h) const;
    std::vector<Slot> slots_;
    int shift_ = 32;
};

} // namespace grouplist
