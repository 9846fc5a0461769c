/*
 * Narrows a list of guide channels to those matching a typed keyword. The constructor folds names
 * and ids once, and matching() runs over those copies, returning places in the list given to the
 * constructor, so they hold only while that list keeps its order.
 */
#include "channels/guides/ListedChannelSearch.h"

#include <algorithm>
#include <array>

namespace channels {

ListedChannelSearch::ListedChannelSearch(const std::vector<ListedGuideChannel>& channels)
{
    folded_.reserve(channels.size());
    for (const ListedGuideChannel& channel : channels) {
        Folded f{search::foldName(channel.name), search::foldName(channel.id)};
        f.mask = search::nameMask(f.name) | search::nameMask(f.id);
        folded_.push_back(std::move(f));
    }
}

std::vector<int> ListedChannelSearch::matching(QStringView keyword) const
{
    const search::Keyword wanted = search::prepareKeyword(keyword);
    std::vector<int> found;
    if (wanted.empty()) {
        found.resize(folded_.size());
        for (size_t i = 0; i < folded_.size(); ++i)
            found[i] = int(i);
        return found;
    }
    // One bucket a rank, with NoMatch as the count, so a matching rank must be numbered below it.
    // Filling them in list order and joining them by rank sorts without comparing.
    std::array<std::vector<int>, search::NoMatch> byRank;
    for (size_t i = 0; i < folded_.size(); ++i) {
        const Folded& f = folded_[i];
        // The mask joins name and id, so passing here proves no match: the keyword's bits may be
        // split between the two.
        if ((f.mask & wanted.mask) != wanted.mask)
            continue;
        const search::Rank rank =
            std::min(search::matchFolded(f.name, -1, wanted), search::matchFolded(f.id, -1, wanted));
        if (rank != search::NoMatch)
            byRank[size_t(rank)].push_back(int(i));
    }
    for (const std::vector<int>& rank : byRank)
        found.insert(found.end(), rank.begin(), rank.end());
    return found;
}

} // namespace channels
