#include "channels/store/JsonFile.h"

#include "platform/Logging.h"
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

QJsonObject JsonFile::readUnlocked(bool* unreadable) const
{
    QFile file(path_);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        if (unreadable)
            *unreadable = true;
        // Unreadable but perhaps fine (permissions): leave it for the person, start empty.
        qCWarning(platform::lcFiles).noquote() << path_ << "cannot be read:" << file.errorString();
        report(ReadProblem::Kind::Unreadable);
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    const QString damage = parsed.error != QJsonParseError::NoError ? parsed.errorString()
                           : !document.isObject()                  ? QStringLiteral("not a JSON object")
                                                                   : QString();
    if (damage.isEmpty())
        return document.object();
    const QString aside = platform::setFileAside(path_, damage);
    report(aside.isEmpty() ? ReadProblem::Kind::Damaged : ReadProblem::Kind::SetAside, aside);
    return {};
}

void JsonFile::report(ReadProblem::Kind kind, const QString& setAsideAs) const
{
    if (problems_)
        problems_({kind, path_, setAsideAs});
}

bool JsonFile::update(const std::function<void(QJsonObject&)>& change, QString* error)
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法建立文件夹 %1").arg(folder);
        return false;
    }
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs)) {
        qCWarning(platform::lcFiles).noquote() << path_ << "cannot be locked, error" << int(lock.error());
        if (error)
            *error = lock.error() == QLockFile::LockFailedError
                         ? QStringLiteral("%1 正由另一个窗口写入").arg(path_)
                         : QStringLiteral("无法写入文件夹 %1").arg(folder);
        return false;
    }
    // A file there that cannot be read is the person's, whole perhaps: never written over.
    bool unreadable = false;
    QJsonObject object = readUnlocked(&unreadable);
    if (unreadable) {
        if (error)
            *error = QStringLiteral("无法读取 %1").arg(path_);
        return false;
    }
    change(object);
    // The reason in English goes to the journal (writeFileWhole logs it); the person gets words.
    if (platform::writeFileWhole(path_, QJsonDocument(object).toJson(QJsonDocument::Indented)))
        return true;
    if (error)
        *error = QStringLiteral("无法写入 %1").arg(path_);
    return false;
}

} // namespace channels::store
