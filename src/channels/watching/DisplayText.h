#pragma once
// Outside text (a channel's name, a group's, a programme's title) as the screen shows it: one
// line, at most displayLimit characters, cut with "…". The data keeps the whole text; a playlist
// may hold names of any length, and laying out a name of a hundred thousand characters is no
// use to anyone and costs seconds. Pure.

#include <QString>

namespace channels {

inline constexpr qsizetype displayLimit = 256;

QString displayText(const QString& text);
// The same cut, with the text's own characters kept (for text whose line breaks are markup's
// white space, such as a guide line going into a tip's HTML).
QString cappedText(const QString& text);

} // namespace channels
