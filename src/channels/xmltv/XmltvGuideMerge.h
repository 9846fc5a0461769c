#pragma once
// The guides of one source made one, as each is read and in any order: every playlist channel
// takes the programmes of the first guide, in the source's order, that has any for it. What the
// merged guide does not show is not kept, so each guide can be let go once it is added, and the
// merge holds no more than one guide of the playlist's channels would.

#include "channels/xmltv/XmltvGuide.h"

#include <QSet>

#include <memory>
#include <vector>

namespace channels {

class XmltvGuideMerge {
public:
    explicit XmltvGuideMerge(const std::vector<GuideChannel>& wanted);

    // rank: the guide's place in the source's order, 0 first. A guide added again at its rank (its
    // fresh read after its kept copy) gives its programmes in place of its earlier copy's.
    // shiftSeconds moves the guide's programmes on (a guide that is hours off).
    void add(int rank, const std::shared_ptr<const XmltvGuide>& guide, qint64 shiftSeconds = 0);
    // What the guides added so far give, a read-only value; null before the first.
    std::shared_ptr<const XmltvGuide> guide() const { return merged_; }

private:
    static constexpr int kNone = INT_MAX;
    std::string listingWith(const XmltvGuide& guide, size_t& count);

    std::vector<GuideChannel> channels_;   // the wanted ones, each once
    std::vector<int> ranks_;               // by channel: the rank of the guide its programmes are from
    std::vector<bool> known_;              // by channel: some guide describes it
    std::shared_ptr<const XmltvGuide> merged_;
    QSet<QByteArray> listedIds_;           // of the merged guide's listed channels
};

} // namespace channels
