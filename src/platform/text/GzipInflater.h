#pragma once
// Gzip data inflated as it arrives, for files too large to hold: each push hands its output on
// in pieces and keeps none. Several members one after another (as `cat a.gz b.gz` makes) read as
// one stream; zero bytes after the last member (tape padding) are ignored.

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

class GzipInflater {
public:
    // Takes inflated bytes; returning false stops the inflater (push then returns false).
    using Sink = std::function<bool(const char* data, size_t size)>;

    GzipInflater();
    ~GzipInflater();
    GzipInflater(const GzipInflater&) = delete;
    GzipInflater& operator=(const GzipInflater&) = delete;

    // False on corrupt data (error() says why) or when the sink said stop.
    bool push(const char* data, size_t size, const Sink& sink);
    // The input has ended: false (with error()) when the last member was cut short.
    bool finish();
    QString error() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    QString error_;
};

} // namespace platform
