#pragma once
// The inside of an XmlDocument: the pugixml tree, the place where detached elements wait, the
// tag index and the child cursor, kept consistent by every change of the tree.

#include "XmlChildCursor.h"
#include "XmlTagIndex.h"

#include <pugixml.hpp>

namespace platform {

struct XmlDocumentData {
    XmlDocumentData();

    // pugixml nodes always belong to a document; elements that are created but not (or no
    // longer) in the tree wait as children of this hidden top-level element, which is never
    // written out.
    pugi::xml_document doc;
    pugi::xml_node detached;
    pugi::xml_node root;                 // the document element, or null
    XmlTagIndex index;                   // only elements inside root's subtree
    XmlChildCursor children;

    bool inTree(pugi::xml_node node) const;
    bool isDetachedHolder(pugi::xml_node node) const { return node == detached; }

    // Moves node (with its subtree) to the end of parent's children, keeping the index and
    // the cursor right; false when pugixml refuses (e.g. parent lies inside node).
    bool moveUnder(pugi::xml_node parent, pugi::xml_node node);
    // Takes node and its subtree out of the document and frees them.
    void destroy(pugi::xml_node node);
};

} // namespace platform
