#include "grouplist/RowTable.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace grouplist {

// Fibonacci hashing: the top bits of the product, which every bit of the handle reaches.
size_t RowTable::slotOf(ItemHandle h) const
{
    return (static_cast<uint32_t>(h) * 0x9E3779B1u) >> shift_;
}

RowTable::RowTable(size_t rows)
{
    // At most half full, so that a probe ends after a slot or two.
    const size_t size = std::bit_ceil(std::max<size_t>(rows * 2, 16));
    slots_.assign(size, Slot{});
    shift_ = 32 - std::countr_zero(size);
}

bool RowTable::add(ItemHandle h, int row)
{
    if (h <= 0 || slots_.empty())
        return false;
    const size_t mask = slots_.size() - 1;
    for (size_t i = slotOf(h);; i = (i + 1) & mask) {
        if (slots_[i].handle == h)
            return false;
        if (slots_[i].handle == 0) {
            slots_[i] = {h, row};
            return true;
        }
    }
}

int RowTable::rowOf(ItemHandle h) const
{
    if (h <= 0 || slots_.empty())
        return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t i = slotOf(h);; i = (i + 1) & mask) {
        if (slots_[i].handle == h)
            return slots_[i].row;
        if (slots_[i].handle == 0)
            return -1;
    }
}

} // namespace grouplist
