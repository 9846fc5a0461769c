#include "platform/files/SafeFile.h"

#include "platform/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        qCWarning(lcFiles).noquote() << "cannot write" << path << "-" << why;
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make the folder %1").arg(folder));
    // QSaveFile writes through a link to its target: a link where the file should be (planted,
    // or left by a tool) is replaced by the file, so that nothing else is ever overwritten.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return fail(QStringLiteral("cannot replace the link %1").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QString setFileAside(const QString& path, const QString& why)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, aside)) {
        qCWarning(lcFiles).noquote() << path << "cannot be read (" + why + ") nor set aside; it is left as it is";
        return {};
    }
    qCWarning(lcFiles).noquote() << path << "cannot be read (" + why + "); kept as" << aside;
    return aside;
}

} // namespace platform
