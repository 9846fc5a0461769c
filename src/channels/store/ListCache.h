#pragma once
// The last channel list read from each source, so that the next start shows it at once and a
// source that cannot be reached still leaves the person their channels. One pair of files per
// source under the cache folder: the bytes as read, and a small JSON record of when they were
// read and how the server named that version (for a conditional request next time).

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace channels::store {

struct CachedList {
    QByteArray bytes;
    QDateTime readAt;        // when the source gave these bytes
    QString etag;            // the server's ETag, if it sent one
    QString lastModified;    // the server's Last-Modified, as it sent it
};

class ListCache {
public:
    explicit ListCache(QString folder);

    // Nothing when the source has no cached list, or when what is cached does not hold together
    // (the record is damaged, the bytes are missing or not the ones the record describes).
    std::optional<CachedList> load(const QString& sourceKey) const;
    // The bytes first, then the record that vouches for them, each written whole: a crash
    // between the two leaves a record that no longer matches, which load() refuses.
    bool store(const QString& sourceKey, const CachedList& list, QString* error = nullptr) const;

private:
    QString pathFor(const QString& sourceKey, const char* suffix) const;

    QString folder_;
};

} // namespace channels::store
