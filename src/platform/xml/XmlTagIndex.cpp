#include "XmlTagIndex.h"

#include "XmlTree.h"

#include <functional>

namespace platform {

uint32_t XmlTagIndex::hashOf(std::string_view tag)
{
    const size_t h = std::hash<std::string_view>{}(tag);
    return static_cast<uint32_t>(h ^ (h >> 32));
}

bool XmlTagIndex::holds(size_t slot, std::string_view tag, uint32_t hash) const
{
    const Slot& s = slots_[slot];
    return s.keyElement && s.hash == hash && std::string_view(pugi::xml_node(s.keyElement).name()) == tag;
}

size_t XmlTagIndex::slotFor(std::string_view tag, uint32_t hash) const
{
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].keyElement && !holds(i, tag, hash))
        i = (i + 1) & mask;
    return i;
}

void XmlTagIndex::grow()
{
    std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2, Slot{});
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (!s.keyElement)
            continue;
        size_t i = s.hash & mask;
        while (slots_[i].keyElement)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

// Backward-shift deletion: the entries after the freed slot that would no longer be reached
// from their home slot move up, so that no tombstones lengthen later searches.
void XmlTagIndex::erase(size_t slot)
{
    const size_t mask = slots_.size() - 1;
    size_t hole = slot;
    for (size_t j = (hole + 1) & mask; slots_[j].keyElement; j = (j + 1) & mask) {
        const size_t home = slots_[j].hash & mask;
        // Entry j stays when its home lies cyclically in (hole, j].
        const bool stays = hole < j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (!stays) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = Slot{};
    --used_;
}

void XmlTagIndex::prefetch(std::string_view tag) const
{
    if (!slots_.empty())
        __builtin_prefetch(&slots_[hashOf(tag) & (slots_.size() - 1)]);
}

void XmlTagIndex::clear()
{
    slots_.clear();
    used_ = 0;
}

void XmlTagIndex::add(pugi::xml_node element)
{
    // At most half full, so that probe runs stay short.
    if ((used_ + 1) * 2 > slots_.size())
        grow();
    const std::string_view tag(element.name());
    const uint32_t hash = hashOf(tag);
    const size_t i = slotFor(tag, hash);
    Slot& s = slots_[i];
    if (s.keyElement) {
        ++s.count;
        s.first = nullptr;               // the newcomer may come before the known first
        return;
    }
    s = Slot{element.internal_object(), element.internal_object(), hash, 1};
    ++used_;
}

void XmlTagIndex::moved(pugi::xml_node element)
{
    if (slots_.empty())
        return;
    const std::string_view tag(element.name());
    const size_t i = slotFor(tag, hashOf(tag));
    if (slots_[i].keyElement && slots_[i].count > 1)
        slots_[i].first = nullptr;
}

void XmlTagIndex::remove(pugi::xml_node element, pugi::xml_node treeTop)
{
    if (slots_.empty())
        return;
    const std::string_view tag(element.name());
    const size_t i = slotFor(tag, hashOf(tag));
    Slot& s = slots_[i];
    if (!s.keyElement)
        return;
    if (--s.count == 0) {
        erase(i);
        return;
    }
    const bool ownsKey = s.keyElement == element.internal_object();
    const bool wasFirst = s.first == element.internal_object();
    if (!ownsKey && !wasFirst)
        return;
    // The element leaves while others with its tag stay: point the entry (and, when the key
    // lives in the leaving element's name, the key) at the first one that remains.
    const pugi::xml_node next = scan(tag, treeTop);
    if (!next) {                         // cannot happen while count is right; stay safe anyway
        erase(i);
        return;
    }
    s.first = next.internal_object();
    s.keyElement = next.internal_object();
}

pugi::xml_node XmlTagIndex::find(std::string_view tag, pugi::xml_node treeTop) const
{
    if (slots_.empty())
        return {};
    const size_t i = slotFor(tag, hashOf(tag));
    Slot& s = slots_[i];
    if (!s.keyElement)
        return {};
    if (!s.first)
        s.first = scan(tag, treeTop).internal_object();
    return pugi::xml_node(s.first);
}

pugi::xml_node XmlTagIndex::scan(std::string_view tag, pugi::xml_node treeTop)
{
    // Only tags that occur more than once ever get here.
    return findInSubtree(treeTop, [tag](pugi::xml_node n) { return std::string_view(n.name()) == tag; });
}

} // namespace platform
