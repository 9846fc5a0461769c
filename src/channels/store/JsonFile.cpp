#include "channels/store/JsonFile.h"

#include "platform/Logging.h"
#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLockFile>
#include <QThreadPool>

#include <mutex>
#include <optional>
#include <vector>

namespace channels::store {

namespace {

// Long enough for another window's write of a few kilobytes on a slow disk; short enough that a
// click never feels stuck behind a window that hangs.
constexpr int lockWaitMs = 2000;

} // namespace

using Change = std::function<void(QJsonObject&)>;

struct JsonFile::Behind {
    std::mutex mutex;   // the fields below
    std::optional<QJsonObject> memory;   // the file as read, with every change made since
    std::vector<Change> pending;         // made in memory, not yet written
    bool writing = false;
    std::function<void(const QString&)> problems;
    QThreadPool worker;

    Behind() { worker.setMaxThreadCount(1); }
};

JsonFile::JsonFile(QString path) : path_(std::move(path)), behind_(std::make_unique<Behind>()) {}

JsonFile::~JsonFile()
{
    flush();
}

QJsonObject JsonFile::read() const
{
    {
        std::lock_guard lock(behind_->mutex);
        if (behind_->memory)
            return *behind_->memory;
    }
    // Reading needs no lock: writes replace the file whole, so a reader sees the old or the new.
    bool unreadable = false;
    QJsonObject object = readUnlocked(&unreadable);
    std::lock_guard lock(behind_->mutex);
    if (behind_->memory)
        return *behind_->memory;   // a change came meanwhile
    if (!unreadable)
        behind_->memory = object;   // an unreadable file is read again next time
    return object;
}

bool JsonFile::updateLater(Change change, QString* error)
{
    read();   // the object in memory, read once
    std::lock_guard lock(behind_->mutex);
    if (!behind_->memory) {
        if (error)
            *error = QStringLiteral("无法读取 %1").arg(path_);
        return false;
    }
    change(*behind_->memory);
    behind_->pending.push_back(std::move(change));
    if (!behind_->writing) {
        behind_->writing = true;
        behind_->worker.start([this] { writeBehind(); });
    }
    return true;
}

void JsonFile::writeBehind()
{
    Behind& b = *behind_;
    for (;;) {
        std::vector<Change> taken;
        {
            std::lock_guard lock(b.mutex);
            if (b.pending.empty()) {
                b.writing = false;
                return;
            }
            taken.swap(b.pending);
        }
        // The file as it is now, with the changes taken: another window's changes stay.
        QJsonObject written;
        QString failed;
        const bool ok = writeFile([&](QJsonObject& object) {
            for (const Change& c : taken)
                c(object);
        }, &written, &failed);
        std::lock_guard lock(b.mutex);
        if (!ok) {
            // Kept for the next write; the person hears of it once per failed write.
            b.pending.insert(b.pending.begin(), taken.begin(), taken.end());
            b.writing = false;
            if (b.problems)
                b.problems(failed);
            return;
        }
        b.memory = written;
        for (const Change& c : b.pending)
            c(*b.memory);
    }
}

void JsonFile::setWriteProblemHandler(std::function<void(const QString&)> handler)
{
    std::lock_guard lock(behind_->mutex);
    behind_->problems = std::move(handler);
}

void JsonFile::flush()
{
    behind_->worker.waitForDone();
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

bool JsonFile::writeFile(const std::function<void(QJsonObject&)>& change, QJsonObject* written, QString* error)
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
    if (platform::writeFileWhole(path_, QJsonDocument(object).toJson(QJsonDocument::Indented))) {
        *written = object;
        return true;
    }
    if (error)
        *error = QStringLiteral("无法写入 %1").arg(path_);
    return false;
}

} // namespace channels::store
