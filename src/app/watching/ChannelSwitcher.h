#pragma once
// Changing channels as on a television: the next and the previous one, a typed number, back to
// the one before. Each change selects the channel in the list as a click would (its group
// opened, the list scrolled to it) and plays it; each channel that starts, however it was
// chosen, is shown over the video with its number and programmes.

#include "channels/model/ChannelModel.h"
#include "channels/watching/ChannelNumbers.h"
#include "channels/watching/ChannelSteps.h"
#include "channels/watching/NumberEntry.h"
#include "channels/xmltv/XmltvSchedule.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <optional>

namespace app {

class MainWindow;
class OnScreenInfo;

class ChannelSwitcher : public QObject {
    Q_OBJECT
public:
    ChannelSwitcher(MainWindow& window, OnScreenInfo& info);

    // +1 the next channel, -1 the previous (see channels/watching/ChannelSteps.h).
    void step(int direction);
    // The channel played before the one playing.
    void back();
    // A digit typed: shown at once, the channel played 1.5 s after the last digit.
    void typeDigit(int digit);
    bool enteringNumber() const { return entry_.active(); }
    void commitNumber();   // Enter
    void cancelNumber();   // Escape
    // The channel playing over the video again (I).
    void showInfo();

    // The channel playing: its row now (0 when none plays or it left the list).
    int32_t playingHandle() const;
    // What is known of the channel playing, for the desktop's media controls.
    struct Now {
        QString name;
        QString programme;   // on air, empty when the guide has none
        QImage logo;
        int number = 0;
    };
    std::optional<Now> now() const { return now_; }
    // A channel's number (tvg-chno, else its place in the source's list); 0 when none.
    int numberOf(int32_t handle);
    // Plays the row as a person choosing it in the list would.
    void play(int32_t handle);

signals:
    void nowChanged();
    // A number began to be typed (true), or was taken or given up (false).
    void enteringNumberChanged(bool entering);
    // A channel starts (nowChanged comes too, and again when its programme is known).
    void started();

private:
    // A channel played: its row then, and what finds it again after the list is laid out anew.
    struct Played {
        int32_t handle = 0;
        QString key, name;
        channels::ChannelRing ring = channels::ChannelRing::Source;
    };
    std::optional<Played> playedOf(int32_t handle) const;
    int32_t find(const Played& played) const;
    const channels::ChannelModel& model() const;
    void channelPlayed(int32_t handle);
    void showChannel(int32_t handle, bool requestGuide);
    void numberDue();

    MainWindow& window_;
    OnScreenInfo& info_;
    std::optional<Played> playing_, before_;
    std::optional<Now> now_;
    QElapsedTimer clock_;
    channels::NumberEntry entry_;
    QTimer entryTimer_;
    quint64 guideTicket_ = 0;
};

} // namespace app
