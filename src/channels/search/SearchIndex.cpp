/*
 * Holds all folded names end to end in one array, with offsets, masks and numbers in parallel
 * arrays, so that a channel is simply its index. Channels and groups have to be added in list
 * order, since a group is known only by where its channels start. Searching tests each candidate's
 * mask before its characters.
 */
#include "channels/search/SearchIndex.h"

#include <algorithm>

namespace channels::search {

void SearchIndex::reserve(size_t channels, size_t nameCharacters)
{
    units_.reserve(nameCharacters);
    starts_.reserve(channels + 1);
    masks_.reserve(channels);
    numbers_.reserve(channels);
}

void SearchIndex::addGroup()
{
    // The channel count so far is the group's first channel; an empty group shares its start with
    // the next.
    groupStarts_.push_back(uint32_t(masks_.size()));
}

void SearchIndex::addChannel(QStringView name, QStringView number)
{
    const std::u16string folded = foldName(name);
    units_.insert(units_.end(), folded.begin(), folded.end());
    // The end of this name is also the start of the next.
    starts_.push_back(uint32_t(units_.size()));
    masks_.push_back(nameMask(folded));
    const int64_t n = channelNumber(number);
    numbers_.push_back(n > INT32_MAX ? -1 : int32_t(n));
}

void SearchIndex::squeeze()
{
    units_.shrink_to_fit();
    starts_.shrink_to_fit();
    masks_.shrink_to_fit();
    numbers_.shrink_to_fit();
    groupStarts_.shrink_to_fit();
}

int SearchIndex::groupOf(uint32_t channel) const
{
    // With starts 0, 3, 3, channel 3 gives group 2, passing over the empty group 1. A channel
    // before the first group gives -1.
    auto after = std::upper_bound(groupStarts_.begin(), groupStarts_.end(), channel);
    return int(after - groupStarts_.begin()) - 1;
}

uint32_t SearchIndex::groupEnd(size_t group) const
{
    return group + 1 < groupStarts_.size() ? groupStarts_[group + 1] : uint32_t(masks_.size());
}

size_t SearchIndex::memoryBytes() const
{
    return units_.capacity() * sizeof(char16_t) + starts_.capacity() * sizeof(uint32_t)
        + masks_.capacity() * sizeof(uint64_t) + numbers_.capacity() * sizeof(int32_t)
        + groupStarts_.capacity() * sizeof(uint32_t) + sizeof(*this);
}

Rank SearchIndex::rank(uint32_t c, const Keyword& keyword) const
{
    // The mask covers the name alone, so it cannot refuse when both sides have a number to
    // compare.
    if ((masks_[c] & keyword.mask) != keyword.mask && (keyword.number < 0 || numbers_[c] < 0))
        return NoMatch;
    const std::u16string_view name(units_.data() + starts_[c], starts_[c + 1] - starts_[c]);
    return matchFolded(name, numbers_[c], keyword);
}

std::vector<Found> SearchIndex::find(const Keyword& keyword, const std::vector<Found>* among) const
{
    std::vector<Found> found;
    // Only these channels are tried again, in their order, so among must already hold every
    // possible match.
    if (among) {
        found.reserve(among->size());
        for (const Found& f : *among)
            if (const Rank r = rank(f.channel, keyword); r != NoMatch)
                found.push_back({f.channel, r});
        return found;
    }
    const uint32_t n = uint32_t(masks_.size());
    for (uint32_t c = 0; c < n; ++c)
        if (const Rank r = rank(c, keyword); r != NoMatch)
            found.push_back({c, r});
    return found;
}

} // namespace channels::search
