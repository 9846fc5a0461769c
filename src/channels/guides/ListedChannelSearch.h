#pragma once
// The guide channels a person picks one from, narrowed as they type the way the search box
// narrows the channel list: by name (pinyin, initials, either script) or by id. Pure: QtCore.

#include "channels/search/NameMatch.h"
#include "channels/xmltv/XmltvGuide.h"

#include <string>
#include <vector>

namespace channels {

class ListedChannelSearch {
public:
    // Folds every name and id once: a keystroke then costs a comparison a channel.
    explicit ListedChannelSearch(const std::vector<ListedGuideChannel>& channels);

    // The places of the channels that match, the best matches first (the whole name, its
    // beginning, anywhere), in list order within one; every channel for an empty keyword.
    std::vector<int> matching(QStringView keyword) const;

private:
    struct Folded {
        std::u16string name, id;
        uint64_t mask = 0;   // of the name and the id together
    };
    std::vector<Folded> folded_;
};

} // namespace channels
