#pragma once
// What every transfer of the program has in common, downloads and the stream relay alike: curl
// set up once for the process, and each transfer made the same way — the web only (http and
// https, redirects included, at most five of them), no signals, a connect time limit, and no
// waiting on a name lookup when the transfer is abandoned.

#include <QByteArray>
#include <curl/curl.h>

namespace platform {

// A new transfer of url with the rules above (curl_easy_cleanup when done); null when curl
// cannot make one.
CURL* newWebTransfer(const QByteArray& url, long connectTimeoutMs);

} // namespace platform
