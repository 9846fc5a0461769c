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

// A channel's identity within its source. A playlist channel with a tvg-id is that id (its name
// and address may change with each update of the playlist); one without is its name and
// address together. A service channel passes its guide code as the id and its page as the
// address.
QString channelIdentity(const QString& id, const QString& name, const QString& address);
// The id an identity was made from, or empty when it was made from a name and an address.
QString idOfIdentity(const QString& identity);

} // namespace channels::store
