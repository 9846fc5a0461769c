#pragma once
// The inside of an XmlDocument: the pugixml tree, the place where detached elements wait, the
// tag index and the child cursor, kept consistent by every change of the tree.

#include "XmlChildCursor.h"
#include "XmlTagIndex.h"

#include <pugixml.hpp>
#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

namespace platform {

struct XmlDocumentData {
    XmlDocumentData();

    // pugixml nodes always belong to a document; elements that are created but not (or no
    // longer) in the tree wait as children of this hidden top-level element, which is never
    // written out.
    pugi::xml_document doc;
    pugi::xml_node detached;
    // Hidden elements carrying the interned attribute names, never written out (NameEntry).
    pugi::xml_node names;
    pugi::xml_node root;                 // the document element, or null
    XmlTagIndex index;                   // only elements inside root's subtree
    XmlChildCursor children;

    bool inTree(pugi::xml_node node) const;
    bool isDetachedHolder(pugi::xml_node node) const { return node == detached; }

private:
    // A hidden attribute parsed from <n name="value"/>; null unless that parses to exactly one
    // attribute with these name and value (blanks, quotes, '=' or markup in the name).
    pugi::xml_attribute parsePrototype(std::string_view name, std::string_view value);

public:

    // An interned attribute name: hidden attributes that carry it, whose names and values
    // pugixml parsed in place from a buffer the document owns. An attribute copied from one
    // shares its strings where one written by name and value allocates a copy of each.
    struct NameEntry {
        static constexpr int SmallMin = -1;
        static constexpr int SmallMax = 99;
        pugi::xml_attribute_struct* empty = nullptr;     // with the value ""
        // With the small numbers that most items carry (flags, zero colours, sizes, -1 rows),
        // made on first use.
        std::array<pugi::xml_attribute_struct*, SmallMax - SmallMin + 1> small{};
    };
    // The entry of utf8Name, made on first use; null when utf8Name is not an XML name.
    NameEntry* internName(const char* utf8Name);
    // The entry's attribute with value as its decimal text; null when value is not small.
    pugi::xml_attribute internedValue(NameEntry& entry, int32_t value);
    std::deque<NameEntry> nameEntries;   // stays where it is: XmlName points into it

    // Moves node (with its subtree) to the end of parent's children, keeping the index and
    // the cursor right; false when pugixml refuses (e.g. parent lies inside node).
    bool moveUnder(pugi::xml_node parent, pugi::xml_node node);
    // Takes node and its subtree out of the document and frees them.
    void destroy(pugi::xml_node node);
};

} // namespace platform
