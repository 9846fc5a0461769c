#include "Http.h"

#include "platform/Logging.h"

#include <cctype>
#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often a running transfer looks at its cancel flag and its stall clock.
constexpr int kPollMilliseconds = 50;
constexpr long kMaxRedirects = 5;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

struct Transfer {
    char error[CURL_ERROR_SIZE] = {};
    QByteArray body;
    qint64 maxBody = 0;
    bool truncated = false;
    qint64 bytesSeen = 0;                 // headers and body, for the stall clock
    bool connected = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    t->bytesSeen += qint64(length);
    const qint64 room = t->maxBody - t->body.size();
    if (qint64(length) > room) {
        t->body.append(data, room);
        t->truncated = true;
        return 0;                          // anything but length ends the transfer
    }
    t->body.append(data, qsizetype(length));
    return length;
}

size_t onHeader(char*, size_t size, size_t count, void* user)
{
    static_cast<Transfer*>(user)->bytesSeen += qint64(size * count);
    return size * count;
}

// Called once a connection stands and the request is about to go out.
int onConnected(void* user, char*, char*, int, int)
{
    static_cast<Transfer*>(user)->connected = true;
    return CURL_PREREQFUNC_OK;
}

// "Fewer than lowSpeedBytes arrived during stallTimeout", measured only once connected (the
// connect time-out covers the time before). libcurl's own low-speed limit cannot stand in: its
// time is in whole seconds, while callers ask for fractions of one.
class StallClock {
public:
    StallClock(std::chrono::milliseconds limit, long minBytes) : limit_(limit), minBytes_(minBytes) {}

    bool stalled(const Transfer& t)
    {
        const auto now = Clock::now();
        if (!t.connected || t.bytesSeen - windowBytes_ >= minBytes_ || !running_) {
            windowStart_ = now;
            windowBytes_ = t.bytesSeen;
            running_ = t.connected;
            return false;
        }
        return now - windowStart_ >= limit_;
    }

private:
    std::chrono::milliseconds limit_;
    qint64 minBytes_;
    Clock::time_point windowStart_{};
    qint64 windowBytes_ = 0;
    bool running_ = false;
};

void configure(CURL* c, const QByteArray& url, const HttpOptions& o, Transfer* t)
{
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Only the web: a redirect or a bad address must not reach files or other protocols.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(o.connectTimeout.count()));
    // A transfer abandoned during its name lookup must not wait for the lookup to end (with an
    // unreachable name server that is many seconds, and quitting would wait as long): the
    // resolver thread is left to finish on its own.
    curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
    // Error pages are not wanted: stop at the status line.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "chengyu-tv");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, t);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t->error);
}

QString failureReason(CURLcode code, const Transfer& t, long status, bool cancelled, bool stalled)
{
    if (cancelled)
        return QStringLiteral("cancelled");
    if (stalled)
        return QStringLiteral("stalled: nothing arrived for too long");
    if (status >= 400)
        return QStringLiteral("HTTP status %1").arg(status);
    if (code != CURLE_OK)
        return QString::fromUtf8(t.error[0] ? t.error : curl_easy_strerror(code));
    if (status < 200 || status >= 300)
        return QStringLiteral("HTTP status %1").arg(status);
    return QStringLiteral("empty body");
}

} // namespace

HttpResult httpGetEx(const QByteArray& url, const HttpOptions& options, const std::atomic<bool>* cancel)
{
    HttpResult result;
    if (url.isEmpty() || url.contains('\0')) {
        result.error = QStringLiteral("no address");
        return result;
    }
    initialiseCurlOnce();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) {
        result.error = QStringLiteral("libcurl could not start a transfer");
        return result;
    }

    Transfer t;
    t.maxBody = qMax<qint64>(0, options.maxBodyBytes);
    configure(easy.get(), url, options, &t);
    curl_multi_add_handle(multi.get(), easy.get());

    // The multi interface lets this thread wake every few milliseconds to look at the cancel
    // flag and the stall clock, whatever the peer does.
    StallClock stall(options.stallTimeout, options.lowSpeedBytes);
    bool abandoned = false, cancelled = false, stalled = false;
    int running = 1;
    while (true) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            abandoned = true;
            break;
        }
        if (running == 0)
            break;
        cancelled = cancel && cancel->load(std::memory_order_relaxed);
        stalled = !cancelled && stall.stalled(t);
        if (cancelled || stalled) {
            abandoned = true;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
    }

    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    if (!abandoned) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
            if (msg->msg == CURLMSG_DONE)
                code = msg->data.result;
    }
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &result.status);
    curl_multi_remove_handle(multi.get(), easy.get());

    const bool success = result.status >= 200 && result.status < 300
                         && (code == CURLE_OK || (code == CURLE_WRITE_ERROR && t.truncated));
    if (success && !t.body.isEmpty()) {
        result.body = std::move(t.body);
        result.truncated = t.truncated;
        if (result.truncated)
            qCWarning(lcHttp) << "body of" << url << "cut at" << result.body.size() << "bytes";
        return result;
    }
    result.error = failureReason(code, t, result.status, cancelled, stalled);
    qCWarning(lcHttp) << "download of" << url << "failed:" << result.error;
    return result;
}

QByteArray encodeForRequestLine(const QByteArray& bytes, Escapes escapes)
{
    // toPercentEncoding leaves only the unreserved characters alone; these are the rest of the
    // printable ASCII that a request line carries as it is.
    static const QByteArray carried("!$&'()*+,/:;=?@[]");
    if (escapes == Escapes::Encode)
        return bytes.toPercentEncoding(carried);

    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype i = 0; i + 2 < bytes.size(); ++i) {
        if (bytes[i] != '%' || !isHex(bytes[i + 1]) || !isHex(bytes[i + 2]))
            continue;
        out += bytes.mid(from, i - from).toPercentEncoding(carried);
        out += bytes.mid(i, 3);
        from = i + 3;
        i += 2;
    }
    out += bytes.mid(from).toPercentEncoding(carried);
    return out;
}

} // namespace platform
