#pragma once
// Tag name → element, so that finding the element of a tag never scans the document.
// Tags are normally unique ("Item" + handle); a tag that occurs more than once stays correct
// by falling back to a scan for that tag only, and only when its order is in doubt.

#include <pugixml.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

class XmlTagIndex {
public:
    // Every call names an element that has just joined, left or moved inside the tree below
    // treeTop; an element that left is still alive (not yet freed) when remove sees it.
    void add(pugi::xml_node element);
    void remove(pugi::xml_node element, pugi::xml_node treeTop);
    void moved(pugi::xml_node element);

    // The first element in document order with this tag below treeTop, or null.
    pugi::xml_node find(std::string_view tag, pugi::xml_node treeTop) const;

    // Asks the processor to fetch the slot where tag will be looked for. An element is created
    // well before it joins the tree, so this hides the cache miss of the look-up that follows
    // (the table of a large document is far bigger than the caches).
    void prefetch(std::string_view tag) const;

    void clear();
    size_t size() const { return used_; }

private:
    // One slot of an open-addressing table with linear probing. A document of 100,000 items
    // makes as many entries: a flat table costs one cache miss per look-up where a node-based
    // map costs three (bucket, node, key) and an allocation per entry.
    struct Slot {
        // An element in the tree that carries the tag: the first in document order unless the
        // count's InDoubt bit says its order is not known. Its name is the key, so the index
        // stores no copy of the names. Null: the slot is free.
        pugi::xml_node_struct* element;
        uint32_t hash;
        uint32_t count;                 // elements with this tag in the tree, and InDoubt
    };
    // One pointer for both the key and the first element: 16 bytes a slot, where the
    // table of a 100,000-item document has 262,144 of them.
    static constexpr uint32_t InDoubt = 1u << 31;
    static uint32_t countOf(const Slot& s) { return s.count & ~InDoubt; }

    static uint32_t hashOf(std::string_view tag);
    static pugi::xml_node scan(std::string_view tag, pugi::xml_node treeTop);

    // The slot holding tag, or the free slot where it would go.
    size_t slotFor(std::string_view tag, uint32_t hash) const;
    bool holds(size_t slot, std::string_view tag, uint32_t hash) const;
    void grow();
    void erase(size_t slot);

    mutable std::vector<Slot> slots_;   // empty, or a power of two long
    size_t used_ = 0;
};

} // namespace platform
