/*
 * Loads Qt's own Chinese texts from the Qt installation and installs them in the running
 * application, returning false when there is no application or no catalogue.
 */
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace platform {

Q_LOGGING_CATEGORY(lcTranslations, "tv.platform", QtWarningMsg)

bool installQtTranslations()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Parented to the application, which frees it at its end; a translator that fails to load is
    // deleted below.
    auto* translator = new QTranslator(app);
    // "qt_zh_CN" is a catalogue that pulls in qtbase and the other modules' files.
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qCWarning(lcTranslations) << "Qt's Chinese translations are not installed in"
                                  << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace platform
