#pragma once
// Counting children and reaching a child by index walk pugixml's sibling lists. The control
// walks the children of one element by index ("for i < childCount: child(i)"), nested for
// groups and their items; remembering the count and the last child reached for the two most
// recently used parents makes such walks linear instead of quadratic.

#include <pugixml.hpp>

namespace platform {

class XmlChildCursor {
public:
    int count(pugi::xml_node parent);
    pugi::xml_node at(pugi::xml_node parent, int index);

    // Bookkeeping the document reports so that nothing remembered goes stale.
    void childAppended(pugi::xml_node parent);   // a child joined parent as its last child
    void childLeft(pugi::xml_node parent);       // some child of parent moved away
    void forget(pugi::xml_node node);            // node is about to be freed

private:
    struct Slot {
        pugi::xml_node_struct* parent = nullptr;
        int count = 0;
        int cursorIndex = -1;                     // -1: no child remembered
        pugi::xml_node_struct* cursor = nullptr;
    };
    Slot* slotFor(pugi::xml_node parent);        // existing slot or null
    Slot& claimSlot(pugi::xml_node parent);      // existing slot, or the least recent reused

    Slot slots_[2];                              // slots_[0] is the most recently used
};

} // namespace platform
