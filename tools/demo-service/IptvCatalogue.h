#pragma once
// The channels of the demo IPTV playlist (iptv/demo.m3u): each has a live HLS test stream made
// by the build, a logo badge and a programme guide.

#include <QChar>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

namespace demo {

struct IptvChannel {
    QString id;            // tvg-id; names its stream, logo and guide entries
    QString name;
    QString group;
    QRgb colour;           // the logo's badge and the stream's banner
    QChar letter;          // drawn on the badge
    int toneHz;            // the stream's sound
    QStringList titles;    // its programmes, repeated through the guide
};

const QList<IptvChannel>& iptvChannels();

// The channel with this id, or nullptr.
const IptvChannel* findIptvChannel(const QString& id);

} // namespace demo
