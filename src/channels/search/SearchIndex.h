#pragma once
// The search index of one list: every channel's folded name, the mask that rules most names out
// at once and its channel number, built once per load (on the loader's worker) in the order the
// list is laid out: group lines and channels as they come. Keystrokes then only read it.

#include "channels/search/NameMatch.h"

#include <QStringView>
#include <cstdint>
#include <vector>

namespace channels::search {

struct Found {
    uint32_t channel;   // the channel's number in the index (the order of addChannel)
    Rank rank;
};

class SearchIndex {
public:
    void reserve(size_t channels, size_t nameCharacters);
    // A group line: the channels added after it belong to it.
    void addGroup();
    // A channel of the last group (or of none, before the first group line).
    void addChannel(QStringView name, QStringView number = {});
    void squeeze();

    size_t channelCount() const { return masks_.size(); }
    size_t groupCount() const { return groupStarts_.size(); }
    // The group a channel belongs to, -1 before the first group line.
    int groupOf(uint32_t channel) const;
    // The first channel of a group, and one past its last.
    uint32_t groupBegin(size_t group) const { return groupStarts_[group]; }
    uint32_t groupEnd(size_t group) const;
    // Bytes held for the channels (names, masks, numbers, offsets) and the groups.
    size_t memoryBytes() const;

    // The channels that match, in index order; only those among `among` (in index order) when
    // given, as when a keyword grows by a keystroke.
    std::vector<Found> find(const Keyword& keyword, const std::vector<Found>* among = nullptr) const;
    Rank rank(uint32_t channel, const Keyword& keyword) const;

private:
    std::vector<char16_t> units_;        // every folded name, one after the other
    std::vector<uint32_t> starts_{0};    // name n: units_[starts_[n] .. starts_[n + 1])
    std::vector<uint64_t> masks_;
    std::vector<int32_t> numbers_;       // tvg-chno, -1 when none
    std::vector<uint32_t> groupStarts_;  // the first channel of each group
};

} // namespace channels::search
