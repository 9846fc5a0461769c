// The demo service's query strings on hostile bytes: a query either yields its value or is
// refused (the service then answers 400), and whatever keyword or code gets through, the search
// result is a channel list of matching channels and the guide is a script the player reads.
#include "FuzzInput.h"

#include "DemoPages.h"
#include "channels/service/ChannelListParser.h"
#include "channels/service/GuideParser.h"
#include "channels/service/ServiceText.h"
#include "platform/text/Gbk.h"

#include <QDateTime>

#include <string_view>

namespace {

bool containsIgnoringAsciiCase(const QString& text, const QString& part)
{
    return text.contains(part, Qt::CaseInsensitive) || text.toLower().contains(part.toLower());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view query(reinterpret_cast<const char*>(data), size);

    const std::optional<QByteArray> decoded = demo::percentDecode(query);
    if (decoded) {
        fuzz::check(size_t(decoded->size()) <= query.size(), "decoding never grows the text");
        fuzz::check(query.find('%') != std::string_view::npos || *decoded == QByteArray(query.data(), qsizetype(size)),
                    "text without escapes stays as it is");
        // Searching for whatever the keyword decodes to gives channels whose names hold it.
        const QString keyword = platform::decodeGbk(*decoded);
        const QByteArray result = demo::searchResultFile(keyword);
        for (const channels::ChannelListEntry& e : channels::parseChannelList(channels::serviceText(result))) {
            if (e.kind == channels::ChannelListEntry::Kind::Channel)
                fuzz::check(containsIgnoringAsciiCase(e.name, keyword), "a search finds only matching channels");
        }
    }

    if (const std::optional<QByteArray> code = demo::queryValue(query, "c")) {
        const QByteArray script = demo::guideScript(platform::decodeGbk(*code));
        channels::guideTipBody(channels::serviceText(script), QDateTime::currentDateTime());
    }
    return 0;
}
