#pragma once
// The guide tip's body for a playlist channel, in the form the service's guide gives it: the
// programme on air and the next one, each as a line "HH:MM title" in local time.

#include "channels/playlist/M3uPlaylist.h"
#include "channels/xmltv/XmltvGuide.h"
#include "channels/xmltv/XmltvSchedule.h"

#include <QString>
#include <QTimeZone>

namespace channels {

// A playlist channel as its guide knows it: by its tvg-id, then by its tvg-name where it has one,
// then by its name.
GuideChannel guideChannelOf(const PlaylistChannel& channel);

// The programmes with their times moved on by seconds (a channel's tvg-shift).
OnAirAndNext shiftedProgrammes(OnAirAndNext programmes, qint64 seconds);

// The body while the playlist's guide is still being read.
extern const QString guideLoadingBody;

// noGuideBody when there is neither a programme on air nor one to come; else
// "\r\n正在播放：\nHH:MM title\r\n\r\n即将播放：\nHH:MM title" with an empty line for a missing one.
// Titles are cut for display (DisplayText.h) and HTML-escaped.
QString playlistGuideTipBody(const OnAirAndNext& programmes, const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace channels
