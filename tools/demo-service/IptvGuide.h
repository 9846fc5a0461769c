#pragma once
// The XMLTV programme guide of the demo playlist's channels, made for the moment it is asked
// for: from the start of the day before to the end of the day after tomorrow (local time), a
// programme every 30 to 60 minutes, some of them running across midnight. The same day always
// gives the same programmes.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace demo {

// The guide as UTF-8 XML; baseUrl (ending in "/") addresses the channels' logos.
QByteArray iptvGuideXml(const QDateTime& now, const QString& baseUrl);

// An XMLTV time: "20240501193000 +0800", in the local offset at that moment.
QString xmltvTime(const QDateTime& time);

} // namespace demo
