#pragma once
// The addresses of DIYP guide servers: servers that answer for one channel and one day at a time
// (`?ch=CCTV1&date=2026-12-14`), named in Chinese playlists beside or instead of XMLTV guides.
// Pure: QtCore only.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace channels {

// A guide address written as a DIYP template: it holds `{name}` (the channel's name) and/or
// `{date}` (the day, YYYY-MM-DD). Such an address is never an XMLTV file.
bool isDiypAddress(const QString& address);

// The DIYP guide of a playlist source: the person's own guide when it is a DIYP template (and
// none when the person named another guide), else the first of the playlist's own guide
// addresses that is one. Empty when there is none.
QString diypGuideOf(const QString& personGuide, const QStringList& playlistGuides);
// A playlist's guide address resolved against where the playlist was read, its placeholders kept
// as written (QUrl alone would percent-encode their braces).
QString resolvedDiypAddress(const QString& address, const QUrl& playlist);
// The guide addresses that are XMLTV files: every one that is no DIYP template.
QStringList xmltvGuideAddresses(const QStringList& addresses);

// The address that asks the server for one channel on one day. A template has its placeholders
// filled, the name percent-encoded as a query value; an address without them gets `ch=` and
// `date=` in its query, in place of any it had, beside the parameters it keeps.
QString diypRequestAddress(const QString& address, const QString& channelName, QDate day);

} // namespace channels
