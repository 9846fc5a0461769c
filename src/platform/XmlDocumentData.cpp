#include "XmlDocumentData.h"

#include "XmlTree.h"

namespace platform {

XmlDocumentData::XmlDocumentData()
    : detached(doc.append_child(pugi::node_element))
{
}

bool XmlDocumentData::inTree(pugi::xml_node node) const
{
    if (!root)
        return false;
    for (pugi::xml_node n = node; n; n = n.parent())
        if (n == root)
            return true;
    return false;
}

bool XmlDocumentData::moveUnder(pugi::xml_node parent, pugi::xml_node node)
{
    const pugi::xml_node oldParent = node.parent();
    const bool wasInTree = inTree(node);
    if (!parent.append_move(node))
        return false;
    if (node == root)
        root = pugi::xml_node();         // the document element went under a detached element
    children.childLeft(oldParent);
    children.childAppended(parent);

    const bool nowInTree = inTree(node);
    if (!wasInTree && nowInTree)
        forEachInSubtree(node, [this](pugi::xml_node n) { index.add(n); });
    else if (wasInTree && !nowInTree)
        forEachInSubtree(node, [this](pugi::xml_node n) { index.remove(n, root); });
    else if (wasInTree && nowInTree)
        forEachInSubtree(node, [this](pugi::xml_node n) { index.moved(n); });
    return true;
}

void XmlDocumentData::destroy(pugi::xml_node node)
{
    // Out of the tree first, so that the index can still read the leaving names while it
    // finds the elements that remain.
    if (node.parent() != detached)
        moveUnder(detached, node);
    forEachInSubtree(node, [this](pugi::xml_node n) { children.forget(n); });
    children.childLeft(detached);
    detached.remove_child(node);
}

} // namespace platform
