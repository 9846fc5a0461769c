/*
 * Builds each path on request by adding a fixed name to a folder from QStandardPaths. Settings go
 * to the configuration folder, favourites, history and guide choices to the data folder, and
 * lists, guides and art to the cache folder. The application's name must be set before the first
 * call, since these folders contain it.
 */
#include "channels/store/StorePaths.h"

#include <QStandardPaths>

namespace channels::store {

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.ini");
}

QString favouritesFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/favourites.json");
}

QString historyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/history.json");
}

QString guideChoicesFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/guide-choices.json");
}

QString listCacheFolder()
{
    // writableLocation() only names a folder and does not create it.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/lists");
}

QString guideCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/guides");
}

QString artCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/art");
}

} // namespace channels::store
