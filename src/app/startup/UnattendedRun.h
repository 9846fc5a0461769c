#pragma once
// The command line's unattended modes: once the start-up load (and the search, when one is
// asked for) has finished, export the list, print a guide tip or save a screenshot, and end the
// program. While one of these runs, message boxes are answered without a user (a retry prompt
// with No) and reported on standard error.

#include "app/startup/CommandLine.h"

namespace channels {
struct AppState;
class ChannelService;
}

namespace app {

class MainWindow;

// Call before the window is first shown (before the start-up load starts). False when the
// options ask for nothing beyond the window; the program then runs as usual. The program's exit
// status is 0 when the mode's work is done, 1 when a list load read no group line or the
// output could not be written.
bool startUnattendedRun(const Options& options, MainWindow& window, channels::ChannelService& service,
                        channels::AppState& state);

} // namespace app
