/*
 * Arbitrates between load, playback, guide and notice messages competing for one line of text. The
 * callers' methods test the kind now shown and whether a channel started during the running load,
 * and those that may speak go through show(), which alone changes the text and emits changed().
 */
#include "channels/playback/StatusLine.h"

#include <utility>

namespace channels {

StatusLine::StatusLine(QObject* parent) : QObject(parent) {}

void StatusLine::show(Kind kind, const QString& words)
{
    // Set even when the words are the same, because later messages are let through or dropped by
    // kind.
    kind_ = kind;
    if (words == text_)
        return;
    text_ = words;
    emit changed(text_);
}

void StatusLine::loadStarted(const QString& words)
{
    loadRunning_ = true;
    playedDuringLoad_ = false;
    loadWords_ = words;
    show(Kind::Load, words);
}

void StatusLine::loadProgress(const QString& words)
{
    loadWords_ = words;
    if (!playedDuringLoad_)
        show(Kind::Load, words);
}

void StatusLine::loadFinished(const QString& words)
{
    loadRunning_ = false;
    loadWords_ = words;
    // Reads and clears the flag in one step, so it cannot silence a later load.
    if (!std::exchange(playedDuringLoad_, false))
        show(Kind::Load, words);
}

void StatusLine::playStarted(const QString& words)
{
    if (loadRunning_)
        playedDuringLoad_ = true;
    show(Kind::Playback, words);
}

void StatusLine::playChanged(const QString& words)
{
    // The person asked for a list after this channel: its words stand until the list is there.
    if (kind_ == Kind::Load && loadRunning_ && !playedDuringLoad_)
        return;
    show(Kind::Playback, words);
}

void StatusLine::guideProgress(const QString& words)
{
    if (kind_ == Kind::Load || kind_ == Kind::GuideProgress)
        show(Kind::GuideProgress, words);
}

void StatusLine::guideEnded()
{
    // If playback or a notice has replaced the progress meanwhile, it stays.
    if (kind_ == Kind::GuideProgress)
        show(Kind::Load, loadWords_);
}

void StatusLine::notice(const QString& words)
{
    show(Kind::Notice, words);
}

} // namespace channels
