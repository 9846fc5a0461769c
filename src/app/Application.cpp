#include "app/Application.h"

#include "app/MainWindow.h"
#include "app/QuitSignals.h"
#include "channels/AppState.h"

#include <QApplication>

namespace app {

Application::Application(StartSettings settings) : settings_(std::move(settings)) {}

Application::~Application()
{
    runShutdown();
}

int Application::run(const BeforeShow& beforeShow)
{
    // The list object (no window yet) and the current item record, empty.
    state_ = std::make_unique<channels::AppState>();
    state_->playlistSource = settings_.playlistSource;
    state_->guideSource = settings_.guideSource;
    // A request to end from outside (logout, kill, Ctrl+C) leaves the loop like the close
    // button does, so the shutdown below still runs.
    QuitSignals quitSignals;

    window_ = std::make_unique<MainWindow>(*state_, settings_.serviceBase, settings_.guideBase);
    if (beforeShow)
        beforeShow(*window_, window_->service(), *state_);
    window_->show();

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
