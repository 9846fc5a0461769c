#include "channels/xmltv/XmltvCollector.h"

#include "channels/Logging.h"
#include "channels/guides/GuideNames.h"

#include <algorithm>
#include <cstring>

namespace channels {

namespace {

// A title or display name longer than this is cut: the tip shows a line, and a hostile file
// must not grow the guide through one text.
constexpr size_t kMaxTextBytes = 1024;
// Skipped programmes are traced one by one (debug) up to this many, then only counted; the
// guide's count of them is the one warning.
constexpr int kLoggedSkips = 5;

const char* attribute(const char** attributes, const char* name)
{
    for (const char** a = attributes; a[0]; a += 2)
        if (std::strcmp(a[0], name) == 0)
            return a[1];
    return nullptr;
}

// Chinese titles first: the program's own language. "zh", "zh-CN", "zh_TW"...
bool isPreferredLanguage(const char* lang)
{
    return lang && (lang[0] == 'z' || lang[0] == 'Z') && (lang[1] == 'h' || lang[1] == 'H')
           && (lang[2] == 0 || lang[2] == '-' || lang[2] == '_');
}

std::optional<qint64> timeAttribute(const char* value)
{
    if (!value)
        return std::nullopt;
    return parseXmltvTime(QString::fromLatin1(value));
}

std::string_view trimmed(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// Cut to at most max bytes without splitting a UTF-8 sequence.
void cutUtf8(std::string& s, size_t max)
{
    if (s.size() <= max)
        return;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    s.resize(end);
}

} // namespace

XmltvCollector::XmltvCollector(std::vector<GuideChannel> wanted, GuideWindow window)
    : window_(window), wanted_(std::move(wanted))
{
}

// Indexed when the first element arrives: a guide that cannot be had (a refused download, a
// missing file) costs no index of a big playlist's channels.
void XmltvCollector::indexWanted()
{
    indexed_ = true;
    wantedKeys_.reserve(wanted_.size());
    for (const GuideChannel& c : wanted_) {
        for (const QString* id : {&c.guideId, &c.tvgId})
            if (!id->isEmpty())
                channels_.emplace(id->toStdString(), kNotYetSeen);
        wantedKeys_.emplace_back(guideNameKey(c.name), guideNameKey(c.ownName));
        for (const QString& key : {wantedKeys_.back().first, wantedKeys_.back().second})
            if (!key.isEmpty())
                wantedNames_.insert(key);
    }
}

void XmltvCollector::startElement(int depth, const char* name, const char** attributes)
{
    if (!indexed_)
        indexWanted();
    if (depth == 2) {
        if (std::strcmp(name, "programme") == 0)
            startProgramme(attributes);
        else if (std::strcmp(name, "channel") == 0)
            startChannel(attributes);
        return;
    }
    if (depth != 3)
        return;
    if (open_ == Element::Programme && programmeChannel_ >= 0 && std::strcmp(name, "title") == 0)
        startText(attributes);
    else if (open_ == Element::Channel && std::strcmp(name, "display-name") == 0)
        startText(attributes);
}

void XmltvCollector::endElement(int depth)
{
    if (depth == 3 && collecting_) {
        collecting_ = false;
        if (open_ == Element::Programme)
            endTitle();
        else if (open_ == Element::Channel) {
            if (channelFirstName_.empty())
                channelFirstName_ = trimmed(text_);
            // Only names the playlist asks for are kept, each once: a channel element may
            // repeat names without end.
            if (!wantedNames_.isEmpty()) {
                cutUtf8(text_, kMaxTextBytes);
                const QString name = guideNameKey(QString::fromUtf8(text_.data(), qsizetype(text_.size())));
                if (wantedNames_.contains(name) && std::find(channelNames_.begin(), channelNames_.end(), name) == channelNames_.end())
                    channelNames_.push_back(name);
            }
        }
    } else if (depth == 2) {
        if (open_ == Element::Programme)
            endProgramme();
        else if (open_ == Element::Channel)
            endChannel();
        open_ = Element::Other;
    }
}

void XmltvCollector::text(const char* data, int size)
{
    if (collecting_ && text_.size() <= kMaxTextBytes)
        text_.append(data, std::min(size_t(size), kMaxTextBytes + 1 - text_.size()));
}

void XmltvCollector::startText(const char** attributes)
{
    collecting_ = true;
    text_.clear();
    textIsPreferred_ = isPreferredLanguage(attribute(attributes, "lang"));
}

void XmltvCollector::startChannel(const char** attributes)
{
    open_ = Element::Channel;
    const char* id = attribute(attributes, "id");
    channelId_ = id ? id : "";
    channelNames_.clear();
    channelFirstName_.clear();
}

void XmltvCollector::endChannel()
{
    if (channelId_.empty())
        return;
    builder_.listChannel(channelId_, channelFirstName_);
    const auto known = channels_.find(channelId_);
    if (known == channels_.end() && channelNames_.empty())
        return;
    int channel = known != channels_.end() ? known->second : kNotYetSeen;
    if (channel == kNotYetSeen)
        channel = newChannel(channelId_);
    for (const QString& name : channelNames_)
        builder_.claimName(name, channel);
}

int XmltvCollector::newChannel(std::string_view id)
{
    const int channel = builder_.addChannel(std::string(id));
    before_.emplace_back();
    channels_.insert_or_assign(std::string(id), channel);
    return channel;
}

int XmltvCollector::channelFor(std::string_view id)
{
    // Unknown ids are not remembered: a hostile file may name millions of them.
    const auto known = channels_.find(id);
    if (known == channels_.end())
        return -1;
    return known->second == kNotYetSeen ? newChannel(id) : known->second;
}

void XmltvCollector::startProgramme(const char** attributes)
{
    open_ = Element::Programme;
    programmeChannel_ = -1;
    const char* channelId = attribute(attributes, "channel");
    const int channel = channelFor(channelId ? channelId : "");
    if (channel < 0)
        return;

    const auto start = timeAttribute(attribute(attributes, "start"));
    const char* stopText = attribute(attributes, "stop");
    const auto stop = timeAttribute(stopText);
    if (!start || (stopText && !stop)) {
        skipProgramme(start ? "its stop time is not an XMLTV time" : "its start time is missing or not an XMLTV time",
                      channelId);
        return;
    }
    if (stop && *stop < *start) {
        skipProgramme("it stops before it starts", channelId);
        return;
    }
    // Without a stop a programme runs until the next one starts, unknown here: kept when it
    // starts inside the window, or as the channel's last one before it.
    inWindow_ = stop ? *start < window_.to && *stop > window_.from : *start >= window_.from && *start < window_.to;
    beforeWindow_ = *start < window_.from && *start >= before_[size_t(channel)].start;
    if (!inWindow_ && !beforeWindow_)
        return;
    programmeChannel_ = channel;
    start_ = *start;
    stop_ = stop;
    title_.clear();
    hasTitle_ = false;
    titleIsPreferred_ = false;
}

// The first title, unless a later one is in the preferred language; an empty one is none.
void XmltvCollector::endTitle()
{
    if (hasTitle_ && (titleIsPreferred_ || !textIsPreferred_))
        return;
    cutUtf8(text_, kMaxTextBytes);
    const std::string_view text = trimmed(text_);
    if (text.empty())
        return;
    title_ = text;
    hasTitle_ = true;
    titleIsPreferred_ = textIsPreferred_;
}

void XmltvCollector::endProgramme()
{
    const int channel = programmeChannel_;
    programmeChannel_ = -1;
    if (channel < 0)
        return;
    if (inWindow_)
        builder_.addProgramme(channel, start_, stop_, title_);
    if (beforeWindow_)
        before_[size_t(channel)] = Before{start_, stop_.has_value(), title_};
}

void XmltvCollector::skipProgramme(const char* why, std::string_view channel)
{
    builder_.countSkipped();
    if (builder_.skipped() <= kLoggedSkips)
        qCDebug(lcChannels).nospace() << "XMLTV programme of " << QString::fromUtf8(channel.data(), qsizetype(channel.size()))
                                      << " at line " << (currentLine ? currentLine() : 0) << " skipped: " << why;
}

// The guide channel of the id the person chose for the channel, else of its tvg-id; -1 if none.
int XmltvCollector::channelById(const GuideChannel& channel) const
{
    for (const QString* id : {&channel.guideId, &channel.tvgId}) {
        if (id->isEmpty())
            continue;
        const auto byId = channels_.find(id->toStdString());
        if (byId != channels_.end() && byId->second >= 0)
            return byId->second;
    }
    return -1;
}

XmltvGuide XmltvCollector::finish()
{
    for (size_t channel = 0; channel < before_.size(); ++channel) {
        const Before& b = before_[channel];
        if (b.start != INT64_MIN && !b.hasStop)
            builder_.addProgramme(int(channel), b.start, std::nullopt, b.title);
    }
    if (builder_.skipped() > 0)
        qCWarning(lcChannels) << "XMLTV guide:" << builder_.skipped() << "programmes skipped for bad times";
    return std::move(builder_).build(channelsInUse());
}

// Channels were kept while reading for any wanted id or name; now that the whole file is known,
// a name serves only a playlist channel whose tvg-id found nothing.
std::vector<bool> XmltvCollector::channelsInUse() const
{
    std::vector<bool> used(before_.size(), false);
    if (!indexed_)
        return used;   // not one element was read
    for (size_t i = 0; i < wanted_.size(); ++i) {
        if (const int byId = channelById(wanted_[i]); byId >= 0) {
            used[size_t(byId)] = true;
            continue;
        }
        const auto& [nameKey, ownKey] = wantedKeys_[i];
        int byName = nameKey.isEmpty() ? -1 : builder_.channelNamed(nameKey);
        if (byName < 0 && !ownKey.isEmpty())
            byName = builder_.channelNamed(ownKey);
        if (byName >= 0)
            used[size_t(byName)] = true;
    }
    return used;
}

} // namespace channels
