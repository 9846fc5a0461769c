#pragma once
// Where a playlist (or a guide) comes from: an http or https address, or a file on this
// computer; and how a playlist becomes the loader's list of groups and channels.

#include "channels/ChannelListParser.h"
#include "channels/M3uPlaylist.h"
#include "platform/Http.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <atomic>
#include <vector>

namespace channels {

// An http or https address names a download; anything else (a path, a file: address) a file.
bool isRemoteSource(const QString& source);
// The address relative entries resolve against: the download's, or the file's file: address.
QUrl sourceAddress(const QString& source);

struct SourceBytes {
    QByteArray bytes;
    QString error;   // why there are no bytes; empty on success
};

// The whole playlist: downloaded with options (its size cap included) or read from the file,
// refused when larger than options.maxBodyBytes.
SourceBytes readSource(const QString& source, const platform::HttpOptions& options,
                       const std::atomic<bool>* cancel);

// The loader's lines for these groups: a group line each, then its channels (name, stream
// address as path, tvg-id as code, logo).
std::vector<ChannelListEntry> playlistEntries(const Playlist& playlist, const std::vector<PlaylistGroup>& groups);

} // namespace channels
