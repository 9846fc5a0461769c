#include "platform/web/StreamPlayerPage.h"

#include "platform/web/StreamAddress.h"
#include "platform/web/StreamPlayerScheme.h"

namespace platform {

namespace {

const QString pagePath = QStringLiteral("/player.html");

// Everything but the unreserved characters escaped: "+" would read as a space in the page's
// URLSearchParams, and "&", "=" and "#" would cut the value short.
QByteArray queryValue(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

} // namespace

QUrl streamPlayerPage(const QString& address, const QString& name)
{
    QByteArray query;
    if (const std::optional<QUrl> stream = playableStreamAddress(address))
        query = "src=" + queryValue(stream->toString(QUrl::FullyEncoded)) + '&';
    query += "name=" + queryValue(name);

    QUrl page;
    page.setScheme(streamPlayerScheme);
    page.setHost(streamPlayerHost);
    page.setPath(pagePath);
    page.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return page;
}

bool isStreamPlayerPage(const QUrl& url)
{
    return url.scheme() == streamPlayerScheme && url.host() == streamPlayerHost && url.path() == pagePath;
}

} // namespace platform
