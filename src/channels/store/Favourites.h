#pragma once
// The channels a person keeps, per source: favourites in the order they were added, and the
// recently watched, newest first. Each lives in a JSON file under the data folder that every
// change reads and writes whole (see JsonFile), so two windows keep each other's changes. Both
// change memory at once and are written behind, never on the caller's thread; a write that fails
// goes to the write problem handler.

#include "channels/store/ChannelRef.h"
#include "channels/store/JsonFile.h"
#include "channels/store/KnownLines.h"

#include <QList>
#include <optional>

namespace channels::store {

class Favourites {
public:
    explicit Favourites(const QString& file);
    void setProblemHandler(ReadProblemHandler handler) { file_.setProblemHandler(std::move(handler)); }

    QList<ChannelRef> of(const QString& sourceKey) const;
    bool contains(const QString& sourceKey, const QString& identity) const;
    // Adds the channel at the end, or removes it when it is there. The channel's state after the
    // change, at once in memory and written behind (see JsonFile::updateLater); nullopt, changing
    // nothing, when the file is there but cannot be read. A write that fails later goes to the
    // write problem handler.
    std::optional<bool> toggle(const QString& sourceKey, const ChannelRef& channel, QString* error = nullptr);
    void setWriteProblemHandler(std::function<void(const QString&)> handler)
    {
        file_.setWriteProblemHandler(std::move(handler));
    }
    void flush() { file_.flush(); }

private:
    JsonFile file_;
};

class History {
public:
    static constexpr int kept = 10;

    explicit History(const QString& file);
    void setProblemHandler(ReadProblemHandler handler) { file_.setProblemHandler(std::move(handler)); }

    QList<ChannelRef> of(const QString& sourceKey) const;   // newest first
    std::optional<ChannelRef> last(const QString& sourceKey) const;
    // The channel moves to the front (once only); the oldest beyond `kept` are dropped. At once
    // in memory, written behind (see JsonFile::updateLater): false only when the file is there
    // but cannot be read; a write that fails later goes to the write problem handler.
    bool played(const QString& sourceKey, const ChannelRef& channel, QString* error = nullptr);
    // What the plays of a channel (by identity) found out about its lines, kept per source for
    // the `keptLines` channels played most lately; written behind like a play.
    static constexpr int keptLines = 2000;
    KnownLines linesOf(const QString& sourceKey, const QString& identity) const;
    void learntLines(const QString& sourceKey, const QString& identity, const KnownLines& lines);
    void setWriteProblemHandler(std::function<void(const QString&)> handler)
    {
        file_.setWriteProblemHandler(std::move(handler));
    }
    void flush() { file_.flush(); }

private:
    JsonFile file_;
};

} // namespace channels::store
