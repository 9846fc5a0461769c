#pragma once
// Which guides a playlist source is read with, in the order their programmes count: a channel
// takes its programmes from the first of them that has any for it. Pure, QtCore only.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace channels {

struct GuideAddress {
    QString address;
    // The person's own guide may be any file; one that a downloaded playlist names must not
    // reach the person's files.
    bool webOnly = false;
    // A guide made for another time zone than it says is this far off: its programmes are
    // moved on by it (a channel's tvg-shift comes on top).
    qint64 shiftSeconds = 0;
};

// The person's own guide (--epg, or the one set for the source; its address may be empty) first:
// it was chosen over what the playlist says. Then every address of the playlist's header lines
// (url-tvg, x-tvg-url, tvg-url), resolved against base, the playlist's own address. Trimmed;
// empty ones and ones that resolve to an address already listed are left out. namedByDownload:
// the playlist was downloaded, so the addresses it names are taken from the web only.
std::vector<GuideAddress> guideAddressesOf(const GuideAddress& person, const QStringList& named, const QUrl& base,
                                           bool namedByDownload);

} // namespace channels
