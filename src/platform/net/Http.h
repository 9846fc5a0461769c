#pragma once
// Blocking HTTP GET for worker threads. The body bytes, or empty bytes on any failure (no
// connection, an error status, an empty body, a time-out, cancellation), with the reason beside
// them; failures are also traced to tv.http as debug messages, the caller deciding whether one
// is a fault worth a warning. Only http and https are fetched, also after a redirect (at most 5
// are followed). A cancel flag is looked at every 50 ms.

#include "platform/files/FileReader.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>

namespace platform {

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{5000};
    // The transfer is abandoned when fewer than lowSpeedBytes arrive for stallTimeout.
    std::chrono::milliseconds stallTimeout{15000};
    long lowSpeedBytes = 1;
    qint64 maxBodyBytes = 16 * 1024 * 1024;   // the body is cut at this size (not for streams)
    // A conditional GET: the validators an earlier answer gave (ETag, Last-Modified). When the
    // server still has that version it answers 304, which is a success without a body.
    QByteArray ifNoneMatch;
    QByteArray ifModifiedSince;
};

struct HttpResult {
    QByteArray body;
    long status = 0;                           // 0 when no response arrived
    bool truncated = false;                    // cut at maxBodyBytes: body holds the first ones
    QString error;                             // why the body is empty; empty on success
    FetchFailure failure = FetchFailure::None; // the kind of that reason
    bool notModified = false;                  // 304 to a conditional GET: the version asked about stands
    QByteArray etag, lastModified;             // the answer's validators, for the next conditional GET
};

// url is sent as given (callers percent-encode what a request line cannot carry).
HttpResult httpGetEx(const QByteArray& url, const HttpOptions& options = {},
                     const std::atomic<bool>* cancel = nullptr);
// The same GET for bodies too large to hold: each piece goes to onBytes as it arrives and none is
// kept (result.body stays empty, maxBodyBytes does not apply: the receiver decides how much it
// takes). onBytes returning false ends the transfer with an error. onProgress, when given,
// follows each piece with the body bytes received so far and the announced length (-1 when the
// server announces none). Time-outs, cancellation, redirects and the http/https rule are those of
// httpGetEx; both are called on worker threads, and the callbacks run on the calling one.
HttpResult httpGetStream(const QByteArray& url, const HttpOptions& options, const std::atomic<bool>* cancel,
                         const std::function<bool(const char* data, size_t size)>& onBytes,
                         const std::function<void(qint64 received, qint64 total)>& onProgress = {});

inline QByteArray httpGet(const QByteArray& url, const HttpOptions& options = {},
                          const std::atomic<bool>* cancel = nullptr)
{
    return httpGetEx(url, options, cancel).body;
}

// A header value safe to send as it stands: no line break, NUL or other control byte (tab
// aside) that could end the header and start another (a validator comes from a server, and from
// the cache it was kept in).
bool isSafeHeaderValue(const QByteArray& value);

// Percent-encodes the bytes that a request line cannot carry (controls, space, non-ASCII,
// '"', '<', '>', '\\', '^', '`', '{', '|', '}', '#', '%'); every other byte stays as it is.
// With Escapes::Keep, a "%" that starts an escape ("%20") is taken as one: an address that is
// already encoded is sent as given, never encoded twice.
enum class Escapes { Encode, Keep };
QByteArray encodeForRequestLine(const QByteArray& bytes, Escapes escapes = Escapes::Encode);

// How an address becomes the bytes of a request line, for every download the program makes.
// Characters become UTF-8 bytes, or GBK ones for a server that reads GBK (the channel service),
// and what a request line cannot carry is percent-encoded. `written` is the leading part of the
// address that someone wrote as an address (a playlist's or a guide's address, the service's
// base): its escapes are taken as escapes, never encoded twice, and a host name outside ASCII
// goes in its ASCII (IDNA) form, as DNS knows it. What follows it (a path, a search keyword, a
// channel code the program added) reaches the server byte for byte. An address that is written
// whole loses its fragment (#...), which names a place in the document and is never sent; one
// that does not start with `written` is taken as added throughout.
enum class AddressCharset { Utf8, Gbk };
QByteArray requestLine(const QString& address, const QString& written,
                       AddressCharset charset = AddressCharset::Utf8);

} // namespace platform
