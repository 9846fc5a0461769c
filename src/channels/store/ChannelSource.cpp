/*
 * Gives a source its key and shown name, brings playlist addresses to one form and finds sources
 * by key. Keys compare as exact text, so two spellings meet only after normalisation.
 */
#include "channels/store/ChannelSource.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace channels::store {

QString ChannelSource::key() const
{
    return (kind == Kind::Service ? QStringLiteral("service:") : QStringLiteral("playlist:")) + address;
}

QString ChannelSource::displayName() const
{
    return title.isEmpty() ? address : title;
}

QString normalisedPlaylistAddress(const QString& given)
{
    const QString trimmed = given.trimmed();
    const QUrl url(trimmed);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return trimmed;
    // Any scheme but file is taken as part of a path, which covers a drive letter that QUrl reads
    // as a scheme.
    const QString path = scheme == QLatin1String("file") ? url.toLocalFile() : trimmed;
    if (path.isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

int indexOfSource(const QList<ChannelSource>& sources, const QString& key)
{
    for (int i = 0; i < sources.size(); ++i)
        if (sources[i].key() == key)
            return i;
    return -1;
}

} // namespace channels::store
