/*
 * Moves playback between channels and remembers which one plays and which came before. Steps,
 * typed numbers and going back all end in play(), which selects the row and asks the service to
 * play it but leaves the record alone. The record changes in channelPlayed, on the service's
 * signal, so a channel started some other way is tracked too. showChannel then fills the card and
 * now_, and completes them when the guide answers.
 */
#include "app/watching/ChannelSwitcher.h"

#include "app/window/MainWindow.h"
#include "app/watching/OnScreenInfo.h"
#include "channels/KeptView.h"
#include "channels/playback/PlaybackController.h"
#include "grouplist/GroupListBox.h"

#include <QDateTime>

namespace app {

ChannelSwitcher::ChannelSwitcher(MainWindow& window, OnScreenInfo& info)
    : QObject(&window), window_(window), info_(info), entry_([this] { return clock_.elapsed(); })
{
    // entry_ tells the time through this clock, so it has to run before the first digit is typed.
    clock_.start();
    entryTimer_.setSingleShot(true);
    connect(&entryTimer_, &QTimer::timeout, this, &ChannelSwitcher::numberDue);
    connect(&window_.service(), &channels::ChannelService::channelPlayed, this, &ChannelSwitcher::channelPlayed);
}

const channels::ChannelModel& ChannelSwitcher::model() const
{
    return window_.service().channelModel();
}

std::optional<ChannelSwitcher::Played> ChannelSwitcher::playedOf(int32_t handle) const
{
    const channels::ChannelModel::Row* row = model().row(handle);
    grouplist::ItemInfo item;
    if (!row || !window_.state().channelList.getItemInfo(handle, item))
        return std::nullopt;
    return Played{handle, row->key, item.name, row->ring};
}

int32_t ChannelSwitcher::find(const Played& played) const
{
    return model().find(played.handle, played.key, played.ring);
}

int32_t ChannelSwitcher::playingHandle() const
{
    // Looked up afresh at each call, because the stored handle may no longer fit once the list has
    // been laid out anew.
    return playing_ ? find(*playing_) : 0;
}

void ChannelSwitcher::step(int direction)
{
    const int32_t from = playingHandle();
    const int32_t next = model().step(from, direction);
    // With no other channel to go to, the step lands on the one playing (perhaps another row of it),
    // which it leaves as it is, unless a programme of it plays back: the keys go back to live.
    const channels::ChannelModel::Row* row = model().row(next);
    const auto& playing = window_.service().playback().playing();
    const bool watchingBack = playing && playing->catchup;
    if (next > 0 && row && (watchingBack || !(playing_ && row->key == playing_->key)))
        play(next);
}

// Going back twice returns to the start: with B playing after A, this plays A, and channelPlayed
// then makes B the one before.
void ChannelSwitcher::back()
{
    if (!before_)
        return;
    const int32_t handle = find(*before_);
    if (handle > 0)
        play(handle);
}

void ChannelSwitcher::play(int32_t handle)
{
    grouplist::GroupListBox& list = window_.state().channelList;
    grouplist::ItemInfo item;
    if (!list.getItemInfo(handle, item))
        return;
    // A search narrowing the list shows the row already; otherwise its group opens.
    if (!list.showsOnlySomeRows())
        list.expandGroup(item.groupHandle);
    channels::selectAndShow(list, handle);
    window_.service().playChannel(handle, 0, 0);
}

void ChannelSwitcher::typeDigit(int digit)
{
    // An empty list has no number to go to.
    if (model().numbers().isEmpty())
        return;
    const QString digits = entry_.type(digit);
    info_.showCorner(digits + u'-', 0);
    // Starting a running timer restarts it, so each digit puts the deadline off. The clamp keeps a
    // deadline already past from giving a negative interval.
    entryTimer_.start(int(qMax<qint64>(0, entry_.remainingMs())));
    emit enteringNumberChanged(true);
}

void ChannelSwitcher::commitNumber()
{
    // Stopped first, so that after Enter the timeout does not commit a second time.
    entryTimer_.stop();
    const std::optional<int> number = entry_.commit();
    if (!number)
        return;
    emit enteringNumberChanged(false);
    // An unknown number only shows the message; the channel playing goes on.
    const int32_t handle = model().numbers().find(*number);
    if (handle <= 0) {
        info_.showCorner(QStringLiteral("没有这个频道"), OnScreenInfo::messageMs);
        return;
    }
    info_.clearCorner();
    play(handle);
}

void ChannelSwitcher::cancelNumber()
{
    entryTimer_.stop();
    entry_.cancel();
    info_.clearCorner();
    emit enteringNumberChanged(false);
}

void ChannelSwitcher::numberDue()
{
    // A coarse timer may fire up to 5% early: a wait of 1500 ms can end at 1425, and the remaining
    // 75 are then waited out here.
    if (entry_.remainingMs() > 0) {
        entryTimer_.start(int(entry_.remainingMs()));
        return;
    }
    commitNumber();
}

int ChannelSwitcher::numberOf(int32_t handle)
{
    return model().numberOf(handle);
}

void ChannelSwitcher::channelPlayed(int32_t handle)
{
    const std::optional<Played> played = playedOf(handle);
    if (!played)
        return;
    // Compared by key, not by handle: after A then B, playing B again from another row updates
    // playing_ but keeps A as the one before.
    const bool sameChannel = playing_ && playing_->key == played->key;
    if (playing_ && !sameChannel)
        before_ = playing_;
    // Must be set before showChannel, which takes the card's name from playing_.
    playing_ = played;
    showChannel(handle, true);
    emit started();
}

void ChannelSwitcher::showInfo()
{
    const int32_t handle = playingHandle();
    if (handle > 0)
        showChannel(handle, true);
}

void ChannelSwitcher::showChannel(int32_t handle, bool requestGuide)
{
    channels::ChannelService& service = window_.service();
    OnScreenInfo::Channel card;
    card.number = numberOf(handle);
    card.name = playing_ ? playing_->name : QString();
    card.logo = service.channelLogo(handle);
    card.guideLoading = true;
    // A programme played back is what is on, not the guide's programme on air now.
    const auto& playing = service.playback().playing();
    if (playing && playing->handle == handle && playing->catchup) {
        card.catchup = channels::catchupWords(*playing->catchup);
        card.guideLoading = false;
    }
    info_.showChannel(card);
    // The programme is the catch-up's words when one plays back; for a live channel it stays empty
    // until the guide answers.
    now_ = Now{card.name, card.catchup, card.logo, card.number};
    emit nowChanged();
    if (!requestGuide)
        return;
    // Raised before the catch-up return below, so that a guide answer still due for the live
    // programme cannot overwrite the catch-up card.
    const quint64 ticket = ++guideTicket_;   // an answer still coming for an earlier one is dropped
    if (!card.catchup.isEmpty())
        return;
    service.requestProgrammes(handle, this, [this, ticket, name = card.name](const channels::ChannelService::Programmes& found) {
        if (ticket != guideTicket_)
            return;   // a later channel asked since
        if (found.stillLoading && found.programmes.empty())
            return;   // the card keeps saying the guide is on its way
        // Uses the time of the answer, not of the request, so a slow guide still gives the
        // programme on air when it is shown.
        const channels::OnAirAndNext current =
            channels::onAirAndNext(found.programmes, QDateTime::currentSecsSinceEpoch());
        info_.setProgrammes(name, current.onAir, current.next);
        if (now_ && now_->name == name) {
            now_->programme = current.onAir ? current.onAir->title : QString();
            emit nowChanged();
        }
    }, channels::ChannelService::ProgrammeSpan::Now);
}

} // namespace app
