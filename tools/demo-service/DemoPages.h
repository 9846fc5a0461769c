#pragma once
// What the demo service answers, as the bytes it sends (GBK, like the service it stands in for).

#include "DemoCatalogue.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>

namespace demo {

// The whole channel list: "group★★★首页" lines, each followed by its "name★path★code★直播"
// lines. With a keyword only the channels whose names contain it (ASCII letters in any case),
// under their groups; nothing at all when none does.
QByteArray channelListFile();
QByteArray searchResultFile(const QString& keyword);

// Today's schedule of a guide code as the script of document.write('…'); calls the player
// parses; a script without any call when the code has no guide.
QByteArray guideScript(const QString& code);

QByteArray playerPage(const Channel& channel);   // an animated test card, no video
QByteArray startPage();
QByteArray bannerPage();

// "%XX" escapes to bytes; every other byte, "+" included, as it stands. Nothing for a broken
// escape.
std::optional<QByteArray> percentDecode(std::string_view text);

// The value of one parameter of a raw query ("a=1&b=2"), percent-decoded. Nothing when the
// parameter is missing or its value is badly escaped.
std::optional<QByteArray> queryValue(std::string_view query, std::string_view name);

} // namespace demo
