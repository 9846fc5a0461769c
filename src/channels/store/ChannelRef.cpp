/*
 * Builds the prefixed identity strings that kept channels are matched by, and converts channels to
 * and from JSON. The prefix records what an identity was made from, so currentIdentity can spot a
 * name-and-address key under a playlist source and rebuild it, and idOfIdentity can get the id
 * back.
 */
#include "channels/store/ChannelRef.h"

namespace channels::store {

QJsonObject ChannelRef::toJson() const
{
    return {{QStringLiteral("id"), identity},
            {QStringLiteral("name"), name},
            {QStringLiteral("group"), group},
            {QStringLiteral("address"), address}};
}

ChannelRef ChannelRef::fromJson(const QJsonObject& object)
{
    // Missing or non-string values read as empty strings, so a damaged entry yields an empty
    // identity instead of an error.
    return {object.value(QStringLiteral("id")).toString(), object.value(QStringLiteral("name")).toString(),
            object.value(QStringLiteral("group")).toString(), object.value(QStringLiteral("address")).toString()};
}

namespace {

const QString idPrefix = QStringLiteral("id:");
const QString nameAndAddressPrefix = QStringLiteral("name:");
const QString nameAndGroupPrefix = QStringLiteral("channel:");
const QString playlistSourcePrefix = QStringLiteral("playlist:");

} // namespace

QString channelIdentity(const QString& id, const QString& name, const QString& address)
{
    if (!id.trimmed().isEmpty())
        return idPrefix + id.trimmed();
    // A line feed cannot occur in a playlist's name or address, so the pair cannot be forged
    // from another pair.
    return nameAndAddressPrefix + name.trimmed() + QLatin1Char('\n') + address.trimmed();
}

QString playlistIdentity(const QString& id, const QString& name, const QString& group)
{
    if (!id.trimmed().isEmpty())
        return idPrefix + id.trimmed();
    return nameAndGroupPrefix + name.trimmed() + QLatin1Char('\n') + group.trimmed();
}

QString currentIdentity(const ChannelRef& channel, const QString& sourceKey)
{
    // Under a playlist source, a channel named A in group G goes from "name:A\n<address>" to
    // "channel:A\nG"; other identities pass through unchanged.
    if (sourceKey.startsWith(playlistSourcePrefix) && channel.identity.startsWith(nameAndAddressPrefix))
        return playlistIdentity({}, channel.name, channel.group);
    return channel.identity;
}

QString idOfIdentity(const QString& identity)
{
    return identity.startsWith(idPrefix) ? identity.mid(idPrefix.size()) : QString();
}

} // namespace channels::store
