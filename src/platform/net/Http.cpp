#include "Http.h"

#include "platform/net/CurlCore.h"

#include "platform/text/Gbk.h"
#include "platform/Logging.h"

#include <QUrl>

#include <algorithm>
#include <cctype>
#include <curl/curl.h>

#include <functional>
#include <memory>
#include <mutex>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often a running transfer looks at its cancel flag and its stall clock.
constexpr int kPollMilliseconds = 50;

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

struct Transfer {
    char error[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;
    // Where the body goes as it arrives; false ends the transfer.
    std::function<bool(const char* data, size_t size)> sink;
    bool sinkStopped = false;
    std::function<void(CURL*)> finished;  // called with the handle once the transfer has ended
    qint64 bodyBytes = 0;
    qint64 bytesSeen = 0;                 // headers and body, for the stall clock
    bool connected = false;
    QByteArray etag, lastModified;        // of the last response (a redirect's are replaced)
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers{nullptr, curl_slist_free_all};
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    t->bytesSeen += qint64(length);
    if (!t->sink(data, length)) {
        t->sinkStopped = true;
        return 0;                          // anything but length ends the transfer
    }
    t->bodyBytes += qint64(length);
    return length;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    t->bytesSeen += qint64(length);
    const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
    if (line.startsWith("HTTP/")) {
        t->etag.clear();   // a new response: what a redirect said is not this one's
        t->lastModified.clear();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name == "etag")
            t->etag = line.mid(colon + 1).trimmed();
        else if (name == "last-modified")
            t->lastModified = line.mid(colon + 1).trimmed();
    }
    return length;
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

// What is the downloads' own; the rest is every transfer's (CurlCore.h).
void configure(CURL* c, const HttpOptions& o, Transfer* t)
{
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
    auto ask = [t](const char* name, const QByteArray& value) {
        if (value.isEmpty() || !isSafeHeaderValue(value))
            return;
        t->headers.reset(curl_slist_append(t->headers.release(), QByteArray(name + (": " + value)).constData()));
    };
    ask("If-None-Match", o.ifNoneMatch);
    ask("If-Modified-Since", o.ifModifiedSince);
    if (t->headers)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, t->headers.get());
}

// How a transfer ended, before anyone decides whether that is a success.
struct Outcome {
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    long status = 0;                       // 0 when no response arrived
    bool cancelled = false;
    bool stalled = false;
    QString setupError;                    // the transfer never started
};

// Runs one GET to its end, feeding the body to t.sink, looking at the cancel flag and the stall
// clock every few milliseconds whatever the peer does.
Outcome perform(const QByteArray& url, const HttpOptions& options, const std::atomic<bool>* cancel, Transfer& t)
{
    Outcome out;
    if (url.isEmpty() || url.contains('\0')) {
        out.setupError = QStringLiteral("no address");
        return out;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(newWebTransfer(url, long(options.connectTimeout.count())));
    if (easy)
        configure(easy.get(), options, &t);
    TransferLoop loop(easy.get());
    if (!loop.ready()) {
        out.setupError = QStringLiteral("libcurl could not start a transfer");
        return out;
    }
    t.easy = easy.get();

    // Both are looked at once curl has moved what it could: the stall clock needs its counts.
    StallClock stall(options.stallTimeout, options.lowSpeedBytes);
    const TransferLoop::Ended ended = loop.run({}, [&] {
        out.cancelled = cancel && cancel->load(std::memory_order_relaxed);
        out.stalled = !out.cancelled && stall.stalled(t);
        return out.cancelled || out.stalled;
    }, std::chrono::milliseconds(kPollMilliseconds));
    if (ended == TransferLoop::Ended::Done)
        out.code = loop.result();
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &out.status);
    if (t.finished)
        t.finished(easy.get());
    t.easy = nullptr;
    return out;
}

QString failureReason(const Outcome& o, const Transfer& t)
{
    if (!o.setupError.isEmpty())
        return o.setupError;
    if (o.cancelled)
        return QStringLiteral("cancelled");
    if (o.stalled)
        return QStringLiteral("stalled: nothing arrived for too long");
    if (o.status >= 400)
        return QStringLiteral("HTTP status %1").arg(o.status);
    if (t.sinkStopped)
        return QStringLiteral("stopped by the receiver after %1 bytes").arg(t.bodyBytes);
    if (o.code != CURLE_OK)
        return QString::fromUtf8(t.error[0] ? t.error : curl_easy_strerror(o.code));
    if (o.status < 200 || o.status >= 300)
        return QStringLiteral("HTTP status %1").arg(o.status);
    return QStringLiteral("empty body");
}

FetchFailure failureKind(const Outcome& o)
{
    if (!o.setupError.isEmpty())
        return FetchFailure::Other;
    if (o.cancelled)
        return FetchFailure::Cancelled;
    if (o.stalled)
        return FetchFailure::TimedOut;
    if (o.status == 404 || o.status == 410)
        return FetchFailure::NotFound;
    if (o.status >= 400)
        return FetchFailure::Refused;
    switch (o.code) {
    case CURLE_OPERATION_TIMEDOUT:
        return FetchFailure::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return FetchFailure::Unreachable;
    case CURLE_OK:
        return o.status >= 200 && o.status < 300 ? FetchFailure::Empty : FetchFailure::Refused;
    default:
        return FetchFailure::Other;
    }
}

bool isSuccess(const Outcome& o)
{
    return o.setupError.isEmpty() && o.status >= 200 && o.status < 300 && o.code == CURLE_OK;
}

