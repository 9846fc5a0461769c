/*
 * Turns a keyword into the rows of the channel list to show. searchEntries builds an index,
 * searches it once and returns copied entries; ChannelFilter keeps the index it is given and
 * answers with list handles. Both rest on the index's numbering, groups and channels each counted
 * from 0 in layout order. So reset comes first, then one groupAdded or channelAdded for each index
 * entry in that same order. Matches are cut into runs by group and sorted by rank inside a run,
 * while the groups keep list order.
 */
#include "channels/ChannelFilter.h"

#include "channels/playlist/M3uPlaylist.h"
#include "grouplist/GroupListBox.h"

#include <algorithm>

namespace channels {

namespace {

QStringView numberOf(const ChannelListEntry& entry, const Playlist* playlist)
{
    if (playlist && entry.channel >= 0 && size_t(entry.channel) < playlist->channels.size())
        return playlist->channels[size_t(entry.channel)].tvgChno();
    return {};
}

// The found channels of one group, best first, list order kept among equals.
void sortInGroup(std::vector<search::Found>::iterator from, std::vector<search::Found>::iterator to)
{
    // A lower rank is the better match: ranks 2, 0, 2, 1 come out as 0, 1, 2, 2, and the stable
    // sort leaves the earlier 2 in front.
    std::stable_sort(from, to, [](const search::Found& a, const search::Found& b) { return a.rank < b.rank; });
}

} // namespace

std::shared_ptr<const search::SearchIndex> buildSearchIndex(const std::vector<ChannelListEntry>& pinned,
                                                            const std::vector<ChannelListEntry>& entries,
                                                            const Playlist* playlist)
{
    auto index = std::make_shared<search::SearchIndex>();
    // A first pass counts the channels and the length of their names, so that the index can
    // reserve its room before it is filled.
    size_t channels = 0, characters = 0;
    for (const auto* list : {&pinned, &entries})
        for (const ChannelListEntry& e : *list)
            if (e.kind == ChannelListEntry::Kind::Channel) {
                ++channels;
                characters += size_t(e.name.size());
            }
    index->reserve(channels, characters);
    // A channel above the first group line is added too and takes a number. Skipping it here would
    // pair every later channel with its neighbour's handle.
    for (const auto* list : {&pinned, &entries})
        for (const ChannelListEntry& e : *list) {
            if (e.kind == ChannelListEntry::Kind::Group)
                index->addGroup();
            else
                index->addChannel(e.name, numberOf(e, playlist));
        }
    index->squeeze();
    return index;
}

std::vector<ChannelListEntry> searchEntries(const std::vector<ChannelListEntry>& entries, const Playlist* playlist,
                                            const QString& keyword)
{
    // The entries' own groups and channels, numbered as the index numbers them.
    std::vector<size_t> groupAt, channelAt;
    // For group, channel, channel, group, channel this gives groupAt {0, 3} and channelAt {1, 2,
    // 4}, so channel 2 of the index is entry 4.
    for (size_t i = 0; i < entries.size(); ++i)
        (entries[i].kind == ChannelListEntry::Kind::Group ? groupAt : channelAt).push_back(i);
    const std::shared_ptr<const search::SearchIndex> index = buildSearchIndex({}, entries, playlist);
    std::vector<search::Found> found = index->find(search::prepareKeyword(keyword));

    std::vector<ChannelListEntry> result;
    auto it = found.begin();
    while (it != found.end()) {
        const int group = index->groupOf(it->channel);
        auto end = it;
        while (end != found.end() && index->groupOf(end->channel) == group)
            ++end;
        // A negative group marks matches that stand under no group; they are dropped.
        if (group >= 0) {
            sortInGroup(it, end);
            result.push_back(entries[groupAt[size_t(group)]]);
            for (auto f = it; f != end; ++f)
                result.push_back(entries[channelAt[f->channel]]);
        }
        it = end;
    }
    return result;
}

void ChannelFilter::reset(std::shared_ptr<const search::SearchIndex> index)
{
    index_ = std::move(index);
    groups_.clear();
    channels_.clear();
    if (index_) {
        groups_.reserve(index_->groupCount());
        channels_.reserve(index_->channelCount());
    }
    // The last matches are channel numbers of the old index and mean nothing in the new one.
    last_ = {};
    lastFound_.clear();
    lastFound_.shrink_to_fit();
    active_ = false;
}

void ChannelFilter::groupAdded(grouplist::ItemHandle group)
{
    groups_.push_back(group);
}

void ChannelFilter::channelAdded(grouplist::ItemHandle item)
{
    // A 0 is stored as well, since the position in channels_ is the channel's number in the index.
    channels_.push_back(item);
}

size_t ChannelFilter::memoryBytes() const
{
    return (index_ ? index_->memoryBytes() : 0) + (groups_.capacity() + channels_.capacity()) * sizeof(grouplist::ItemHandle);
}

std::vector<grouplist::ItemHandle> ChannelFilter::rowsFor(const search::Keyword& keyword)
{
    std::vector<grouplist::ItemHandle> rows;
    if (!index_)
        return rows;
    // A keyword that grew by a keystroke matches only among the last matches.
    const bool narrower = active_ && keyword.narrows(last_);
    std::vector<search::Found> found = index_->find(keyword, narrower ? &lastFound_ : nullptr);

    rows.reserve(found.size() + 64);
    std::vector<search::Found> inGroup;
    size_t group = 0;
    auto it = found.begin();
    while (it != found.end()) {
        // Groups are runs of channels: step to the one that holds this match.
        while (group < index_->groupCount() && index_->groupEnd(group) <= it->channel)
            ++group;
        const bool inAGroup = group < index_->groupCount() && index_->groupBegin(group) <= it->channel;
        // Matches above the first group form a run of their own, which gets no rows: if group 0
        // begins at channel 2, end is 2 and channels 0 and 1 are stepped over together.
        const uint32_t end = inAGroup ? index_->groupEnd(group) : index_->groupCount() ? index_->groupBegin(0) : 0;
        auto last = it;
        while (last != found.end() && last->channel < end)
            ++last;
        if (last == it)
            last = it + 1;   // a channel past the last group's end cannot be; move on regardless
        // Handles arrive while the list is laid out in batches, so a group the index knows may
        // have none yet.
        if (inAGroup && group < groups_.size() && groups_[group] != 0) {
            // Sorted in a copy, because found must stay in list order: this walk needs it, and the
            // next narrower search starts from it.
            inGroup.assign(it, last);
            sortInGroup(inGroup.begin(), inGroup.end());
            const size_t before = rows.size();
            rows.push_back(groups_[group]);
            for (const search::Found& f : inGroup)
                if (f.channel < channels_.size() && channels_[f.channel] != 0)
                    rows.push_back(channels_[f.channel]);
            if (rows.size() == before + 1)
                rows.pop_back();             // none of its channels made it into the list
        }
        it = last;
    }
    last_ = keyword;
    lastFound_ = std::move(found);
    return rows;
}

int ChannelFilter::apply(const QString& text, grouplist::GroupListBox& list)
{
    const search::Keyword keyword = search::prepareKeyword(text);
    if (keyword.empty() || !index_) {
        if (active_)
            list.showAllRows();
        active_ = false;
        last_ = {};
        lastFound_.clear();
        return -1;
    }
    const std::vector<grouplist::ItemHandle> rows = rowsFor(keyword);
    // Set only after rowsFor, which reads the old value: a first keyword must search the whole
    // index, not the empty lastFound_.
    active_ = true;
    list.showOnlyRows(rows);
    return int(lastFound_.size());
}

} // namespace channels
