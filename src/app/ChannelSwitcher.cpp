/*
 * Turns stepping, going back and typed numbers into the handle of a list row, then plays that row.
 * Each of these ends in play(), which only asks the service; the service's channelPlayed signal is
 * what moves the remembered current and previous channel on and puts up the channel card.
 * Remembered channels are looked up again in the list at each use, because a handle need not
 * outlive a new layout. The channel numbers are worked out on demand and dropped whenever the list
 * is laid out anew.
 */
#include "app/ChannelSwitcher.h"

#include "app/MainWindow.h"
#include "app/OnScreenInfo.h"
#include "channels/KeptView.h"
#include "channels/PinnedGroups.h"
#include "grouplist/GroupListBox.h"

#include <QDateTime>

namespace app {

using channels::ChannelRing;

namespace {

// A group is told by its displayed name alone; any name other than the two special ones counts as
// the source's.
ChannelRing ringOfGroup(const QString& name)
{
    if (name == channels::favouritesGroupName)
        return ChannelRing::Favourites;
    if (name == channels::recentGroupName)
        return ChannelRing::Recent;
    return ChannelRing::Source;
}

} // namespace

ChannelSwitcher::ChannelSwitcher(MainWindow& window, OnScreenInfo& info)
    : QObject(&window), window_(window), info_(info), entry_([this] { return clock_.elapsed(); })
{
    // entry_ reads this clock through the callback given above, so it has to run before the first
    // digit.
    clock_.start();
    entryTimer_.setSingleShot(true);
    connect(&entryTimer_, &QTimer::timeout, this, &ChannelSwitcher::numberDue);
    channels::ChannelService& service = window_.service();
    connect(&service, &channels::ChannelService::channelPlayed, this, &ChannelSwitcher::channelPlayed);
    // Numbers are places in the list: a new layout numbers anew.
    const auto laidOutAgain = [this] {
        numbers_.reset();
        keys_.clear();
    };
    connect(&service, &channels::ChannelService::listLoadFinished, this, laidOutAgain);
    connect(&service, &channels::ChannelService::listShownEarly, this, laidOutAgain);
}

// Built on first use after a layout. The reference dies with the next layout, so don't keep it.
const channels::ChannelNumbers& ChannelSwitcher::numbers()
{
    if (!numbers_)
        numbers_.emplace(channels::listedChannels(window_.state().channelList, window_.service(), &keys_).numbered);
    return *numbers_;
}

// Copies what identifies the channel besides its handle, so that find() can recognise it later;
// empty if the handle has no row.
std::optional<ChannelSwitcher::Played> ChannelSwitcher::playedOf(int32_t handle) const
{
    const grouplist::GroupListBox& list = window_.state().channelList;
    grouplist::ItemInfo item;
    if (!list.getItemInfo(handle, item))
        return std::nullopt;
    return Played{handle, item.number, item.name, item.remark, ringOfGroup(list.getGroupName(item.groupHandle))};
}

int32_t ChannelSwitcher::find(const Played& played, const std::vector<channels::RingRow>& rows) const
{
    // The same row while the list stands; after a new layout the same channel in the same ring,
    // else in the source's list.
    const grouplist::GroupListBox& list = window_.state().channelList;
    const auto same = [&](int32_t handle) {
        grouplist::ItemInfo item;
        return list.getItemInfo(handle, item) && item.number == played.number && item.name == played.name
            && item.remark == played.remark;
    };
    // The handle is trusted only if its row still carries the same number, name and remark. A
    // channel played from the favourites and since removed there is found in the source's rows
    // instead; 0 means it is gone.
    if (same(played.handle))
        return played.handle;
    for (ChannelRing ring : {played.ring, ChannelRing::Source})
        for (const channels::RingRow& row : rows)
            if (row.ring == ring && same(row.handle))
                return row.handle;
    return 0;
}

int32_t ChannelSwitcher::playingHandle() const
{
    if (!playing_)
        return 0;
    return find(*playing_, channels::listedChannels(window_.state().channelList, window_.service(), &keys_).rows);
}

void ChannelSwitcher::step(int direction)
{
    grouplist::GroupListBox& list = window_.state().channelList;
    const channels::ListedChannels listed = channels::listedChannels(list, window_.service(), &keys_);
    if (listed.rows.empty())
        return;
    // Stays empty when nothing has played or the channel left the list; stepChannel then picks the
    // row without a starting point.
    std::optional<size_t> from;
    if (playing_) {
        int32_t at = find(*playing_, listed.rows);
        // 最近观看 is no order to step in: from the same channel in the source's list.
        if (at && playing_->ring == ChannelRing::Recent)
            at = channels::sourceRowOf(list, listed.rows, at);
        for (size_t i = 0; at && i < listed.rows.size(); ++i)
            if (listed.rows[i].handle == at)
                from = i;
    }
    const int32_t next = channels::stepChannel(listed.rows, from, direction);
    // Landing on the row already playing, as a step may where there is no other, must not start it
    // again.
    if (next > 0 && (!from || next != listed.rows[*from].handle))
        play(next);
}

// Calling this twice returns to where it began: after A then B it plays A, and channelPlayed then
// makes B the previous channel.
void ChannelSwitcher::back()
{
    if (!before_)
        return;
    const int32_t handle = find(*before_, channels::listedChannels(window_.state().channelList, window_.service(), &keys_).rows);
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
    if (numbers().isEmpty())
        return;
    const QString digits = entry_.type(digit);
    info_.showCorner(digits + u'-', 0);
    // The time left is clamped because a timer can't take a negative interval; at 0 it fires on
    // the next turn of the event loop.
    entryTimer_.start(int(qMax<qint64>(0, entry_.remainingMs())));
}

void ChannelSwitcher::commitNumber()
{
    // Stopped first, so a number confirmed early isn't committed again by the timer.
    entryTimer_.stop();
    const std::optional<int> number = entry_.commit();
    if (!number)
        return;
    const int32_t handle = numbers().find(*number);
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
}

void ChannelSwitcher::numberDue()
{
    // Qt's default coarse timers may fire up to 5% early, so the entry's own clock decides: with
    // 40 ms left, the timer is set for those 40 ms.
    if (entry_.remainingMs() > 0) {
        entryTimer_.start(int(entry_.remainingMs()));
        return;
    }
    commitNumber();
}

int ChannelSwitcher::numberOf(int32_t handle)
{
    const channels::ChannelNumbers& all = numbers();
    if (const int number = all.numberOf(handle))
        return number;
    // A row of 我的收藏 or 最近观看 carries the number of the channel it stands for.
    grouplist::ItemInfo item;
    return window_.state().channelList.getItemInfo(handle, item) ? all.numberOfKey(channels::channelKey(item)) : 0;
}

void ChannelSwitcher::channelPlayed(int32_t handle)
{
    const std::optional<Played> played = playedOf(handle);
    if (!played)
        return;
    const bool sameChannel = playing_ && playing_->number == played->number && playing_->name == played->name
        && playing_->remark == played->remark;
    // Must come before playing_ is overwritten. Replaying the same channel, even from another
    // group, keeps the previous one: after A, B, B, going back still gives A.
    if (playing_ && !sameChannel)
        before_ = playing_;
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

// The card's name comes from playing_, not from the handle, so playing_ must already describe this
// row. Name, number and logo show at once; programmes follow when the guide answers.
void ChannelSwitcher::showChannel(int32_t handle, bool requestGuide)
{
    channels::ChannelService& service = window_.service();
    OnScreenInfo::Channel card;
    card.number = numberOf(handle);
    card.name = playing_ ? playing_->name : QString();
    card.logo = service.channelLogo(handle);
    card.guideLoading = true;
    info_.showChannel(card);
    now_ = Now{card.name, {}, card.logo, card.number};
    emit nowChanged();
    if (!requestGuide)
        return;
    // Each request outdates those before it: if A asked with ticket 1 and B with 2, A's late
    // answer finds 2 and is dropped.
    const quint64 ticket = ++guideTicket_;
    service.requestProgrammes(handle, this, [this, ticket, name = card.name](const channels::ChannelService::Programmes& found) {
        if (ticket != guideTicket_)
            return;   // a later channel asked since
        if (found.stillLoading && found.programmes.empty())
            return;   // the card keeps saying the guide is on its way
        const channels::OnAirAndNext current =
            channels::onAirAndNext(found.programmes, QDateTime::currentSecsSinceEpoch());
        info_.setProgrammes(name, current.onAir, current.next);
        if (now_ && now_->name == name) {
            now_->programme = current.onAir ? current.onAir->title : QString();
            emit nowChanged();
        }
    });
}

} // namespace app
