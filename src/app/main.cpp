// chengyu-tv: the network-TV player. The command line is read before any window system is
// touched, so --help and bad arguments work without a display.
#include "app/AppInfo.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/UnattendedRun.h"
#include "platform/web/BrowserView.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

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

    app::Application application({
        .serviceBase = options.serviceBase,
        .guideBase = options.guideBase,
        .playlistSource = options.playlist,
        .guideSource = options.epg,
    });
    return application.run([&options](app::MainWindow& window, channels::ChannelService& service,
                                      channels::AppState& state) {
        app::startUnattendedRun(options, window, service, state);
    });
}
