#pragma once
// The channel service's window (ChannelWindow.h) over the main window's widgets: the one place
// where the channels' code touches them. Each call does nothing when its control is gone.

#include "channels/ChannelWindow.h"
#include "channels/controls/ChannelControls.h"

#include <QObject>

namespace channels {

class ControlsWindow final : public ChannelWindow {
public:
    explicit ControlsWindow(ChannelControls controls);
    ~ControlsWindow() override;

    void showStatus(const QString& words) override;
    void setLoadControlsEnabled(bool enabled) override;
    void returnFocusToList(bool keepSearchBox, bool boxChosenDuringLoad) override;
    void setSearchFlag(bool searching) override;
    void setGroupSentinel(const QString& name) override;
    std::optional<QString> searchText() const override;
    void setSearchText(const QString& text) override;
    platform::MessageAnswer showMessage(const platform::MessageRequest& request) override;
    void playStream(const QString& address, const QString& name, const platform::StreamHeaders& headers) override;
    void playArchive(const QString& address, const QString& name, const platform::StreamHeaders& headers) override;
    void pauseStream(bool paused) override;
    void seekStream(int seconds) override;
    void openInPlayer(const QString& address) override;
    void stopStream() override;
    void preparePlayer() override;
    void onStreamState(std::function<void(const platform::StreamState&)> listener) override;
    void showBannerOnce(const QString& address) override;
    void showTip(std::optional<QPoint> at, const QString& html) override;
    void hideTip() override;

private:
    QWidget* dialogParent() const;
    bool bannerShown() const;

    ChannelControls controls_;
    QObject context_;   // the player's reports reach the listener while this adapter lives
};

} // namespace channels
