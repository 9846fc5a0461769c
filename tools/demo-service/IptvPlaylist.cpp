#include "IptvPlaylist.h"

#include "IptvCatalogue.h"

namespace demo {

QByteArray iptvPlaylist(const QString& baseUrl)
{
    const QString iptv = baseUrl + QStringLiteral("iptv/");
    QString text = QStringLiteral("#EXTM3U url-tvg=\"%1guide.xml.gz\"\n").arg(iptv);
    for (const IptvChannel& c : iptvChannels()) {
        text += QStringLiteral("#EXTINF:-1 tvg-id=\"%1\" tvg-name=\"%2\" tvg-logo=\"%3logos/%1.png\" group-title=\"%4\",%2\n")
                    .arg(c.id, c.name, iptv, c.group);
        text += QStringLiteral("%1live/%2.m3u8\n").arg(iptv, c.id);
    }
    return text.toUtf8();
}

} // namespace demo
