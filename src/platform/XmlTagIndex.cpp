#include "XmlTagIndex.h"

#include "XmlTree.h"

namespace platform {

void XmlTagIndex::add(pugi::xml_node element)
{
    auto [it, inserted] =
        entries_.try_emplace(std::string_view(element.name()), Entry{element.internal_object(), 1, true});
    if (!inserted) {
        ++it->second.count;
        it->second.orderKnown = false;   // the newcomer may come before the known first
    }
}

void XmlTagIndex::moved(pugi::xml_node element)
{
    auto it = entries_.find(std::string_view(element.name()));
    if (it != entries_.end() && it->second.count > 1)
        it->second.orderKnown = false;
}

void XmlTagIndex::remove(pugi::xml_node element, pugi::xml_node treeTop)
{
    auto it = entries_.find(std::string_view(element.name()));
    if (it == entries_.end())
        return;
    if (--it->second.count == 0) {
        entries_.erase(it);
        return;
    }
    const bool ownsKey = it->first.data() == element.name();
    const bool wasFirst = it->second.orderKnown && it->second.first == element.internal_object();
    if (!ownsKey && !wasFirst)
        return;
    // The element leaves while others with its tag stay: point the entry (and, when the key
    // lives in the leaving element's name, the key) at the first one that remains.
    pugi::xml_node next = scan(it->first, treeTop);
    if (!next) {                     // cannot happen while count is right; stay safe anyway
        entries_.erase(it);
        return;
    }
    it->second.first = next.internal_object();
    it->second.orderKnown = true;
    if (ownsKey) {
        auto node = entries_.extract(it);
        node.key() = std::string_view(next.name());
        entries_.insert(std::move(node));
    }
}

pugi::xml_node XmlTagIndex::find(std::string_view tag, pugi::xml_node treeTop) const
{
    auto it = entries_.find(tag);
    if (it == entries_.end())
        return {};
    if (!it->second.orderKnown) {
        it->second.first = scan(tag, treeTop).internal_object();
        it->second.orderKnown = true;
    }
    return pugi::xml_node(it->second.first);
}

pugi::xml_node XmlTagIndex::scan(std::string_view tag, pugi::xml_node treeTop)
{
    // Only tags that occur more than once ever get here.
    return findInSubtree(treeTop, [tag](pugi::xml_node n) { return std::string_view(n.name()) == tag; });
}

} // namespace platform
