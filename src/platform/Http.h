#pragma once
// Blocking HTTP GET for worker threads. The body bytes, or empty bytes on any failure (no
// connection, an error status, an empty body, a time-out, cancellation), with the reason beside
// them; failures are also logged to tv.http. Only http and https
// are fetched, also after a redirect (at most 5 are followed). A cancel flag is looked at
// every 50 ms.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>

namespace platform {

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{5000};
    // The transfer is abandoned when fewer than lowSpeedBytes arrive for stallTimeout.
    std::chrono::milliseconds stallTimeout{15000};
    long lowSpeedBytes = 1;
    qint64 maxBodyBytes = 16 * 1024 * 1024;   // the body is cut at this size
};

struct HttpResult {
    QByteArray body;
    long status = 0;                           // 0 when no response arrived
    bool truncated = false;                    // cut at maxBodyBytes: body holds the first ones
    QString error;                             // why the body is empty; empty on success
};

// url is sent as given (callers percent-encode what a request line cannot carry).
HttpResult httpGetEx(const QByteArray& url, const HttpOptions& options = {},
                     const std::atomic<bool>* cancel = nullptr);
inline QByteArray httpGet(const QByteArray& url, const HttpOptions& options = {},
                          const std::atomic<bool>* cancel = nullptr)
{
    return httpGetEx(url, options, cancel).body;
}

// Percent-encodes the bytes that a request line cannot carry (controls, space, non-ASCII,
// '"', '<', '>', '\\', '^', '`', '{', '|', '}', '#', '%'); every other byte stays as it is.
// With Escapes::Keep, a "%" that starts an escape ("%20") is taken as one: an address that is
// already encoded is sent as given, never encoded twice.
enum class Escapes { Encode, Keep };
QByteArray encodeForRequestLine(const QByteArray& bytes, Escapes escapes = Escapes::Encode);

} // namespace platform
