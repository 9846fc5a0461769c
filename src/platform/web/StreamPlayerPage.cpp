#include "platform/web/StreamPlayerPage.h"

#include "platform/web/StreamAddress.h"
#include "platform/web/StreamRelay.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

namespace {

// Everything but the unreserved characters escaped: "+" would read as a space in the page's
// URLSearchParams, and "&", "=" and "#" would cut the value short.
QByteArray queryValue(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

QString playable(const QString& address)
{
    const std::optional<QUrl> stream = playableStreamAddress(address);
    return stream ? stream->toString(QUrl::FullyEncoded) : QString();
}

} // namespace

QUrl streamPlayerPage(const QString& address, const QString& name, int session, StreamUse use)
{
    StreamRelay* relay = StreamRelay::instance();
    if (!relay)
        return {};
    QByteArray query;
    if (const QString stream = playable(address); !stream.isEmpty())
        query = "src=" + queryValue(stream) + '&';
    query += "name=" + queryValue(name) + "&session=" + QByteArray::number(session);
    if (use == StreamUse::Archive)
        query += "&archive=1";
    QUrl page = relay->pageUrl();
    page.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return page;
}

QString streamPlayerCall(const QString& address, const QString& name, int session, StreamUse use)
{
    const QJsonObject channel{{QStringLiteral("src"), playable(address)},
                              {QStringLiteral("name"), name},
                              {QStringLiteral("session"), session},
                              {QStringLiteral("archive"), use == StreamUse::Archive}};
    // JSON is a script expression that carries the texts as data only.
    return QStringLiteral("window.chengyuPlayer && window.chengyuPlayer.play(%1)")
        .arg(QString::fromUtf8(QJsonDocument(channel).toJson(QJsonDocument::Compact)));
}

bool isStreamPlayerPage(const QUrl& url)
{
    StreamRelay* relay = StreamRelay::instance();
    return relay && relay->isPage(url);
}

} // namespace platform
