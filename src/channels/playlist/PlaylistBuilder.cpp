#include "channels/playlist/PlaylistBuilder.h"

#include "channels/Logging.h"
#include "platform/Logging.h"

#include <QHash>

#include <algorithm>
#include <bit>

namespace channels {

namespace {

// Channels without a group are listed under ungroupedName, so a channel of that name written
// with it and one written without it are the same channel.
const QString& groupKey(const QString& group)
{
    return group.isEmpty() ? ungroupedName : group;
}

// Must hash the same key that slotFor compares, with the group passed through groupKey, or equal
// channels would start probing at different slots.
size_t hashOf(const QString& group, const QString& name)
{
    return qHashMulti(QHashSeed::globalSeed(), groupKey(group), name);
}

} // namespace

// The slot count is a power of two so that a mask can reduce a hash: 10 expected entries ask for
// 20 slots and get 32, and 0 entries get 16.
PlaylistBuilder::PlaylistBuilder(Playlist& playlist, size_t expectedEntries)
    : playlist_(playlist), slots_(std::bit_ceil(std::max<size_t>(16, 2 * expectedEntries)), 0)
{
    playlist_.channels.reserve(expectedEntries);
}

QString PlaylistBuilder::sharedGroup(const QString& name)
{
    return name.isEmpty() ? name : *groupNames_.insert(name);
}

// Probes linearly from the hash and returns the channel's slot, or the free one where it belongs.
// The loop relies on a free slot existing, which add ensures by growing at half full. growIndex
// invalidates the returned pointer.
uint32_t* PlaylistBuilder::slotFor(const QString& group, const QString& name)
{
    const size_t mask = slots_.size() - 1;
    for (size_t at = hashOf(group, name) & mask;; at = (at + 1) & mask) {
        uint32_t& slot = slots_[at];
        if (slot == 0)
            return &slot;
        const PlaylistChannel& known = playlist_.channels[slot - 1];
        if (known.name == name && groupKey(known.group) == groupKey(group))
            return &slot;
    }
}

void PlaylistBuilder::growIndex()
{
    std::vector<uint32_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    // Indexed channels are distinct, so the first free slot will do without comparing names. A
    // hash of 21 starts at slot 5 of 16, but at slot 21 of 32.
    for (uint32_t slot : old) {
        if (slot == 0)
            continue;
        const PlaylistChannel& channel = playlist_.channels[slot - 1];
        size_t at = hashOf(channel.group, channel.name) & mask;
        while (slots_[at] != 0)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void PlaylistBuilder::add(PlaylistChannel&& entry)
{
    uint32_t* slot = slotFor(entry.group, entry.name);
    if (*slot == 0) {
        // A channel alike the one before (the list's own headers on every entry) holds its
        // details once; the first one is only settled (details that say nothing go).
        entry.shareDetailsWith(playlist_.channels.empty() ? entry : playlist_.channels.back());
        keepTexts(entry);
        current_ = playlist_.channels.size();
        *slot = uint32_t(current_ + 1);
        playlist_.channels.push_back(std::move(entry));
        if (2 * playlist_.channels.size() >= slots_.size())
            growIndex();
        return;
    }
    current_ = *slot - 1;
    PlaylistChannel& channel = playlist_.channels[current_];
    for (auto [field, value] : {std::pair{&channel.logo, &entry.logo}, std::pair{&channel.tvgId, &entry.tvgId},
                                std::pair{&channel.tvgName, &entry.tvgName}})
        if (field->isEmpty())
            *field = texts_.text(*value);
    if (channel.tvgChno().isEmpty() && !entry.tvgChno().isEmpty())
        channel.editDetails().tvgChno = entry.tvgChno();
    if (channel.guideShiftMinutes() == 0 && entry.guideShiftMinutes() != 0)
        channel.editDetails().guideShiftMinutes = entry.guideShiftMinutes();
    if (!channel.catchup)
        channel.catchup = std::move(entry.catchup);
    for (const QString& group : entry.otherGroups())
        if (group != channel.group && !channel.otherGroups().contains(group))
            channel.editDetails().otherGroups << group;
    addToChannel(channel, {std::move(entry.address), entry.headers(), entry.label()});
}

// The parser's texts were made one by one as it read; what stays is moved into blocks.
void PlaylistBuilder::keepTexts(PlaylistChannel& channel)
{
    const bool tvgNameIsName = channel.tvgName == channel.name;   // held once, as the parser held it
    for (QString* text : {&channel.name, &channel.tvgId, &channel.logo, &channel.address})
        *text = texts_.text(*text);
    channel.tvgName = tvgNameIsName ? channel.name : texts_.text(channel.tvgName);
}

// Before the first add, current_ is SIZE_MAX and the line is dropped.
void PlaylistBuilder::addLine(ChannelLine&& line)
{
    if (current_ < playlist_.channels.size())
        addToChannel(playlist_.channels[current_], std::move(line));
}

// The same address twice is one line (its first headers and label kept): lists that name a
// channel again often repeat its address, and trying it twice would only double the wait.
void PlaylistBuilder::addToChannel(PlaylistChannel& channel, ChannelLine&& line)
{
    if (line.address.isEmpty() || channel.address == line.address)
        return;
    for (const ChannelLine& known : channel.moreLines())
        if (known.address == line.address)
            return;
    if (channel.lineCount() >= maxLinesPerChannel) {
        if (leftOut_++ == 0)
            firstCrowded_ = channel.name;
        return;
    }
    channel.editDetails().moreLines.push_back(std::move(line));
}

void PlaylistBuilder::skip(QStringView line)
{
    if (skipped_++ == 0)
        firstSkipped_ = line.left(200).toString();
}

// At a capacity of 1000, 400 channels are shrunk (the limit is 864) and 500 are not (1064). No add
// may follow, as slotFor needs a non-empty index.
void PlaylistBuilder::finish()
{
    // Merged entries leave room that no channel will take; a list written mostly as repeats
    // would otherwise keep it for as long as it is shown.
    if (playlist_.channels.capacity() > 2 * playlist_.channels.size() + 64)
        playlist_.channels.shrink_to_fit();
    slots_ = {};
    if (skipped_ > 0)
        qCWarning(lcChannels).noquote() << "playlist: lines skipped, neither a channel nor a group:" << skipped_
                                        << "- the first:" << platform::quotedForLog(firstSkipped_);
    if (leftOut_ > 0)
        qCWarning(lcChannels).noquote() << "playlist: lines left out, past the" << maxLinesPerChannel
                                        << "a channel keeps:" << leftOut_
                                        << "- the first channel with more:" << platform::quotedForLog(firstCrowded_);
}

} // namespace channels
