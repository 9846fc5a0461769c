#include "grouplist/HandleSet.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace grouplist {

// Fibonacci hashing: the top bits of the product, which every bit of the handle reaches.
size_t HandleSet::slotOf(ItemHandle h) const
{
    return (static_cast<uint32_t>(h) * 0x9E3779B1u) >> shift_;
}

size_t HandleSet::find(ItemHandle h) const
{
    const size_t mask = slots_.size() - 1;
    size_t i = slotOf(h);
    while (slots_[i] != 0 && slots_[i] != h)
        i = (i + 1) & mask;
    return i;
}

void HandleSet::rehash(size_t size)
{
    std::vector<ItemHandle> old = std::move(slots_);
    slots_.assign(size, 0);
    shift_ = 32 - std::countr_zero(size);
    for (ItemHandle h : old)
        if (h != 0)
            slots_[find(h)] = h;
}

void HandleSet::insert(ItemHandle h)
{
    if (h <= 0)
        return;
    // At most half full, so that a probe ends after a slot or two.
    if (slots_.size() < 2 * (count_ + 1))
        rehash(std::max<size_t>(16, 2 * slots_.size()));
    const size_t i = find(h);
    if (slots_[i] == 0) {
        slots_[i] = h;
        ++count_;
    }
}

void HandleSet::erase(ItemHandle h)
{
    if (h <= 0 || slots_.empty())
        return;
    size_t hole = find(h);
    if (slots_[hole] == 0)
        return;
    slots_[hole] = 0;
    --count_;
    // Later handles of the same run move back into the hole when their probe passes it, so that
    // every probe still ends at the first free slot (no markers for removed handles).
    const size_t mask = slots_.size() - 1;
    for (size_t j = (hole + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
        const size_t home = slotOf(slots_[j]);
        const bool passesHole = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (passesHole) {
            slots_[hole] = slots_[j];
            slots_[j] = 0;
            hole = j;
        }
    }
}

bool HandleSet::contains(ItemHandle h) const
{
    if (h <= 0 || slots_.empty())
        return false;
    return slots_[find(h)] == h;
}

void HandleSet::clear()
{
    slots_.clear();
    slots_.shrink_to_fit();
    count_ = 0;
    shift_ = 32;
}

} // namespace grouplist
