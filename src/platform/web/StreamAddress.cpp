/*
 * Turns address text into a QUrl in strict mode, which rejects malformed input instead of
 * repairing it as tolerant parsing would.
 */
#include "platform/web/StreamAddress.h"

namespace platform {

std::optional<QUrl> playableStreamAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

} // namespace platform
