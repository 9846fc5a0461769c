#include "app/watching/Sound.h"

#include "app/watching/OnScreenInfo.h"
#include "channels/store/Settings.h"
#include "platform/web/BrowserView.h"

#include <QtMath>
#include <algorithm>

namespace app {

namespace {

// A wheel turned or a key held writes the file once it rests.
constexpr int saveDelayMs = 500;

} // namespace

Sound::Sound(platform::BrowserView& player, OnScreenInfo& info, QObject* parent)
    : QObject(parent), player_(player), info_(info)
{
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(saveDelayMs);
    connect(&saveTimer_, &QTimer::timeout, this, &Sound::save);
    connect(&player_, &platform::BrowserView::soundChanged, this, &Sound::onPlayerSound);
}

Sound::~Sound()
{
    if (saveTimer_.isActive())
        save();
}

int Sound::level() const
{
    return qRound(player_.volume() * 100);
}

bool Sound::muted() const
{
    return player_.isMuted();
}

void Sound::change(int delta)
{
    // The step lands on the step's grid, so that a level from elsewhere (73) goes 75, 80 …
    const int step = std::max(1, std::abs(delta));
    const int from = level();
    int to = delta > 0 ? (from / step + 1) * step : ((from + step - 1) / step - 1) * step;
    to = std::clamp(to, 0, 100);
    player_.setMuted(false);
    if (to == from)
        info_.showLevel(to, false);   // at the end already: it says so all the same
    else
        setLevel(to);
}

void Sound::setLevel(int level)
{
    player_.setVolume(std::clamp(level, 0, 100) / 100.0);
}

void Sound::toggleMute()
{
    player_.setMuted(!player_.isMuted());
}

void Sound::keepIn(channels::store::Settings& settings)
{
    quiet_ = true;
    setLevel(settings.volume());
    player_.setMuted(settings.muted());
    quiet_ = false;
    settings_ = &settings;
}

void Sound::onPlayerSound()
{
    if (quiet_)
        return;
    heardLevel_ = level();
    heardMuted_ = muted();
    info_.showLevel(heardLevel_, heardMuted_);
    if (settings_)
        saveTimer_.start();
    emit changed();
}

void Sound::save()
{
    saveTimer_.stop();
    if (!settings_)
        return;
    settings_->setVolume(heardLevel_);
    settings_->setMuted(heardMuted_);
    settings_->save();
}

} // namespace app