bool isNotModified(const Outcome& o)
{
    return o.setupError.isEmpty() && o.status == 304 && o.code == CURLE_OK && !o.cancelled && !o.stalled;
}

void takeValidators(HttpResult& result, const Transfer& t)
{
    result.etag = t.etag;
    result.lastModified = t.lastModified;
}

} // namespace

HttpResult httpGetEx(const QByteArray& url, const HttpOptions& options, const std::atomic<bool>* cancel)
{
    HttpResult result;
    const qint64 maxBody = qMax<qint64>(0, options.maxBodyBytes);
    Transfer t;
    t.sink = [&](const char* data, size_t size) {
        const qint64 room = maxBody - result.body.size();
        if (qint64(size) > room) {
            result.body.append(data, room);
            result.truncated = true;
            return false;
        }
        result.body.append(data, qsizetype(size));
        return true;
    };
    const Outcome o = perform(url, options, cancel, t);
    result.status = o.status;
    takeValidators(result, t);
    if (isNotModified(o)) {
        result.notModified = true;
        return result;
    }

    // A body cut at the cap is still a body: the transfer was stopped on purpose.
    const bool cut = result.truncated && o.setupError.isEmpty() && o.status >= 200 && o.status < 300
                     && o.code == CURLE_WRITE_ERROR;
    if ((isSuccess(o) || cut) && !result.body.isEmpty()) {
        if (result.truncated)
            qCDebug(lcHttp) << "body of" << url << "cut at" << result.body.size() << "bytes";
        return result;
    }
    result.body.clear();
    result.truncated = false;
    t.sinkStopped = false;                 // the cap is not a reason of its own
    result.error = failureReason(o, t);
    result.failure = failureKind(o);
    // Whether a failure is a fault is the caller's to say (a list is, a logo is not, a cancel
    // never), and the caller says it once, knowing what the bytes were for.
    qCDebug(lcHttp) << "download of" << url << "failed:" << result.error;
    return result;
}

HttpResult httpGetStream(const QByteArray& url, const HttpOptions& options, const std::atomic<bool>* cancel,
                         const std::function<bool(const char* data, size_t size)>& onBytes,
                         const std::function<void(qint64 received, qint64 total)>& onProgress)
{
    // Progress counts the bytes on the wire, as the announced length does: a body sent with a
    // content encoding reaches onBytes larger than that.
    auto reportProgress = [&](CURL* easy) {
        curl_off_t received = 0, total = -1;
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total) != CURLE_OK)
            total = -1;
        onProgress(qint64(received), qint64(total));
    };
    Transfer t;
    t.sink = [&](const char* data, size_t size) {
        if (!onBytes(data, size))
            return false;
        if (onProgress)
            reportProgress(t.easy);
        return true;
    };
    t.finished = [&](CURL* easy) {
        if (onProgress && t.bodyBytes > 0)
            reportProgress(easy);
    };
    HttpResult result;
    const Outcome o = perform(url, options, cancel, t);
    result.status = o.status;
    takeValidators(result, t);
    if (isNotModified(o)) {
        result.notModified = true;
        return result;
    }
    if (isSuccess(o) && t.bodyBytes > 0)
        return result;
    result.error = failureReason(o, t);
    result.failure = t.sinkStopped ? FetchFailure::Other : failureKind(o);
    qCDebug(lcHttp) << "streamed download of" << url << "failed:" << result.error;
    return result;
}

bool isSafeHeaderValue(const QByteArray& value)
{
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7f;
    });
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

namespace {

// The host of an absolute address in the form DNS knows: 电视.中国 becomes xn--…; an ASCII
// host, or one that has no ASCII form, stays as written.
QString withAsciiHost(const QString& address)
{
    const qsizetype separator = address.indexOf(QLatin1String("://"));
    if (separator <= 0)
        return address;
    const qsizetype authorityFrom = separator + 3;
    qsizetype authorityEnd = authorityFrom;
    while (authorityEnd < address.size() && !QStringView(u"/?#").contains(address[authorityEnd]))
        ++authorityEnd;
    const QStringView authority = QStringView(address).sliced(authorityFrom, authorityEnd - authorityFrom);
    const qsizetype hostFrom = authority.lastIndexOf(u'@') + 1;
    QStringView host = authority.sliced(hostFrom);
    if (!host.startsWith(u'[')) {
        if (const qsizetype colon = host.lastIndexOf(u':'); colon >= 0)
            host = host.first(colon);
    }
    if (std::all_of(host.begin(), host.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return address;
    const QByteArray ace = QUrl::toAce(host.toString());
    if (ace.isEmpty())
        return address;
    return address.left(authorityFrom + hostFrom) + QString::fromLatin1(ace)
        + address.mid(authorityFrom + hostFrom + host.size());
}

} // namespace

QByteArray requestLine(const QString& address, const QString& written, AddressCharset charset)
{
    const auto bytes = [charset](const QString& text) {
        return charset == AddressCharset::Gbk ? encodeGbk(text) : text.toUtf8();
    };
    if (written.isEmpty() || !address.startsWith(written))
        return encodeForRequestLine(bytes(address));
    QString head = withAsciiHost(written);
    if (written.size() == address.size()) {
        if (const qsizetype fragment = head.indexOf(u'#'); fragment >= 0)
            head.truncate(fragment);
    }
    return encodeForRequestLine(bytes(head), Escapes::Keep) + encodeForRequestLine(bytes(address.mid(written.size())));
}

} // namespace platform
