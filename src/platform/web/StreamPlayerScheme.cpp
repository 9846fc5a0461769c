#include "platform/web/StreamPlayerScheme.h"

#include "platform/Logging.h"
#include "platform/web/StreamAddress.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace platform {

namespace {

// A playlist or segment that sends nothing for this long has failed; the page tries again.
constexpr int transferTimeoutMs = 20000;
constexpr qint64 relayLimitBytes = 64 * 1024 * 1024;

// The page's files in the program's resources, by the path they are asked for.
const QHash<QString, QByteArray>& pageFiles()
{
    static const QHash<QString, QByteArray> files = {
        {QStringLiteral("/player.html"), "text/html"},
        {QStringLiteral("/player.css"), "text/css"},
        {QStringLiteral("/player.js"), "text/javascript"},
        {QStringLiteral("/hls.min.js"), "text/javascript"},
    };
    return files;
}

bool fromThePage(const QWebEngineUrlRequestJob* job)
{
    const QUrl initiator = job->initiator();
    return initiator.scheme() == streamPlayerScheme && initiator.host() == streamPlayerHost;
}

int httpStatus(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

class Handler : public QWebEngineUrlSchemeHandler {
public:
    explicit Handler(QObject* parent) : QWebEngineUrlSchemeHandler(parent), network_(new QNetworkAccessManager(this)) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        if (job->requestMethod() != "GET" || url.host() != streamPlayerHost)
            return job->fail(QWebEngineUrlRequestJob::RequestDenied);
        const QString path = url.path();
        if (pageFiles().contains(path))
            return servePageFile(job, path);
        if (path != u"/stream" && path != u"/probe")
            return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        const std::optional<QUrl> target =
            playableStreamAddress(QUrlQuery(url).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded));
        if (!target || !fromThePage(job)) {
            qCWarning(lcPlayer) << "refused to relay" << url.toString();
            return job->fail(QWebEngineUrlRequestJob::RequestDenied);
        }
        if (path == u"/stream")
            relay(job, *target);
        else
            probe(job, *target);
    }

private:
    static void servePageFile(QWebEngineUrlRequestJob* job, const QString& path)
    {
        auto* file = new QFile(QStringLiteral(":/stream-player") + path, job);
        if (!file->open(QIODevice::ReadOnly))
            return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        job->reply(pageFiles().value(path), file);
    }

    QNetworkReply* get(QWebEngineUrlRequestJob* job, const QUrl& target)
    {
        QNetworkRequest request(target);
        request.setTransferTimeout(transferTimeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = network_->get(request);
        // The page gave up on the request (a new stream, the view closed): so does the download.
        reply->setParent(job);
        return reply;
    }

    // The whole body goes to the page once it is in: the engine reads a device that is still
    // downloading only as far as it had arrived when the job was answered. Playlists and
    // segments are small; a body past the limit (an endless stream) fails.
    void relay(QWebEngineUrlRequestJob* job, const QUrl& target)
    {
        QNetworkReply* reply = get(job, target);
        connect(reply, &QNetworkReply::downloadProgress, job, [reply](qint64 received, qint64) {
            if (received > relayLimitBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, job, [job, reply] {
            if (reply->error() != QNetworkReply::NoError || httpStatus(reply) >= 400) {
                qCWarning(lcPlayer) << "relay of" << reply->url().toString() << "failed:" << reply->errorString();
                return job->fail(QWebEngineUrlRequestJob::RequestFailed);
            }
            const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            auto* body = new QBuffer(job);
            body->setData(reply->readAll());
            body->open(QIODevice::ReadOnly);
            job->reply(type.isEmpty() ? QByteArrayLiteral("application/octet-stream") : type, body);
        });
    }

    // Only the status line matters: the download ends (deleting it closes it) once it is known.
    void probe(QWebEngineUrlRequestJob* job, const QUrl& target)
    {
        QNetworkReply* reply = get(job, target);
        auto answer = [job, reply](int status) {
            reply->disconnect(job);
            reply->deleteLater();
            auto* body = new QBuffer(job);
            body->setData(QByteArray::number(status));
            body->open(QIODevice::ReadOnly);
            job->reply("text/plain", body);
        };
        connect(reply, &QNetworkReply::metaDataChanged, job, [reply, answer] {
            if (!reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
                answer(httpStatus(reply));
        });
        connect(reply, &QNetworkReply::finished, job, [reply, answer] { answer(httpStatus(reply)); });
    }

    QNetworkAccessManager* network_;
};

} // namespace

void registerStreamPlayerScheme()
{
    const QByteArray name = streamPlayerScheme.toLatin1();
    if (QWebEngineUrlScheme::schemeByName(name).name() == name)
        return;
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Not LocalScheme: a local page may read file: addresses. CorsEnabled: the page's own
    // requests to its origin are allowed at all.
    scheme.setFlags(QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void installStreamPlayerScheme(QWebEngineProfile* profile)
{
    const QByteArray name = streamPlayerScheme.toLatin1();
    if (!profile->urlSchemeHandler(name))
        profile->installUrlSchemeHandler(name, new Handler(profile));
}

} // namespace platform
