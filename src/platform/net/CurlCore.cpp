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

TransferLoop::TransferLoop(CURL* easy) : easy_(easy), multi_(curl_multi_init())
{
    added_ = multi_ && easy_ && curl_multi_add_handle(multi_, easy_) == CURLM_OK;
}

TransferLoop::~TransferLoop()
{
    if (added_)
        curl_multi_remove_handle(multi_, easy_);
    if (multi_)
        curl_multi_cleanup(multi_);
}

TransferLoop::Ended TransferLoop::run(const std::function<bool()>& stopped, const std::function<bool()>& enough,
                                      std::chrono::milliseconds wake)
{
    if (!added_) {
        failure_ = multi_ ? CURLM_BAD_EASY_HANDLE : CURLM_OUT_OF_MEMORY;
        return Ended::Failed;
    }
    if (done_)
        return Ended::Done;
    for (;;) {
        if (stopped && stopped())
            return Ended::Stopped;
        int running = 0;
        if (const CURLMcode code = curl_multi_perform(multi_, &running); code != CURLM_OK) {
            failure_ = code;
            return Ended::Failed;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                done_ = true;
                result_ = message->data.result;
            }
        }
        if (running == 0 && !done_) {
            done_ = true;   // over without saying how: nothing to take from it
            result_ = CURLE_ABORTED_BY_CALLBACK;
        }
        if (done_)
            return Ended::Done;
        if (enough && enough())
            return Ended::Enough;
        curl_multi_poll(multi_, nullptr, 0, int(wake.count()), nullptr);
    }
}

} // namespace platform
