#include "channels/store/JsonFile.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLockFile>

namespace channels::store {

namespace {

// Long enough for another window's write of a few kilobytes on a slow disk; short enough that a
// click never feels stuck behind a window that hangs.
constexpr int lockWaitMs = 2000;

} // namespace

JsonFile::JsonFile(QString path) : path_(std::move(path)) {}

QJsonObject JsonFile::read() const
{
    // Reading needs no lock: writes replace the file whole, so a reader sees the old or the new.
    return readUnlocked();
}

QJsonObject JsonFile::readUnlocked() const
{
    QFile file(path_);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable but perhaps fine (permissions): leave it for the person, start empty.
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    if (parsed.error != QJsonParseError::NoError) {
        platform::setFileAside(path_, parsed.errorString());
        return {};
    }
    if (!document.isObject()) {
        platform::setFileAside(path_, QStringLiteral("not a JSON object"));
        return {};
    }
    return document.object();
}

bool JsonFile::update(const std::function<void(QJsonObject&)>& change, QString* error)
{
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot make the folder of %1").arg(path_);
        return false;
    }
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs)) {
        if (error)
            *error = lock.error() == QLockFile::LockFailedError
                         ? QStringLiteral("%1 is being written by another window").arg(path_)
                         : QStringLiteral("cannot lock %1").arg(path_);
        return false;
    }
    QJsonObject object = readUnlocked();
    change(object);
    return platform::writeFileWhole(path_, QJsonDocument(object).toJson(QJsonDocument::Indented), error);
}

} // namespace channels::store
