#pragma once
// A JSON object kept in one file that two running windows may change at the same time. Every
// write reads the file afresh, applies the changes to it and writes the whole file back under a
// lock, so neither window loses the other's change; a file that is not a JSON object is set aside
// (and logged) instead of being overwritten, and reads as empty.
//
// A change is made in memory at once and written behind, on a worker of the file's own, never
// on the caller's thread: the changes that come while one write runs go out together in the
// next, and the destructor (or flush) waits for what is still to be written.

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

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
    ~JsonFile();   // waits for the writes still to come
    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    const QString& path() const { return path_; }
    // Called on the reading thread whenever a read meets a problem (every time, for a file that
    // stays unreadable): the owner decides how often to say it.
    void setProblemHandler(ReadProblemHandler handler) { problems_ = std::move(handler); }

    // The object in the file with the changes still being written; empty when there is none or
    // it was damaged. The file is read once, then kept in memory.
    QJsonObject read() const;

    // Applies change to the object in memory now and writes it behind. change runs again on the
    // worker, on the file as it then is, so it should say what the object becomes (put this
    // first) rather than flip a state. False at once, changing nothing, when the file is there
    // but cannot be read; a write that fails later goes to the write problem handler.
    bool updateLater(std::function<void(QJsonObject&)> change, QString* error = nullptr);
    // Called on the worker, with words for the person, when a write behind fails: that change
    // stays in memory and goes out with the next.
    void setWriteProblemHandler(std::function<void(const QString& error)> handler);
    // Waits until every change made so far is written (or has failed).
    void flush();

private:
    QJsonObject readUnlocked(bool* unreadable = nullptr) const;
    bool writeFile(const std::function<void(QJsonObject&)>& change, QJsonObject* written, QString* error);
    void writeBehind();
    void report(ReadProblem::Kind kind, const QString& setAsideAs = {}) const;

    QString path_;
    ReadProblemHandler problems_;
    struct Behind;   // what the writes behind share with the worker
    std::unique_ptr<Behind> behind_;
};

} // namespace channels::store
