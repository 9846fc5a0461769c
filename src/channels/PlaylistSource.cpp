/*
 * Tells web sources from local ones, reads either kind whole into memory under one size cap, and
 * lays a parsed playlist out as flat list entries. A failed read gives empty bytes and an error
 * text, so callers can treat a download and a file alike.
 */
#include "channels/PlaylistSource.h"

#include <QFile>
#include <QFileInfo>

namespace channels {

bool isRemoteSource(const QString& source)
{
    const QString scheme = QUrl(source).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QUrl sourceAddress(const QString& source)
{
    if (isRemoteSource(source))
        return QUrl(source);
    // A plain path such as "C:/tv/list.m3u" parses with the scheme "c" and is no file URL, so it
    // falls through and is made absolute against the working directory.
    const QUrl url(source);
    if (url.isLocalFile())
        return url;
    return QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath());
}

SourceBytes readSource(const QString& source, const platform::HttpOptions& options, const std::atomic<bool>* cancel)
{
    if (isRemoteSource(source)) {
        platform::HttpResult download = platform::httpGetEx(QUrl(source).toEncoded(), options, cancel);
        // Checked before the body is used, so a list cut off at the cap is never passed on as a
        // whole one.
        if (download.truncated)
            return {{}, QStringLiteral("larger than %1 bytes").arg(options.maxBodyBytes)};
        return {std::move(download.body), download.error};
    }

    QFile file(sourceAddress(source).toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    if (file.size() > options.maxBodyBytes)
        return {{}, QStringLiteral("larger than %1 bytes").arg(options.maxBodyBytes)};
    QByteArray bytes = file.readAll();
    // readAll gives empty bytes for a failed read and for an empty file; only the file's error
    // state tells them apart.
    if (bytes.isEmpty())
        return {{}, file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("empty file")};
    return {std::move(bytes), {}};
}

std::vector<ChannelListEntry> playlistEntries(const Playlist& playlist, const std::vector<PlaylistGroup>& groups)
{
    std::vector<ChannelListEntry> entries;
    // One line for each group plus its channels: groups of 3 and 4 channels reserve 9.
    size_t count = groups.size();
    for (const PlaylistGroup& group : groups)
        count += group.channels.size();
    entries.reserve(count);
    for (const PlaylistGroup& group : groups) {
        entries.push_back({ChannelListEntry::Kind::Group, group.name, {}, {}, {}, -1});
        for (size_t index : group.channels) {
            const PlaylistChannel& channel = playlist.channels[index];
            // The index leads back into playlist.channels, while group lines carry -1.
            entries.push_back({ChannelListEntry::Kind::Channel, channel.name, channel.address, channel.tvgId,
                               channel.logo, qsizetype(index)});
        }
    }
    return entries;
}

} // namespace channels
