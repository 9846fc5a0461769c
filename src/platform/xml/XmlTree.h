#pragma once
// Small walks over a pugixml tree shared by the document and its tag index.

#include <pugixml.hpp>

namespace platform {

// The first node from top downwards, in document order, for which stop(node) is true; null
// when there is none. No recursion, so that a deep tree cannot exhaust the stack. stop must
// not change the tree.
template <class Stop>
pugi::xml_node findInSubtree(pugi::xml_node top, Stop stop)
{
    pugi::xml_node n = top;
    while (n) {
        if (stop(n))
            return n;
        if (pugi::xml_node c = n.first_child()) {
            n = c;
            continue;
        }
        while (n != top && !n.next_sibling())
            n = n.parent();
        if (n == top)
            break;
        n = n.next_sibling();
    }
    return {};
}

template <class Visit>
void forEachInSubtree(pugi::xml_node top, Visit visit)
{
    findInSubtree(top, [&](pugi::xml_node n) {
        visit(n);
        return false;
    });
}

} // namespace platform
