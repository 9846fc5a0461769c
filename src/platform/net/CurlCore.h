#pragma once
// What every transfer of the program has in common, downloads and the stream relay alike: curl
// set up once for the process, and each transfer made the same way — the web only (http and
// https, redirects included, at most five of them), no signals, a connect time limit, and no
// waiting on a name lookup when the transfer is abandoned — and driven the same way, by
// TransferLoop.

#include <QByteArray>
#include <curl/curl.h>

#include <chrono>
#include <functional>

namespace platform {

// A new transfer of url with the rules above (curl_easy_cleanup when done); null when curl
// cannot make one.
CURL* newWebTransfer(const QByteArray& url, long connectTimeoutMs);

// Drives one transfer on the calling thread through a multi handle of its own, so that the
// thread wakes at least every `wake` to ask whether to go on, whatever the peer does (the easy
// interface would hold it until the peer answered). A run that ends before the transfer does may
// be followed by another that goes on where it stopped.
class TransferLoop {
public:
    enum class Ended {
        Done,      // the transfer is over; result() says how
        Stopped,   // stopped() held before curl was let on
        Enough,    // enough() held once curl had moved what it could
        Failed,    // the multi interface failed (failure() says how): the transfer is left
    };

    explicit TransferLoop(CURL* easy);   // easy outlives the loop
    ~TransferLoop();
    TransferLoop(const TransferLoop&) = delete;
    TransferLoop& operator=(const TransferLoop&) = delete;

    bool ready() const { return added_; }   // false when curl could not take the transfer

    // Each step lets curl move what it can, then waits up to `wake` for the network. stopped is
    // asked before each step, enough after it, when curl's counts and callbacks are fresh; either
    // may be empty.
    Ended run(const std::function<bool()>& stopped, const std::function<bool()>& enough,
              std::chrono::milliseconds wake);

    bool done() const { return done_; }
    CURLcode result() const { return result_; }   // once done
    CURLMcode failure() const { return failure_; }

private:
    CURL* easy_;
    CURLM* multi_;
    bool added_ = false;
    bool done_ = false;
    CURLcode result_ = CURLE_OK;
    CURLMcode failure_ = CURLM_OK;
};

} // namespace platform
