/*
 * Answers child counts and look-ups by index from two remembered parents, walking pugixml's
 * sibling list only for what is not yet known. count and at go through claimSlot, which moves or
 * fills a slot to the front; the change notices use slotFor, which leaves the order alone. A
 * stored count is not checked against the tree again, so each change to a remembered parent's
 * children has to be reported.
 */
#include "XmlChildCursor.h"

#include <cstdlib>
#include <utility>

namespace platform {

XmlChildCursor::Slot* XmlChildCursor::slotFor(pugi::xml_node parent)
{
    if (!parent)
        return nullptr;
    for (Slot& s : slots_)
        if (s.parent == parent.internal_object())
            return &s;
    return nullptr;
}

// parent must not be null: a free slot has a null parent too and would match.
XmlChildCursor::Slot& XmlChildCursor::claimSlot(pugi::xml_node parent)
{
    if (slots_[0].parent == parent.internal_object())
        return slots_[0];
    if (slots_[1].parent == parent.internal_object()) {
        std::swap(slots_[0], slots_[1]);
        return slots_[0];
    }
    slots_[1] = slots_[0];
    slots_[0] = Slot{};
    slots_[0].parent = parent.internal_object();
    int n = 0;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        ++n;
    slots_[0].count = n;
    return slots_[0];
}

int XmlChildCursor::count(pugi::xml_node parent)
{
    return parent ? claimSlot(parent).count : 0;
}

pugi::xml_node XmlChildCursor::at(pugi::xml_node parent, int index)
{
    if (!parent)
        return {};
    Slot& s = claimSlot(parent);
    if (index < 0 || index >= s.count)
        return {};

    // Start from whichever known child is nearest: the first, the last or the remembered one.
    pugi::xml_node node = parent.first_child();
    int pos = 0;
    // With 10 children and index 7, starting at the end takes 2 steps instead of 7; a cursor at 6
    // then wins with 1.
    if (s.count - 1 - index < index) {
        node = parent.last_child();
        pos = s.count - 1;
    }
    if (s.cursorIndex >= 0 && std::abs(index - s.cursorIndex) < std::abs(index - pos)) {
        node = pugi::xml_node(s.cursor);
        pos = s.cursorIndex;
    }
    for (; pos < index; ++pos)
        node = node.next_sibling();
    for (; pos > index; --pos)
        node = node.previous_sibling();

    s.cursorIndex = index;
    s.cursor = node.internal_object();
    return node;
}

void XmlChildCursor::childAppended(pugi::xml_node parent)
{
    if (Slot* s = slotFor(parent))
        ++s->count;                  // earlier indices are unchanged, the cursor stays valid
}

void XmlChildCursor::childLeft(pugi::xml_node parent)
{
    if (Slot* s = slotFor(parent)) {
        --s->count;
        s->cursorIndex = -1;         // indices after the leaving child have shifted
        s->cursor = nullptr;
    }
}

void XmlChildCursor::forget(pugi::xml_node node)
{
    for (Slot& s : slots_) {
        // A later node could get the freed address and would then match a stale slot.
        if (s.parent == node.internal_object())
            s = Slot{};
        else if (s.cursor == node.internal_object()) {
            s.cursorIndex = -1;
            s.cursor = nullptr;
        }
    }
}

} // namespace platform
