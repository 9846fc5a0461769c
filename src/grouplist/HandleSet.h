#pragma once
// The handles of a control's groups and items. Whether a handle is the control's is otherwise
// answered by looking its element up by tag in the document, which costs a string hash and a
// few cache misses: nothing for one handle, most of a keystroke for the tens of thousands a
// search shows. A flat table with open addressing; handles are consecutive numbers, so a
// multiplicative hash spreads them evenly.

#include "grouplist/Types.h"

#include <cstddef>
#include <vector>

namespace grouplist {

class HandleSet {
public:
    void insert(ItemHandle h);
    void erase(ItemHandle h);
    bool contains(ItemHandle h) const;
    void clear();
    size_t size() const { return count_; }

private:
    size_t slotOf(ItemHandle h) const;
    size_t find(ItemHandle h) const;          // the slot holding h, or the free slot that ends its probe
    void rehash(size_t size);

    std::vector<ItemHandle> slots_;           // 0: free (handles are positive)
    size_t count_ = 0;
    int shift_ = 32;
};

} // namespace grouplist
