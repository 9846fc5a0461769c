#pragma once
// The list filtered as the person types into the search box: the search index the last load
// built on its worker, and the handle each of its groups and channels got when it was laid out.
// A keystroke matches the index (only the last matches when the keyword grew) and shows the
// matching rows; no document is rebuilt.

#include "channels/search/SearchIndex.h"
#include "channels/service/ChannelListParser.h"
#include "grouplist/Types.h"

#include <QString>
#include <memory>
#include <vector>

namespace grouplist {
class GroupListBox;
}

namespace channels {

struct Playlist;

// The index of what a load lays out: the person's groups, then the list. On the worker.
std::shared_ptr<const search::SearchIndex> buildSearchIndex(const std::vector<ChannelListEntry>& pinned,
                                                            const std::vector<ChannelListEntry>& entries,
                                                            const Playlist* playlist);

// The entries of a search in a playlist: the matching channels under their groups, the best
// first within each (the whole name, then its beginning, then the rest, each in list order).
std::vector<ChannelListEntry> searchEntries(const std::vector<ChannelListEntry>& entries, const Playlist* playlist,
                                            const QString& keyword);

class ChannelFilter {
public:
    // A list is being laid out: its index, and the handles as they come.
    void reset(std::shared_ptr<const search::SearchIndex> index);
    void groupAdded(grouplist::ItemHandle group);
    void channelAdded(grouplist::ItemHandle item);   // 0: the channel was left out

    // Shows the channels that match text (the whole list for "" or a text of nothing that
    // counts). Returns the number of channels shown, -1 when the whole list is.
    int apply(const QString& text, grouplist::GroupListBox& list);
    bool active() const { return active_; }
    // The rows that apply shows for a keyword: a group's handle, then its matching channels.
    std::vector<grouplist::ItemHandle> rowsFor(const search::Keyword& keyword);
    // Bytes of the index and the handles, per channel figures for the benchmark.
    size_t memoryBytes() const;
    size_t channelCount() const { return channels_.size(); }

private:
    std::shared_ptr<const search::SearchIndex> index_;
    std::vector<grouplist::ItemHandle> groups_, channels_;
    search::Keyword last_;
    std::vector<search::Found> lastFound_;
    bool active_ = false;
};

} // namespace channels
