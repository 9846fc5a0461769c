#pragma once
// Where a playlist or a guide comes from: an http or https address, downloaded, or a file on this
// computer, read. One reader for both: whole for what is held at once (a playlist), piece by piece
// with progress for what is not (a guide). Blocking; meant for worker threads.

#include "platform/files/FileReader.h"
#include "platform/net/Http.h"

#include <QString>
#include <QUrl>

namespace platform {

// An http or https address names a download; anything else (a path, a file: address) a file.
bool isRemoteSource(const QString& source);
// The address relative entries resolve against: the download's, or the file's file: address.
QUrl sourceAddress(const QString& source);

// The whole source: downloaded with options (its size cap included) or read from the file,
// refused when larger than options.maxBodyBytes.
SourceBytes readSource(const QString& source, const HttpOptions& options, const std::atomic<bool>* cancel);

// What a source names: a download (http, https), a file (a file: address or a path: no scheme,
// or one starting with "/"), or something else (another scheme). readSource takes anything but
// a download for a file; a caller that refuses some kinds asks here first.
enum class SourceKind { Web, File, Other };
SourceKind sourceKind(const QString& source);

// The source in pieces to onBytes, each followed by onProgress (the bytes so far, the whole size
// or -1). A download is streamed with options (maxBodyBytes does not apply: onBytes decides how
// much it takes); a file is read only when it is a regular one. The reason it stopped early, or
// empty once the end was reached; "cancelled" when *cancel was set. After onBytes said stop, the
// receiver holds the reason that counts ("download failed: …" may follow for a download).
// A download asked conditionally (options.ifNoneMatch, ifModifiedSince) may answer that the
// version asked about stands: no piece is read, no reason given, and answer->notModified is set.
// answer, when given, also gets the validators a download's answer carried (a file has none).
struct WebAnswer {
    bool notModified = false;
    QByteArray etag, lastModified;
};
QString readSourcePieces(const QString& source, const HttpOptions& options, const std::atomic<bool>* cancel,
                         const PieceSink& onBytes, const ReadProgress& onProgress = {},
                         WebAnswer* answer = nullptr);

} // namespace platform
