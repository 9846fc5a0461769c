/*
 * Keeps the pugixml tree, the tag index and the child cursor in step while elements move or are
 * freed, and makes the hidden attributes behind interned names. moveUnder changes the tree and
 * then reports the move to index and cursor; destroy uses it to bring a node under detached before
 * freeing it. internName and internedValue both get their attributes from parsePrototype.
 */
#include "XmlDocumentData.h"

#include "XmlTree.h"

#include <string>
#include <string_view>

namespace platform {

XmlDocumentData::XmlDocumentData()
    : detached(doc.append_child(pugi::node_element)),
      names(doc.append_child(pugi::node_element))
{
}

pugi::xml_attribute XmlDocumentData::parsePrototype(std::string_view name, std::string_view value)
{
    const pugi::xml_node before = names.last_child();
    const std::string text = "<n " + std::string(name) + "=\"" + std::string(value) + "\"/>";
    const bool parsed = bool(names.append_buffer(text.data(), text.size()));
    const pugi::xml_node made = names.last_child();
    // A name like x="1" y would parse into two attributes, so the result must be one new element
    // whose single attribute reads back as given.
    const pugi::xml_attribute a = made != before ? made.first_attribute() : pugi::xml_attribute();
    if (parsed && a && !a.next_attribute() && made.previous_sibling() == before && name == a.name()
        && value == a.value())
        return a;
    // Whatever a refused text left behind goes again.
    while (names.last_child() != before)
        names.remove_child(names.last_child());
    return {};
}

XmlDocumentData::NameEntry* XmlDocumentData::internName(const char* utf8Name)
{
    if (!utf8Name || !*utf8Name)
        return nullptr;
    const std::string_view name(utf8Name);
    for (NameEntry& entry : nameEntries)
        if (name == pugi::xml_attribute(entry.empty).name())
            return &entry;
    const pugi::xml_attribute a = parsePrototype(name, {});
    if (!a)
        return nullptr;
    NameEntry& entry = nameEntries.emplace_back();
    entry.empty = a.internal_object();
    return &entry;
}

pugi::xml_attribute XmlDocumentData::internedValue(NameEntry& entry, int32_t value)
{
    if (value < NameEntry::SmallMin || value > NameEntry::SmallMax)
        return {};
    // The offset puts -1 in element 0 and 99 in element 100.
    pugi::xml_attribute_struct*& slot = entry.small[size_t(value - NameEntry::SmallMin)];
    if (!slot) {
        const std::string text = std::to_string(value);
        slot = parsePrototype(pugi::xml_attribute(entry.empty).name(), text).internal_object();
    }
    return pugi::xml_attribute(slot);
}

// Climbs the parents, so the cost is node's depth; root itself counts as inside.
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
    // Both are read before append_move, which gives node its new parent.
    const pugi::xml_node oldParent = node.parent();
    const bool wasInTree = inTree(node);
    if (!parent.append_move(node))
        return false;
    // Clearing root here makes inTree(node) false below, so the whole subtree leaves the index.
    if (node == root)
        root = pugi::xml_node();         // the document element went under a detached element
    // When both parents are the same, the count ends unchanged but the cursor is dropped, since
    // indices have shifted.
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
    // The subtree has to be walked while its nodes still exist, before remove_child frees them.
    forEachInSubtree(node, [this](pugi::xml_node n) { children.forget(n); });
    children.childLeft(detached);
    detached.remove_child(node);
}

} // namespace platform
