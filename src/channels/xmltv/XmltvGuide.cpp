/*
 * Builds a compact guide from what was gathered out of an XMLTV file, and looks channels up in it.
 * While reading, the builder numbers the channels, lets names be claimed and piles up programmes
 * whose titles go into one shared pool. Building then sorts that pile, drops unwanted channels and
 * renumbers the rest, so that each kept channel owns one unbroken run of programmes. The lookups
 * by channel first resolve it to such a run and then read from it. The list of described channels
 * is kept apart from this and does not depend on which ones are kept.
 */
#include "channels/xmltv/XmltvGuide.h"

#include "channels/guides/GuideNames.h"

#include <algorithm>
#include <limits>

namespace channels {

const XmltvGuide::Range* XmltvGuide::rangeNamed(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    const QString key = guideNameKey(name);
    if (key.isEmpty())
        return nullptr;
    const auto byName = byName_.constFind(key);
    return byName == byName_.cend() ? nullptr : &channels_[size_t(*byName)];
}

// The zero characters mark where each field ends: without them tvg-id "ab" with name "c" would
// equal "a" with "bc". The shift and the guide name are left out, so changing them does not alter
// the match.
QString XmltvGuide::identityOf(const GuideChannel& channel)
{
    return channel.tvgId + QChar(0) + channel.name + QChar(0) + channel.ownName + QChar(0) + channel.guideId;
}

const XmltvGuide::Range* XmltvGuide::rangeOf(const GuideChannel& channel) const
{
    // A merged guide answers from this index alone: a channel missing here gets nothing, with no
    // second try by id or name.
    if (!byWanted_.isEmpty()) {
        const auto wanted = byWanted_.constFind(identityOf(channel));
        return wanted == byWanted_.cend() ? nullptr : &channels_[size_t(*wanted)];
    }
    // An id the guide does not know falls through to the next one, and then to the names.
    for (const QString* id : {&channel.guideId, &channel.tvgId}) {
        if (id->isEmpty())
            continue;
        const auto byId = byId_.constFind(*id);
        if (byId != byId_.cend())
            return &channels_[size_t(*byId)];
    }
    if (const Range* byName = rangeNamed(channel.name))
        return byName;
    return rangeNamed(channel.ownName);
}

std::vector<Programme> XmltvGuide::programmesOf(const GuideChannel& channel) const
{
    std::vector<Programme> result;
    const Range* range = rangeOf(channel);
    if (!range)
        return result;
    result.reserve(range->end - range->begin);
    for (uint32_t i = range->begin; i < range->end; ++i) {
        const Stored& s = programmes_[i];
        Programme p;
        p.start = s.start;
        if (s.stop != kNoStop)
            p.stop = s.stop;
        p.title = QString::fromUtf8(titles_.data() + s.titleOffset, qsizetype(s.titleSize));
        result.push_back(std::move(p));
    }
    return result;
}

OnAirAndNext XmltvGuide::onAirAndNext(const GuideChannel& channel, qint64 at) const
{
    // Sorted once, when the guide was built.
    return onAirAndNextByStart(programmesOf(channel), at);
}

// True for a channel whose range is empty, which programmesOf cannot tell from an unknown one.
bool XmltvGuide::hasChannel(const GuideChannel& channel) const
{
    return rangeOf(channel) != nullptr;
}

std::vector<Programme> XmltvGuide::programmesOf(const QString& tvgId, const QString& name) const
{
    return programmesOf(GuideChannel{tvgId, name});
}

OnAirAndNext XmltvGuide::onAirAndNext(const QString& tvgId, const QString& name, qint64 at) const
{
    return onAirAndNext(GuideChannel{tvgId, name}, at);
}

bool XmltvGuide::hasChannel(const QString& tvgId, const QString& name) const
{
    return hasChannel(GuideChannel{tvgId, name});
}

std::vector<ListedGuideChannel> XmltvGuide::listedChannels() const
{
    std::vector<ListedGuideChannel> out;
    out.reserve(listedCount_);
    forEachListed([&](std::string_view id, std::string_view name) {
        out.push_back({QString::fromUtf8(id.data(), qsizetype(id.size())),
                       QString::fromUtf8(name.data(), qsizetype(name.size()))});
    });
    return out;
}

namespace {

// Cut to at most max bytes without splitting a UTF-8 sequence, nor keeping a zero byte (the
// block's separator).
std::string_view listedText(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    if (text.size() <= listedTextBytes)
        return text;
    // text[end] is the first byte to be dropped. If it continues a sequence, the cut moves back to
    // that sequence's lead byte, which goes too: a three-byte character at bytes 199 to 201 leaves
    // 199 bytes.
    size_t end = listedTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

bool XmltvGuide::appendListed(std::string& block, size_t& count, std::string_view id, std::string_view name)
{
    if (count >= maxListedGuideChannels)
        return false;
    block.append(listedText(id)).push_back('\0');
    block.append(listedText(name)).push_back('\0');
    ++count;
    return true;
}

void XmltvGuideBuilder::listChannel(std::string_view id, std::string_view firstName)
{
    // Cut before the duplicate check, so ids alike in their first 200 bytes count as one.
    id = listedText(id);
    if (id.empty() || listedCount_ >= maxListedGuideChannels)
        return;
    const QByteArray key(id.data(), qsizetype(id.size()));
    if (listedIds_.contains(key))
        return;
    listedIds_.insert(key);
    XmltvGuide::appendListed(listed_, listedCount_, id, firstName);
}

int XmltvGuideBuilder::addChannel(const std::string& id)
{
    ids_.push_back(id);
    return int(ids_.size() - 1);
}

void XmltvGuideBuilder::claimName(const QString& nameKey, int channel)
{
    if (!nameKey.isEmpty() && !names_.contains(nameKey))
        names_.insert(nameKey, channel);
}

void XmltvGuideBuilder::addProgramme(int channel, qint64 start, std::optional<qint64> stop, std::string_view title)
{
    Pending p{channel, {}};
    p.stored.start = start;
    p.stored.stop = stop.value_or(XmltvGuide::kNoStop);
    // Offsets are 32-bit: a pool that would pass 4 GiB keeps the programme without its title.
    if (titles_.size() + title.size() <= std::numeric_limits<uint32_t>::max()) {
        // An offset stays good when the pool reallocates, and when build moves it whole into the
        // guide.
        p.stored.titleOffset = uint32_t(titles_.size());
        p.stored.titleSize = uint32_t(title.size());
        titles_.append(title);
    }
    pending_.push_back(p);
}

XmltvGuide XmltvGuideBuilder::build(const std::vector<bool>& keep) &&
{
    // For keep {true, false, true} this becomes {0, -1, 1}. Channels past the end of keep are
    // dropped.
    std::vector<int> index(ids_.size(), -1);   // builder channel -> guide channel
    int kept = 0;
    for (size_t i = 0; i < ids_.size(); ++i)
        if (i < keep.size() && keep[i])
            index[i] = kept++;

    // Grouping by channel is what lets a begin and an end describe all its programmes; the stable
    // sort keeps file order for equal starts.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        return a.channel != b.channel ? a.channel < b.channel : a.stored.start < b.stored.start;
    });
    XmltvGuide guide;
    guide.channels_.resize(size_t(kept));
    for (const Pending& p : pending_) {
        const int channel = index[size_t(p.channel)];
        if (channel < 0)
            continue;
        XmltvGuide::Range& range = guide.channels_[size_t(channel)];
        // Equal ends mean nothing has been stored for this channel yet. Three programmes, then
        // two, give {0, 3} and {3, 5}.
        if (range.begin == range.end)
            range.begin = uint32_t(guide.programmes_.size());
        guide.programmes_.push_back(p.stored);
        range.end = uint32_t(guide.programmes_.size());
    }
    guide.programmes_.shrink_to_fit();
    for (size_t i = 0; i < ids_.size(); ++i)
        if (index[i] >= 0 && !ids_[i].empty())
            guide.byId_.insert(QString::fromStdString(ids_[i]), index[i]);
    // A name claimed by a dropped channel goes with it; it does not pass to another.
    for (auto it = names_.cbegin(); it != names_.cend(); ++it)
        if (index[size_t(it.value())] >= 0)
            guide.byName_.insert(it.key(), index[size_t(it.value())]);
    // Titles of dropped channels stay in the pool: it is small next to what was skipped.
    guide.titles_ = std::move(titles_);
    guide.titles_.shrink_to_fit();
    guide.skipped_ = skipped_;
    guide.listed_ = std::move(listed_);
    guide.listed_.shrink_to_fit();
    guide.listedCount_ = listedCount_;
    listedIds_ = {};
    pending_ = {};
    return guide;
}

} // namespace channels
