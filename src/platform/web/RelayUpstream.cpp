#include "platform/web/RelayUpstream.h"

#include "platform/net/CurlCore.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform {

namespace {

constexpr long connectTimeoutMs = 10000;
// A stream that sends nothing for this long has failed; the page starts it again.
constexpr long stallSeconds = 20;
constexpr std::chrono::milliseconds wake{100};

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

struct RelayUpstream::State {
    CURL* easy = nullptr;
    std::unique_ptr<TransferLoop> loop;
    curl_slist* headerList = nullptr;
    Stopped stopped;
    const Writer* writer = nullptr;

    // The response being read; a redirect's own headers are forgotten when the next one starts.
    long status = 0;
    bool redirecting = false;
    bool headersIn = false;
    bool refused = false;                 // the writer refused a piece
    std::string contentType, contentRange, error;
    long long contentLength = -1;
    bool acceptsRanges = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static size_t onHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* s = static_cast<State*>(self);
        const std::string line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
            s->status = 0;
            s->redirecting = false;
            s->contentType.clear();
            s->contentRange.clear();
            s->contentLength = -1;
            s->acceptsRanges = false;
            const auto space = line.find(' ');
            if (space != std::string::npos)
                s->status = std::strtol(line.c_str() + space + 1, nullptr, 10);
            return size * count;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            // The empty line after the headers: the final response's unless curl follows on.
            const bool interim = s->status >= 100 && s->status < 200;
            if (!interim && !s->redirecting)
                s->headersIn = true;
            return size * count;
        }
        const std::string name = lowered(line.substr(0, colon));
        const std::string value = trimmed(line.substr(colon + 1));
        if (name == "location" && s->status >= 300 && s->status < 400)
            s->redirecting = true;
        else if (name == "content-type")
            s->contentType = value;
        else if (name == "content-range")
            s->contentRange = value;
        else if (name == "content-length")
            s->contentLength = std::strtoll(value.c_str(), nullptr, 10);
        else if (name == "accept-ranges")
            s->acceptsRanges = lowered(value) == "bytes";
        return size * count;
    }

    // Before pump() there is nowhere to put the body: curl keeps the piece until it is asked again.
    static size_t onBody(char* data, size_t size, size_t count, void* self)
    {
        auto* s = static_cast<State*>(self);
        s->headersIn = true;
        if (!s->writer)
            return CURL_WRITEFUNC_PAUSE;
        if (!(*s->writer)(data, size * count)) {
            s->refused = true;
            return 0;
        }
        return size * count;
    }

    // Runs curl until `enough` holds, the transfer ends or the relay is stopped (looked at before
    // each step, so that nothing more goes to a page that has gone).
    bool run(const std::function<bool()>& enough)
    {
        switch (loop->run(stopped, enough, wake)) {
        case TransferLoop::Ended::Stopped:
            error = "stopped";
            return false;
        case TransferLoop::Ended::Failed:
            error = curl_multi_strerror(loop->failure());
            return false;
        case TransferLoop::Ended::Done:
            if (loop->result() != CURLE_OK && error.empty())
                error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(loop->result());
            return true;
        case TransferLoop::Ended::Enough:
            break;
        }
        return true;
    }
};

RelayUpstream::RelayUpstream(const Request& request, Stopped stopped) : d_(std::make_unique<State>())
{
    d_->stopped = std::move(stopped);
    // The relay's own on top of every transfer's rules (CurlCore.h).
    CURL* c = d_->easy = newWebTransfer(request.url, connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 64L * 1024);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &State::onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, d_.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &State::onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, d_.get());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, d_->errorBuffer);
    // The body goes to the page byte for byte, as the server sent it: no Accept-Encoding.
    for (const auto& [name, value] : request.headers)
        d_->headerList = curl_slist_append(d_->headerList, (name + ": " + value).constData());
    if (!request.range.isEmpty())
        d_->headerList = curl_slist_append(d_->headerList, ("Range: " + request.range).constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, d_->headerList);
    d_->loop = std::make_unique<TransferLoop>(c);
}

RelayUpstream::~RelayUpstream()
{
    d_->loop.reset();
    curl_easy_cleanup(d_->easy);
    curl_slist_free_all(d_->headerList);
}

bool RelayUpstream::start()
{
    if (!d_->run([this] { return d_->headersIn; }))
        return false;
    if (d_->loop->done() && !d_->headersIn)
        return false;      // no response at all
    if (d_->status == 0) {
        d_->error = "no HTTP status";
        return false;
    }
    return true;
}

bool RelayUpstream::pump(const Writer& write)
{
    d_->writer = &write;
    curl_easy_pause(d_->easy, CURLPAUSE_CONT);   // delivers what start() held back
    const bool ran = d_->run([] { return false; });
    d_->writer = nullptr;
    return ran && !d_->refused && d_->loop->result() == CURLE_OK;
}

long RelayUpstream::status() const { return d_->status; }
const std::string& RelayUpstream::contentType() const { return d_->contentType; }
const std::string& RelayUpstream::contentRange() const { return d_->contentRange; }
long long RelayUpstream::contentLength() const { return d_->contentLength; }
bool RelayUpstream::acceptsRanges() const { return d_->acceptsRanges; }
const std::string& RelayUpstream::error() const { return d_->error; }
// The first address is http or https (the relay checks), so only a redirect can lead elsewhere.
bool RelayUpstream::leftTheWeb() const
{
    return d_->loop->done() && d_->loop->result() == CURLE_UNSUPPORTED_PROTOCOL;
}

} // namespace platform
