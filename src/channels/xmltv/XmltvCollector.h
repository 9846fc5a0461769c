#pragma once
// What an XMLTV file's elements leave in the guide: which XMLTV channels the playlist wants (by
// id, or by a display name with the key of a wanted channel's name), and for those the programmes that
// overlap the window, titled in the preferred language. Fed with the parser's UTF-8 as it comes
// and free of the parser itself; nothing is converted for a channel nobody wants.

#include "channels/xmltv/XmltvGuide.h"

#include <QSet>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace channels {

class XmltvCollector {
public:
    XmltvCollector(std::vector<GuideChannel> wanted, GuideWindow window);

    // depth counts from 1 for the root; attributes are name, value pairs ending in a null.
    void startElement(int depth, const char* name, const char** attributes);
    void endElement(int depth);
    void text(const char* data, int size);

    // The guide of everything collected; a programme still open is left out.
    XmltvGuide finish();

    // The parser's line, for the log of skipped programmes.
    std::function<qint64()> currentLine;

private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using IdMap = std::unordered_map<std::string, int, StringHash, std::equal_to<>>;
    static constexpr int kNotYetSeen = -2;   // a wanted tvg-id the file has not named yet

    // The last programme of a channel that starts before the window: with no stop it runs until
    // the next one starts, possibly into the window.
    struct Before {
        qint64 start = INT64_MIN;
        bool hasStop = true;
        std::string title;
    };

    void startChannel(const char** attributes);
    void endChannel();
    void startProgramme(const char** attributes);
    void endProgramme();
    void startText(const char** attributes);
    void endTitle();
    int channelFor(std::string_view id);
    int newChannel(std::string_view id);
    void skipProgramme(const char* why, std::string_view channel);
    std::vector<bool> channelsInUse() const;
    int channelById(const GuideChannel& channel) const;
    void indexWanted();

    GuideWindow window_;
    std::vector<GuideChannel> wanted_;
    bool indexed_ = false;                // wanted keys, names and channels_ hold the wanted ones
    // The name keys of wanted_, by its index (name, then own name), worked out once.
    std::vector<std::pair<QString, QString>> wantedKeys_;
    QSet<QString> wantedNames_;           // every key in wantedKeys_
    // XMLTV channel id -> guide channel, for the wanted ids and the channels found by name.
    IdMap channels_;
    std::vector<Before> before_;          // by guide channel
    XmltvGuideBuilder builder_;

    enum class Element { Other, Channel, Programme };
    Element open_ = Element::Other;       // the depth-2 element being read

    std::string text_;                    // of the title or display name being read
    bool collecting_ = false;
    bool textIsPreferred_ = false;

    std::string channelId_;
    std::vector<QString> channelNames_;   // keys, wanted ones only
    std::string channelFirstName_;        // as written, trimmed, for the list of the guide's channels

    int programmeChannel_ = -1;
    qint64 start_ = 0;
    std::optional<qint64> stop_;
    bool inWindow_ = false;
    bool beforeWindow_ = false;
    std::string title_;
    bool hasTitle_ = false;
    bool titleIsPreferred_ = false;
};

} // namespace channels
