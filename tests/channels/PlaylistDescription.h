#pragma once
// A parsed playlist as text a table can hold: one string per channel in each group it stands
// in, "group/name: line ; line" with each line's label and headers, and the channel's guide
// details in brackets when it has any.

#include "channels/playlist/M3uPlaylist.h"

#include <QStringList>

namespace tvtest {

inline QString describeLine(const channels::ChannelLine& line)
{
    QString text = line.address;
    if (!line.label.isEmpty())
        text += u'$' + line.label;
    const platform::StreamHeaders& h = line.headers;
    for (auto [name, value] : {std::pair{"UA", &h.userAgent}, std::pair{"Referer", &h.referrer},
                               std::pair{"Origin", &h.origin}, std::pair{"Cookie", &h.cookie}})
        if (!value->isEmpty())
            text += u' ' + QLatin1String(name) + u'=' + *value;
    return text;
}

inline QStringList describePlaylist(const channels::Playlist& playlist)
{
    QStringList out;
    for (const channels::PlaylistGroup& group : channels::groupPlaylist(playlist)) {
        for (size_t index : group.channels) {
            const channels::PlaylistChannel& c = playlist.channels[index];
            QStringList lines;
            for (size_t i = 0; i < c.lineCount(); ++i)
                lines << describeLine(c.line(i));
            QString text = group.name + u'/' + c.name + QStringLiteral(": ") + lines.join(QStringLiteral(" ; "));
            if (!c.tvgId.isEmpty() || !c.logo.isEmpty() || !c.tvgChno().isEmpty() || c.guideShiftMinutes() != 0
                || (!c.tvgName.isEmpty() && c.tvgName != c.name))
                text += QStringLiteral(" [%1 %2 %3 %4 %5]")
                            .arg(c.tvgId, c.logo, c.tvgName, c.tvgChno(), QString::number(c.guideShiftMinutes()));
            out << text;
        }
    }
    return out;
}

} // namespace tvtest
