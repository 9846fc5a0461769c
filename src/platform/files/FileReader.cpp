/*
 * Reads local files on the calling thread, either into one capped byte array or as pieces handed
 * to a callback. Both ways share the piece size and the cancel check, made before each piece. A
 * non-sequential file read whole is taken in one call, during which the flag is not looked at.
 */
#include "platform/files/FileReader.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace platform {

namespace {

// Pieces a file is read in: large enough for few calls, small enough to stay in cache.
constexpr qint64 kPiece = 256 * 1024;

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

QString largerThan(qint64 maxBytes)
{
    return QStringLiteral("larger than %1 bytes").arg(maxBytes);
}

} // namespace

SourceBytes readWholeFile(const QString& path, qint64 maxBytes, const std::atomic<bool>* cancel)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const FetchFailure kind = QFileInfo::exists(path) ? FetchFailure::Refused : FetchFailure::NotFound;
        return {{}, file.errorString(), kind};
    }
    if (file.size() > maxBytes)
        return {{}, largerThan(maxBytes), FetchFailure::TooLarge, file.size()};
    QByteArray bytes;
    if (!file.isSequential()) {
        bytes = file.readAll();
    } else {
        // A pipe or a device announces no size; /dev/zero would fill the memory before it ends.
        std::vector<char> piece(kPiece);
        while (true) {
            if (cancelled(cancel))
                return {{}, QStringLiteral("cancelled"), FetchFailure::Cancelled};
            const qint64 n = file.read(piece.data(), kPiece);
            if (n <= 0)
                break;
            // Tested before appending, so bytes never outgrows the cap: with maxBytes 300000, a
            // full piece of 262144 is kept, and a second would make 524288 and is refused.
            if (bytes.size() + n > maxBytes)
                return {{}, largerThan(maxBytes), FetchFailure::TooLarge};
            bytes.append(piece.data(), n);
        }
    }
    // The device's error state tells a failed read from a file that really holds nothing.
    if (bytes.isEmpty()) {
        if (file.error() != QFileDevice::NoError)
            return {{}, file.errorString(), FetchFailure::Other};
        return {{}, QStringLiteral("empty file"), FetchFailure::Empty};
    }
    return {std::move(bytes), {}, FetchFailure::None};
}

QString readFilePieces(const QString& path, const std::atomic<bool>* cancel, const PieceSink& onBytes,
                       const ReadProgress& onProgress)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no such file: %1").arg(path);
    // Must come before open, because opening a FIFO without a writer blocks where the cancel flag
    // cannot reach.
    if (!info.isFile())
        return QStringLiteral("not a regular file: %1").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open %1: %2").arg(path, file.errorString());

    // Taken once, so done can pass total if the file grows meanwhile.
    const qint64 total = file.size();
    std::vector<char> piece(kPiece);
    qint64 done = 0;
    while (true) {
        if (cancelled(cancel))
            return QStringLiteral("cancelled");
        const qint64 n = file.read(piece.data(), kPiece);
        if (n < 0)
            return QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        if (n == 0)
            return {};
        done += n;
        // onBytes must be callable, unlike onProgress, which may be empty. The piece it stops at
        // gets no progress call.
        if (!onBytes(piece.data(), size_t(n)))
            return {};
        if (onProgress)
            onProgress(done, total);
    }
}

} // namespace platform
