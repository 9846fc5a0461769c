#pragma once
// Where the program keeps what it remembers, under the XDG folders (XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME; ~/.config, ~/.local/share and ~/.cache when unset), each in a
// folder named by the application.

#include <QString>

namespace channels::store {

QString settingsFile();     // <config>/<app>/settings.ini
QString favouritesFile();   // <data>/<app>/favourites.json
QString historyFile();      // <data>/<app>/history.json
QString guideChoicesFile(); // <data>/<app>/guide-choices.json
QString listCacheFolder();  // <cache>/<app>/lists
QString guideCacheFolder(); // <cache>/<app>/guides
QString artCacheFolder();   // <cache>/<app>/art: channel logos as files for the desktop's media panel

} // namespace channels::store
