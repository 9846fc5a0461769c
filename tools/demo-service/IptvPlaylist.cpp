/*
 * Builds three playlists as UTF-8 text: two walk the catalogue's channels in order, the third has
 * fixed entries. The paths written here are the ones iptvRoutes answers, so a change on one side
 * needs the same change on the other; only the "gone-" addresses are meant to match nothing.
 */
#include "IptvPlaylist.h"

#include "IptvArchive.h"
#include "IptvCatalogue.h"

namespace demo {

QByteArray iptvPlaylist(const QString& baseUrl)
{
    // baseUrl must already end in "/", since nothing is put between it and "iptv/".
    const QString iptv = baseUrl + QStringLiteral("iptv/");
    QString text = QStringLiteral("#EXTM3U url-tvg=\"%1guide.xml.gz\"\n").arg(iptv);
    // c has to stay a reference: the first channel is told apart by its address, which a copy
    // would not share.
    for (const IptvChannel& c : iptvChannels()) {
        // The first channel keeps an archive of three days, asked as Chinese IPTV servers ask it.
        const QString archive = &c == &iptvChannels().front()
            ? QStringLiteral(" catchup=\"append\" catchup-days=\"3\" catchup-source=\"%1\"").arg(playseekSource)
            : QString();
        // One arg() call fills all five places in a single pass, so a "%" sequence inside a name
        // or the archive text is not replaced again.
        text += QStringLiteral("#EXTINF:-1 tvg-id=\"%1\" tvg-name=\"%2\" tvg-logo=\"%3logos/%1.png\" group-title=\"%4\"%5,%2\n")
                    .arg(c.id, c.name, iptv, c.group, archive);
        text += QStringLiteral("%1live/%2.m3u8\n").arg(iptv, c.id);
    }
    return text.toUtf8();
}

QByteArray iptvStreamKindsPlaylist(const QString& baseUrl)
{
    const QString iptv = baseUrl + QStringLiteral("iptv/");
    QString text = QStringLiteral("#EXTM3U\n");
    text += QStringLiteral("#EXTINF:-1 tvg-id=\"hunan\" tvg-chno=\"5\" group-title=\"测试流\",湖南卫视 TS\n%1ts/hunan\n").arg(iptv);
    text += QStringLiteral("#EXTINF:-1 tvg-id=\"zhejiang\" group-title=\"测试流\",浙江卫视（需请求头）\n"
                           "#EXTVLCOPT:http-user-agent=ChengyuDemo/1.0\n"
                           "#EXTVLCOPT:http-referrer=http://demo.invalid/\n%1gated/zhejiang.m3u8\n").arg(iptv);
    text += QStringLiteral("#EXTINF:-1 tvg-id=\"cctv13\" group-title=\"测试流\",CCTV-13 DASH\n%1dash/manifest.mpd\n").arg(iptv);
    // The address names the loop "ac3", which loadIptvStreams adds beside the channel ids, while
    // tvg-id keeps the guide of cctv1. The ";" puts the entry in two groups.
    text += QStringLiteral("#EXTINF:-1 tvg-id=\"cctv1\" group-title=\"测试流;央视频道\",CCTV-1 AC-3\n%1live/ac3.m3u8\n").arg(iptv);
    return text.toUtf8();
}

QByteArray iptvTxtPlaylist(const QString& baseUrl)
{
    const QString iptv = baseUrl + QStringLiteral("iptv/");
    QString text;
    QString group;
    for (const IptvChannel& c : iptvChannels()) {
        // A heading is written whenever the group changes, so the channels of a group must stand
        // together in the catalogue; a group that came back later would get a second heading.
        if (c.group != group) {
            group = c.group;
            text += group + QStringLiteral(",#genre#\n");
            // Each group's first channel starts with a line that is gone, as real lists' do.
            text += QStringLiteral("%1,%2live/gone-%3.m3u8$失效线路#%2live/%3.m3u8$主线路#%2ts/%3$备用线路\n")
                        .arg(c.name, iptv, c.id);
            // The joined line above already holds this channel, so the plain line below is only
            // for the rest of the group.
            continue;
        }
        text += QStringLiteral("%1,%2live/%3.m3u8\n").arg(c.name, iptv, c.id);
    }
    return text.toUtf8();
}

} // namespace demo
