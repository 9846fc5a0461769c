#pragma once
// What the channel service asks of the window's controls: the status line, the list's buttons and
// host, the search box, the player and banner pages, the guide tip, a message. The window gives it
// over its widgets (controls/ControlsWindow.h); the service and its parts see no widget, and never
// read their state back from a control: the tags below are written for the window, not asked.

#include "platform/web/StreamHeaders.h"
#include "platform/web/StreamState.h"
#include "platform/windows/MessageBox.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

namespace channels {

class ChannelWindow {
public:
    virtual ~ChannelWindow() = default;

    virtual void showStatus(const QString& words) = 0;   // outside text: never taken as markup

    // The list button, the search button and the list host take input, or (false) not while a
    // load runs; meanwhile the search box takes the focus only from a click.
    virtual void setLoadControlsEnabled(bool enabled) = 0;
    // A load has ended: the keyboard goes back to the list, unless it is in the search box and
    // either keepSearchBox or the person went there during the load.
    virtual void returnFocusToList(bool keepSearchBox, bool boxChosenDuringLoad) = 0;
    virtual void setSearchFlag(bool searching) = 0;           // the search button's tag
    virtual void setGroupSentinel(const QString& name) = 0;   // the list host's tag

    // What the search box holds, its hint included; nothing when the window has no box.
    virtual std::optional<QString> searchText() const = 0;
    virtual void setSearchText(const QString& text) = 0;

    // Modal, over the window.
    virtual platform::MessageAnswer showMessage(const platform::MessageRequest& request) = 0;

    // The player page: a stream through the relay, or a page of the service's.
    virtual void playStream(const QString& address, const QString& name, const platform::StreamHeaders& headers) = 0;
    // A programme from the channel's archive: it ends rather than being made again, and can be
    // held in place and moved by seconds.
    virtual void playArchive(const QString& address, const QString& name, const platform::StreamHeaders& headers) = 0;
    virtual void pauseStream(bool paused) = 0;
    virtual void seekStream(int seconds) = 0;
    virtual void openInPlayer(const QString& address) = 0;
    virtual void stopStream() = 0;
    virtual void preparePlayer() = 0;   // loads the player page ahead of the first channel
    // What the player's stream does, as it reports it.
    virtual void onStreamState(std::function<void(const platform::StreamState&)> listener) = 0;

    // Shows the service's page in the banner, unless its first page is on screen already.
    virtual void showBannerOnce(const QString& address) = 0;

    // The guide tip at `at` (screen coordinates), else at the pointer.
    virtual void showTip(std::optional<QPoint> at, const QString& html) = 0;
    virtual void hideTip() = 0;
};

} // namespace channels
