#pragma once
// Tag name → element, so that finding the element of a tag never scans the document.
// Tags are normally unique ("Item" + handle); a tag that occurs more than once stays correct
// by falling back to a scan for that tag only, and only when its order is in doubt.

#include <pugixml.hpp>
#include <cstdint>
#include <string_view>
#include <unordered_map>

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

    void clear() { entries_.clear(); }

private:
    struct Entry {
        pugi::xml_node_struct* first;   // valid while orderKnown
        uint32_t count;                 // elements with this tag in the tree
        bool orderKnown;
    };
    // The key views the name of one live element in the tree that carries the tag, so that
    // the index stores no copy of the names.
    using Map = std::unordered_map<std::string_view, Entry>;

    static pugi::xml_node scan(std::string_view tag, pugi::xml_node treeTop);

    mutable Map entries_;
};

} // namespace platform
