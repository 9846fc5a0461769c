/*
 * Keeps channel lists and line findings per source inside one JSON object per file. Reads pick a
 * source's part out of the current root; changes are handed to updateLater as functions that
 * rebuild that part from the root they are given and put it back. Favourites and history share
 * channelsIn and setChannels, so their lists have one shape and older identities are converted
 * alike. Line findings sit under a root key of their own, so plays leave them alone.
 */
#include "channels/store/Favourites.h"

#include <QDateTime>
#include <QJsonArray>


namespace channels::store {

namespace {

// Both files: {"sources": {"<source key>": [channel, …]}}. The history also keeps
// {"lines": {"<source key>": {"<identity>": {"worked": address, "failed": [address, …], "at": ms}}}}.
const QString sourcesKey = QStringLiteral("sources");
const QString linesKey = QStringLiteral("lines");

QList<ChannelRef> channelsIn(const QJsonObject& root, const QString& sourceKey)
{
    QList<ChannelRef> channels;
    const QJsonArray array = root.value(sourcesKey).toObject().value(sourceKey).toArray();
    for (const QJsonValue& value : array) {
        ChannelRef channel = ChannelRef::fromJson(value.toObject());
        if (channel.identity.isEmpty())   // an entry another version could not have written
            continue;
        // Converted at each read, so lookups by today's identity also find older entries; the file
        // gets the new form once a change writes the list back.
        channel.identity = currentIdentity(channel, sourceKey);
        channels << channel;
    }
    return channels;
}

void setChannels(QJsonObject& root, const QString& sourceKey, const QList<ChannelRef>& channels)
{
    QJsonObject sources = root.value(sourcesKey).toObject();
    // A source without channels loses its entry; a missing entry reads back as the same empty
    // list.
    if (channels.isEmpty()) {
        sources.remove(sourceKey);
    } else {
        QJsonArray array;
        for (const ChannelRef& channel : channels)
            array.append(channel.toJson());
        sources.insert(sourceKey, array);
    }
    // toObject() gave a copy, so the edited object has to be put back into the root.
    root.insert(sourcesKey, sources);
}

// An entry without a time counts as 0, which makes it the first to be dropped.
qint64 atOf(const QJsonValue& known)
{
    return known.toObject().value(QStringLiteral("at")).toInteger();
}

qsizetype indexOf(const QList<ChannelRef>& channels, const QString& identity)
{
    for (qsizetype i = 0; i < channels.size(); ++i)
        if (channels[i].identity == identity)
            return i;
    return -1;
}

} // namespace

Favourites::Favourites(const QString& file) : file_(file) {}

QList<ChannelRef> Favourites::of(const QString& sourceKey) const
{
    return channelsIn(file_.read(), sourceKey);
}

bool Favourites::contains(const QString& sourceKey, const QString& identity) const
{
    return indexOf(of(sourceKey), identity) >= 0;
}

std::optional<bool> Favourites::toggle(const QString& sourceKey, const ChannelRef& channel, QString* error)
{
    // Decided on what this window shows; the write says what the list becomes (not "flip it"),
    // so that it means the same on the file as another window may have left it meanwhile.
    const bool adding = !contains(sourceKey, channel.identity);
    const bool taken = file_.updateLater([sourceKey, channel, adding](QJsonObject& root) {
        QList<ChannelRef> channels = channelsIn(root, sourceKey);
        // Looked up again in the root given here: if it already has the wanted state, nothing is
        // changed, so a channel added meanwhile by another window is not listed twice.
        const qsizetype at = indexOf(channels, channel.identity);
        if (adding && at < 0)
            channels << channel;
        else if (!adding && at >= 0)
            channels.removeAt(at);
        else
            return;
        setChannels(root, sourceKey, channels);
    }, error);
    if (!taken)
        return std::nullopt;
    return adding;
}

History::History(const QString& file) : file_(file) {}

QList<ChannelRef> History::of(const QString& sourceKey) const
{
    return channelsIn(file_.read(), sourceKey);
}

std::optional<ChannelRef> History::last(const QString& sourceKey) const
{
    const QList<ChannelRef> channels = of(sourceKey);
    if (channels.isEmpty())
        return std::nullopt;
    return channels.first();
}

bool History::played(const QString& sourceKey, const ChannelRef& channel, QString* error)
{
    // At every play: written behind, never on the caller's thread.
    return file_.updateLater([sourceKey, channel](QJsonObject& root) {
        // Removing before prepending keeps a replayed channel single: with ten kept, playing the
        // fourth again leaves ten, while a new channel makes eleven and the last one goes.
        QList<ChannelRef> channels = channelsIn(root, sourceKey);
        const qsizetype at = indexOf(channels, channel.identity);
        if (at >= 0)
            channels.removeAt(at);
        channels.prepend(channel);
        while (channels.size() > kept)
            channels.removeLast();
        setChannels(root, sourceKey, channels);
    }, error);
}

KnownLines History::linesOf(const QString& sourceKey, const QString& identity) const
{
    const QJsonObject known =
        file_.read().value(linesKey).toObject().value(sourceKey).toObject().value(identity).toObject();
    KnownLines lines;
    lines.worked = known.value(QStringLiteral("worked")).toString();
    for (const QJsonValue& failed : known.value(QStringLiteral("failed")).toArray())
        if (const QString address = failed.toString(); !address.isEmpty())
            lines.failed << address;
    return lines;
}

void History::learntLines(const QString& sourceKey, const QString& identity, const KnownLines& lines)
{
    // Taken outside the function, so the entry carries the time of learning however late the write
    // happens.
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    file_.updateLater([=](QJsonObject& root) {
        QJsonObject sources = root.value(linesKey).toObject();
        QJsonObject channels = sources.value(sourceKey).toObject();
        // Nothing known means no entry, and linesOf then returns empty lines for the channel.
        if (lines.isEmpty()) {
            channels.remove(identity);
        } else {
            channels.insert(identity, QJsonObject{{QStringLiteral("worked"), lines.worked},
                                                  {QStringLiteral("failed"), QJsonArray::fromStringList(lines.failed)},
                                                  {QStringLiteral("at"), at}});
        }
        // The channels played longest ago make room; never the one just learnt.
        while (channels.size() > keptLines) {
            // end() stands for "none chosen yet". The loop runs only above keptLines entries and
            // skips at most one of them, so there is always an entry to erase.
            auto oldest = channels.end();
            for (auto it = channels.begin(); it != channels.end(); ++it) {
                if (it.key() == identity)
                    continue;
                // The strict comparison keeps the first of several equally old entries, in key
                // order.
                if (oldest == channels.end() || atOf(it.value()) < atOf(oldest.value()))
                    oldest = it;
            }
            // Erasing invalidates the iterators, so each round searches afresh; 2001 entries take
            // one round.
            channels.erase(oldest);
        }
        if (channels.isEmpty())
            sources.remove(sourceKey);
        else
            sources.insert(sourceKey, channels);
        root.insert(linesKey, sources);
    });
}

} // namespace channels::store
