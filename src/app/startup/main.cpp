// chengyu-tv: the network-TV player. The command line is read before any window system is
// touched, so --help and bad arguments work without a display.
#include "app/startup/AppInfo.h"
#include "app/startup/Application.h"
#include "app/sources/ChannelSources.h"
#include "app/desktop/SingleInstance.h"
#include "channels/store/Settings.h"
#include "channels/store/StorePaths.h"
#include "app/startup/CommandLine.h"
#include "app/desktop/DesktopControls.h"
#include "app/window/MainWindow.h"
#include "app/watching/Sound.h"
#include "app/watching/Watching.h"
#include "app/startup/UnattendedRun.h"
#include "platform/web/BrowserView.h"
#include "platform/windows/Translations.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// In a sanitizer build the leak check runs on the way out of main, once the program has let go
// of its own state and before the libraries unload: the GL driver, unloaded at exit, would
// otherwise leave its own blocks nameless and so beyond any suppression.
int ending(int exitCode)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const app::ParseResult parsed = app::parseCommandLine(arguments);
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", parsed.error.toLocal8Bit().constData());
        return 2;
    }
    const app::Options options = parsed.options.value_or(app::Options{});
    if (options.help) {
        std::fputs(parsed.helpText.toLocal8Bit().constData(), stdout);
        return 0;
    }

    platform::prepareWebEngine();
    QApplication qapp(argc, argv);
    platform::installQtTranslations();
    QApplication::setApplicationName(app::executableName);
    QApplication::setApplicationVersion(app::programVersion);
    // The desktop's icon for the app id (TV_APP_ID, data/): the installed one, an icon theme's
    // own, or else the copy built into the program. Wayland shells take it from the desktop entry
    // of that id.
    QApplication::setDesktopFileName(QStringLiteral(TV_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(TV_APP_ID)));

    // A run that ends by itself (export, guide, screenshot) or that was given its addresses for
    // itself alone is a script's: it meets no running window and remembers nothing.
    const bool unattended = !options.exportList.isEmpty() || !options.printGuide.isEmpty()
        || !options.screenshot.isEmpty();
    channels::store::Settings settings(channels::store::settingsFile());
    const app::ChannelSources::Start start = app::ChannelSources::startSource(options, settings);
    app::SingleInstance instance(channels::store::settingsFile());
    const bool shared = !unattended && start.remembered;
    if (shared && instance.handOver(options.source))
        return ending(0);   // the running window opens it
    if (shared)
        instance.listen();

    app::Application application(app::ChannelSources::startSettings(start.source));
    const int exitCode = application.run([&](app::MainWindow& window, channels::ChannelService& service,
                               channels::AppState& state) {
        auto* sources = new app::ChannelSources(window, settings, start, /*attended=*/!unattended);
        QObject::connect(&instance, &app::SingleInstance::sourceHandedOver, sources,
                         &app::ChannelSources::openHandedOver);
        if (!app::startUnattendedRun(options, window, service, state)) {
            sources->restoreWindowPlace();
            window.watching().sound().keepIn(settings);
            app::joinDesktopSession(window);
        }
    });
    return ending(exitCode);
}
