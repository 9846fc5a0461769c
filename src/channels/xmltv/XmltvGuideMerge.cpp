/*
 * Folds guides into one, choosing for each wanted channel the programmes of the lowest-ranked
 * guide that has any. Each add first decides per channel whether the new guide wins, then builds a
 * fresh merged guide from the winners and the previous result. A published guide is never altered,
 * so readers may keep an older one.
 */
#include "channels/xmltv/XmltvGuideMerge.h"

#include <QSet>

#include <limits>

namespace channels {

XmltvGuideMerge::XmltvGuideMerge(const std::vector<GuideChannel>& wanted)
{
    QSet<QString> seen;
    for (const GuideChannel& channel : wanted) {
        const QString identity = XmltvGuide::identityOf(channel);
        if (!seen.contains(identity)) {
            seen.insert(identity);
            channels_.push_back(channel);
        }
    }
    // kNone is above any real rank, so the first guide with programmes wins.
    ranks_.assign(channels_.size(), kNone);
    known_.assign(channels_.size(), false);
}

// The channels the merged guides list and those of guide not among them yet, while there is room.
std::string XmltvGuideMerge::listingWith(const XmltvGuide& guide, size_t& count)
{
    std::string listed = merged_ ? merged_->listed_ : std::string();
    count = merged_ ? merged_->listedCount_ : 0;
    guide.forEachListed([&](std::string_view id, std::string_view name) {
        const QByteArray key(id.data(), qsizetype(id.size()));
        // The id is remembered only once appended, so one that was refused can be tried again with
        // a later guide.
        if (!listedIds_.contains(key) && XmltvGuide::appendListed(listed, count, id, name))
            listedIds_.insert(key);
    });
    return listed;
}

void XmltvGuideMerge::add(int rank, const std::shared_ptr<const XmltvGuide>& guide, qint64 shiftSeconds)
{
    if (!guide)
        return;
    size_t listedCount = 0;
    std::string listed = listingWith(*guide, listedCount);
    std::vector<bool> take(channels_.size(), false);
    bool changed = false;
    for (size_t i = 0; i < channels_.size(); ++i) {
        const XmltvGuide::Range* range = guide->rangeOf(channels_[i]);
        if (!range)
            continue;
        if (!known_[i])
            known_[i] = changed = true;
        // Equal ranks win too, so a reread replaces its earlier copy. With rank 2 held, rank 0
        // takes over, a later rank 1 does not, and rank 0 again does. An empty range never
        // displaces programmes.
        if (range->end > range->begin && rank <= ranks_[i]) {
            take[i] = changed = true;
            ranks_[i] = rank;
        }
    }
    if (!merged_ && shiftSeconds == 0) {
        merged_ = guide;   // the first guide as it is: a source of one guide costs no copy
        return;
    }
    const bool listingChanged = listedCount != (merged_ ? merged_->listedCount_ : 0);
    if (!changed) {
        if (listingChanged) {
            // Copied because merged_ may be the very guide a caller passed in.
            auto next = merged_ ? std::make_shared<XmltvGuide>(*merged_) : std::make_shared<XmltvGuide>();
            next->listed_ = std::move(listed);
            next->listedCount_ = listedCount;
            merged_ = std::move(next);
        }
        return;
    }

    auto next = std::make_shared<XmltvGuide>();
    next->listed_ = std::move(listed);
    next->listedCount_ = listedCount;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (!known_[i])
            continue;
        // Null when a shifted first guide knows the channel but has no programmes; the channel
        // then gets an empty range. Kept programmes were shifted when first taken, so they get 0
        // here.
        const XmltvGuide* from = take[i] ? guide.get() : merged_.get();
        const qint64 shift = take[i] ? shiftSeconds : 0;
        XmltvGuide::Range out{uint32_t(next->programmes_.size()), uint32_t(next->programmes_.size())};
        if (const XmltvGuide::Range* range = from ? from->rangeOf(channels_[i]) : nullptr) {
            for (uint32_t p = range->begin; p < range->end; ++p) {
                XmltvGuide::Stored stored = from->programmes_[p];
                stored.start += shift;
                // Shifting the kNoStop marker would turn it into a real time.
                if (stored.stop != XmltvGuide::kNoStop)
                    stored.stop += shift;
                if (next->titles_.size() + stored.titleSize > std::numeric_limits<uint32_t>::max()) {
                    stored.titleSize = 0;   // as the builder does: kept without its title
                } else {
                    next->titles_.append(from->titles_, stored.titleOffset, stored.titleSize);
                }
                // Titles share one string: with 10 bytes held, a 4-byte title makes 14, and 14 - 4
                // gives offset 10.
                stored.titleOffset = uint32_t(next->titles_.size() - stored.titleSize);
                next->programmes_.push_back(stored);
            }
            out.end = uint32_t(next->programmes_.size());
        }
        next->byWanted_.insert(XmltvGuide::identityOf(channels_[i]), int(next->channels_.size()));
        next->channels_.push_back(out);
    }
    next->titles_.shrink_to_fit();
    next->programmes_.shrink_to_fit();
    merged_ = std::move(next);
}

} // namespace channels
