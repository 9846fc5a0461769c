#pragma once
// The life of the process: the state that exists before the window, the window and its event
// loop, and the shutdown that follows the loop.

#include <QString>
#include <functional>
#include <memory>

namespace channels {
struct AppState;
class ChannelService;
}

namespace app {

class MainWindow;

struct StartSettings {
    QString serviceBase;     // absolute, ends in "/"
    QString guideBase;       // absolute, ends in "/"
    QString playlistSource{};  // an M3U playlist (address or file) instead of the service's list
    QString guideSource{};     // its XMLTV guide (address or file), before those the playlist names
    int guideShiftHours = 0;   // how many hours that guide is off
};

// The program's start, once its window is made: the addresses and sources into the state, the
// window shown (its created handler makes the channel list), the player on the service's start
// page, the first channel-list load.
void startUp(MainWindow& window, channels::AppState& state, const StartSettings& settings);

class Application {
public:
    // Runs between creating the window and showing it: the place to wire things to the window
    // and its service before the first channel-list load starts.
    using BeforeShow = std::function<void(MainWindow&, channels::ChannelService&, channels::AppState&)>;

    explicit Application(StartSettings settings);
    ~Application();                               // shuts down if run() did not
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Start-up, the event loop, shutdown. Needs a QApplication. Returns the loop's exit code.
    int run(const BeforeShow& beforeShow = {});

    // Stops every worker of the service first, so that none touches what is released next: the
    // window (with the list window inside it), the application state, the list control's
    // tables. Runs once; later calls do nothing.
    void runShutdown();
    bool hasShutDown() const { return shutDown_; }

    MainWindow* window() const { return window_.get(); }
    channels::AppState* state() const { return state_.get(); }

private:
    StartSettings settings_;
    std::unique_ptr<channels::AppState> state_;
    std::unique_ptr<MainWindow> window_;
    bool shutDown_ = false;
};

} // namespace app
