#include "app/Application.h"

#include "app/MainWindow.h"
#include "app/QuitSignals.h"
#include "channels/AppState.h"
#include "grouplist/ControlState.h"
#include "grouplist/Flashing.h"

#include <QApplication>

namespace app {

QString builtInServiceBase() { return QStringLiteral(TV_SERVICE_BASE); }
QString builtInGuideBase() { return QStringLiteral(TV_GUIDE_BASE); }

Application::Application(StartSettings settings) : settings_(std::move(settings)) {}

Application::~Application()
{
    runShutdown();
}

int Application::run(const BeforeShow& beforeShow)
{
    // The list object (no window yet) and the current item record, empty.
    state_ = std::make_unique<channels::AppState>();
    // The list control's process-wide tables exist, empty, before any control does.
    grouplist::controlTable();
    grouplist::flashList();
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
    window_.reset();
    state_.reset();
    grouplist::releaseControlTables();
}

} // namespace app
