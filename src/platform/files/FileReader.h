#pragma once
// A file on this computer read for a playlist or a guide: whole, under a size cap, or piece by
// piece for files too large to hold. Blocking; meant for worker threads. Needs QtCore alone.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace platform {

// Why a download or a file gave nothing, in the kinds a person is told apart: a server that
// never answered in time is not one that refused the connection or has no such list.
enum class FetchFailure {
    None,
    TimedOut,      // no connection, or nothing more arrived, within the time allowed
    Unreachable,   // the host is unknown or refused the connection
    NotFound,      // HTTP 404 or 410, or no such file
    Refused,       // another HTTP error status, or a file that may not be read
    Empty,         // an answer without a byte
    TooLarge,      // over the size allowed
    Cancelled,
    Other,
};

// The bytes read, or empty bytes with the reason beside them.
struct SourceBytes {
    QByteArray bytes;
    QString error;   // why there are no bytes; empty on success
    FetchFailure failure = FetchFailure::None;
    qint64 size = -1;   // TooLarge: the whole size, when it is known before reading
};

// Takes the next piece; returning false stops the reading.
using PieceSink = std::function<bool(const char* data, size_t size)>;
// The bytes read so far and the whole size (-1 when unknown).
using ReadProgress = std::function<void(qint64 done, qint64 total)>;

// The whole file, refused when larger than maxBytes. A pipe or a device has no size to check
// first: it is read until its end or until it has given more than maxBytes.
SourceBytes readWholeFile(const QString& path, qint64 maxBytes, const std::atomic<bool>* cancel);

// The file in pieces to onBytes, each followed by onProgress. Only a regular file is read (a pipe
// or a device, /dev/zero or a FIFO nobody writes, would never end or never answer). The reason
// it stopped early, or empty once the end was reached; "cancelled" when *cancel was set. When
// onBytes says stop, the reading ends there with no reason of its own.
QString readFilePieces(const QString& path, const std::atomic<bool>* cancel, const PieceSink& onBytes,
                       const ReadProgress& onProgress = {});

} // namespace platform
