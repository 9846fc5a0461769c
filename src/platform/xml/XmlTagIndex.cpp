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
    return s.element && s.hash == hash && std::string_view(pugi::xml_node(s.element).name()) == tag;
}

size_t XmlTagIndex::slotFor(std::string_view tag, uint32_t hash) const
{
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].element && !holds(i, tag, hash))
        i = (i + 1) & mask;
    return i;
}

void XmlTagIndex::grow()
{
    std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2, Slot{});
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (!s.element)
            continue;
        size_t i = s.hash & mask;
        while (slots_[i].element)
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
    for (size_t j = (hole + 1) & mask; slots_[j].element; j = (j + 1) & mask) {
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
    if (s.element) {
        s.count = (countOf(s) + 1) | InDoubt;   // the newcomer may come before the known first
        return;
    }
    s = Slot{element.internal_object(), hash, 1};
    ++used_;
}

void XmlTagIndex::moved(pugi::xml_node element)
{
    if (slots_.empty())
        return;
    const std::string_view tag(element.name());
    const size_t i = slotFor(tag, hashOf(tag));
    if (slots_[i].element && countOf(slots_[i]) > 1)
        slots_[i].count |= InDoubt;
}

void XmlTagIndex::remove(pugi::xml_node element, pugi::xml_node treeTop)
{
    if (slots_.empty())
        return;
    const std::string_view tag(element.name());
    const size_t i = slotFor(tag, hashOf(tag));
    Slot& s = slots_[i];
    if (!s.element)
        return;
    if (countOf(s) == 1) {
        erase(i);
        return;
    }
    --s.count;                           // InDoubt, in the top bit, stays as it was
    // Another element leaving leaves the known first the first. When the entry's own element
    // leaves (its name is the key) while others with its tag stay, the entry points at the
    // first one that remains.
    if (s.element != element.internal_object())
        return;
    const pugi::xml_node next = scan(tag, treeTop);
    if (!next) {                         // cannot happen while count is right; stay safe anyway
        erase(i);
        return;
    }
    s.element = next.internal_object();
    s.count &= ~InDoubt;
}

pugi::xml_node XmlTagIndex::find(std::string_view tag, pugi::xml_node treeTop) const
{
    if (slots_.empty())
        return {};
    const size_t i = slotFor(tag, hashOf(tag));
    Slot& s = slots_[i];
    if (!s.element)
        return {};
    if (s.count & InDoubt) {
        const pugi::xml_node first = scan(tag, treeTop);
        if (!first)                      // cannot happen while count is right
            return {};
        s.element = first.internal_object();
        s.count &= ~InDoubt;
    }
    return pugi::xml_node(s.element);
}

pugi::xml_node XmlTagIndex::scan(std::string_view tag, pugi::xml_node treeTop)
{
    // Only tags that occur more than once ever get here.
    return findInSubtree(treeTop, [tag](pugi::xml_node n) { return std::string_view(n.name()) == tag; });
}

} // namespace platform
