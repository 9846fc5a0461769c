#pragma once
// A JSON object kept in one file that two running windows may change at the same time. Every
// change reads the file afresh, applies itself and writes the whole file back under a lock, so
// neither window loses the other's change; a file that is not a JSON object is set aside (and
// logged) instead of being overwritten, and reads as empty.

#include <QJsonObject>
#include <QString>

#include <functional>

namespace channels::store {

// What kept a read from finding the file's object: the person is told, since what they kept
// (their favourites, what they watched) is missing from the window until it is mended.
struct ReadProblem {
    enum class Kind { Unreadable, SetAside, Damaged };   // Damaged: not ours, and could not be moved
    Kind kind;
    QString path;
    QString setAsideAs;   // SetAside: the name the damaged file now has
};
using ReadProblemHandler = std::function<void(const ReadProblem&)>;

class JsonFile {
public:
    explicit JsonFile(QString path);

    const QString& path() const { return path_; }
    // Called on the reading thread whenever a read meets a problem (every time, for a file that
    // stays unreadable): the owner decides how often to say it.
    void setProblemHandler(ReadProblemHandler handler) { problems_ = std::move(handler); }

    // The object in the file; empty when there is none or it was damaged.
    QJsonObject read() const;

    // Reads, lets change edit the object, writes it back, all under the lock. False (with the
    // reason, in words for the person) when the lock could not be had or the file not written:
    // the file is then unchanged.
    bool update(const std::function<void(QJsonObject&)>& change, QString* error = nullptr);

private:
    QJsonObject readUnlocked(bool* unreadable = nullptr) const;
    void report(ReadProblem::Kind kind, const QString& setAsideAs = {}) const;

    QString path_;
    ReadProblemHandler problems_;
};

} // namespace channels::store
