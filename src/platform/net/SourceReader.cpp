/*
 * Turns a source string into bytes, whole or in pieces, after its scheme has decided between
 * download and file. Web sources are sent through requestLine, with the whole address given as its
 * written part so that existing escapes survive, and then to the HTTP functions. Everything else
 * goes to the file reader. No state is kept between calls.
 */
#include "platform/net/SourceReader.h"

#include <QFileInfo>

namespace platform {

namespace {

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// A file: address names its file; anything else that is not a download is taken as a path.
QString localPath(const QString& source)
{
    const QUrl url(source);
    return url.isLocalFile() ? url.toLocalFile() : source;
}

} // namespace

bool isRemoteSource(const QString& source)
{
    return sourceKind(source) == SourceKind::Web;
}

SourceKind sourceKind(const QString& source)
{
    const QString scheme = QUrl(source).scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return SourceKind::Web;
    if (scheme == QLatin1String("file") || scheme.isEmpty() || source.startsWith(u'/'))
        return SourceKind::File;
    return SourceKind::Other;
}

QUrl sourceAddress(const QString& source)
{
    if (isRemoteSource(source))
        return QUrl(source);
    const QUrl url(source);
    if (url.isLocalFile())
        return url;
    return QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath());
}

SourceBytes readSource(const QString& source, const HttpOptions& options, const std::atomic<bool>* cancel)
{
    if (!isRemoteSource(source))
        return readWholeFile(sourceAddress(source).toLocalFile(), options.maxBodyBytes, cancel);
    HttpResult download = httpGetEx(requestLine(source, source), options, cancel);
    // httpGetEx reports a cut body without an error, so this test must come first or a partial
    // source would pass as whole. A body of exactly maxBodyBytes is not cut.
    if (download.truncated)
        return {{}, QStringLiteral("larger than %1 bytes").arg(options.maxBodyBytes), FetchFailure::TooLarge};
    return {std::move(download.body), download.error, download.failure};
}

QString readSourcePieces(const QString& source, const HttpOptions& options, const std::atomic<bool>* cancel,
                         const PieceSink& onBytes, const ReadProgress& onProgress, WebAnswer* answer)
{
    if (!isRemoteSource(source))
        return readFilePieces(localPath(source), cancel, onBytes, onProgress);
    const HttpResult result = httpGetStream(requestLine(source, source), options, cancel, onBytes,
                                            [&](qint64 received, qint64 total) {
                                                if (onProgress)
                                                    onProgress(received, total);
                                            });
    // Filled before the error test, so a failed download also overwrites *answer.
    if (answer)
        *answer = {result.notModified, result.etag, result.lastModified};
    // A 304 carries no error either, so it ends here.
    if (result.error.isEmpty())
        return {};
    if (cancelled(cancel))
        return QStringLiteral("cancelled");
    return QStringLiteral("download failed: %1").arg(result.error);
}

} // namespace platform
