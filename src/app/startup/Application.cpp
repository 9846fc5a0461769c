#include "app/startup/Application.h"

#include "app/window/MainWindow.h"
#include "app/desktop/QuitSignals.h"
#include "channels/AppState.h"
#include "channels/Logging.h"
#include "channels/ServiceTexts.h"
#include "platform/web/BrowserView.h"

#include <QApplication>

namespace app {

void startUp(MainWindow& window, channels::AppState& state, const StartSettings& settings)
{
    state.serviceBase = settings.serviceBase;
    state.guideServiceBase = settings.guideBase;
    state.playlistSource = settings.playlistSource;
    state.guideSource = settings.guideSource;
    state.guideShiftHours = settings.guideShiftHours;
    // What a script or a test waits for before it uses the window (tv.channels debug).
    QObject::connect(&window.service(), &channels::ChannelService::listLoadFinished, &window,
                     [] { qCDebug(channels::lcChannels) << "list load finished"; });
    window.show();
    // The service's start page is the service's own; a playlist starts on the welcome panel.
    if (state.playlistSource.isEmpty())
        window.超文本浏览框2->setAddress(state.serviceBase + channels::texts::startPagePath);
    // The loader's first step reaches the UI thread only after this call has returned.
    window.service().startListLoad();
}

Application::Application(StartSettings settings) : settings_(std::move(settings)) {}

Application::~Application()
{
    runShutdown();
}

int Application::run(const BeforeShow& beforeShow)
{
    // The list object (no window yet) and the current item record, empty.
    state_ = std::make_unique<channels::AppState>();
    // A request to end from outside (logout, kill, Ctrl+C) leaves the loop like the close
    // button does, so the shutdown below still runs.
    QuitSignals quitSignals;

    window_ = std::make_unique<MainWindow>(*state_);
    if (beforeShow)
        beforeShow(*window_, window_->service(), *state_);
    startUp(*window_, *state_, settings_);

    const int exitCode = QApplication::exec();
    runShutdown();
    return exitCode;
}

void Application::runShutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    if (window_)
        window_->service().shutdown();
    // The list control's record, document and pictures go with its list window, inside the
    // main window.
    window_.reset();
    state_.reset();
}

} // namespace app
