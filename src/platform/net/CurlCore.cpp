#include "platform/net/CurlCore.h"

#include <mutex>

namespace platform {

namespace {

constexpr long maxRedirects = 5;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CURL* newWebTransfer(const QByteArray& url, long connectTimeoutMs)
{
    initialiseCurlOnce();
    CURL* c = curl_easy_init();
    if (!c)
        return nullptr;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Only the web: a redirect or a bad address must not reach files or other protocols.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    // A transfer abandoned during its name lookup must not wait for the lookup to end (with an
    // unreachable name server that is many seconds, and quitting or changing channel would wait
    // as long): the resolver thread is left to finish on its own.
    curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
    return c;
}

} // namespace platform
