#pragma once
// A channel as the stores remember it: by an identity that survives reloads and playlist
// updates, with what is needed to show it when its source no longer lists it.

#include <QJsonObject>
#include <QString>

namespace channels::store {

struct ChannelRef {
    QString identity;   // channelIdentity(): the key favourites and history match by
    QString name;
    QString group;
    QString address;    // playlist: the stream; service: the player page's path

    QJsonObject toJson() const;
    static ChannelRef fromJson(const QJsonObject& object);   // identity empty when unusable
    friend bool operator==(const ChannelRef&, const ChannelRef&) = default;
};

// A channel's identity within the service: its guide code, else its name and page together.
QString channelIdentity(const QString& id, const QString& name, const QString& address);
// A playlist channel's: its tvg-id (its name and lines may change with each update of the
// playlist), else its name and group together; never an address, which moves between lines.
QString playlistIdentity(const QString& id, const QString& name, const QString& group);
// The identity a channel kept under sourceKey has now: a playlist channel kept by its name and
// address (as earlier versions kept them) is known by its name and group.
QString currentIdentity(const ChannelRef& channel, const QString& sourceKey);
// The id an identity was made from, or empty when it was made from a name and an address.
QString idOfIdentity(const QString& identity);

} // namespace channels::store
