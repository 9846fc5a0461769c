#include "platform/text/GzipInflater.h"

#include <zlib.h>

#include <array>

namespace platform {

namespace {

// Output is handed on in pieces of this size: large enough that the sink's per-call cost
// vanishes, small enough to stay in the cache.
constexpr size_t kOutputPiece = 64 * 1024;

enum class Position { InMember, BetweenMembers, Trailer };

} // namespace

struct GzipInflater::State {
    z_stream z{};
    bool ready = false;
    Position position = Position::InMember;
    bool memberStarted = false;             // a byte of the current member has arrived
    std::array<char, kOutputPiece> out{};
};

GzipInflater::GzipInflater() : state_(std::make_unique<State>())
{
    // 16 + MAX_WBITS: gzip framing only, so a zlib or raw stream is refused, not guessed at.
    state_->ready = inflateInit2(&state_->z, 16 + MAX_WBITS) == Z_OK;
    if (!state_->ready)
        error_ = QStringLiteral("zlib could not start");
}

GzipInflater::~GzipInflater()
{
    if (state_->ready)
        inflateEnd(&state_->z);
}

bool GzipInflater::push(const char* data, size_t size, const Sink& sink)
{
    if (!state_->ready || !error_.isEmpty())
        return false;
    z_stream& z = state_->z;
    while (size > 0) {
        if (state_->position == Position::Trailer)
            return true;                    // what follows the last member is not read
        if (state_->position == Position::BetweenMembers) {
            if (*data == 0) {               // padding
                ++data;
                --size;
                continue;
            }
            if (static_cast<unsigned char>(*data) != 0x1f) {
                state_->position = Position::Trailer;
                return true;
            }
            inflateReset(&z);
            state_->position = Position::InMember;
            state_->memberStarted = false;
        }
        // zlib counts in uInt; a push larger than that goes in slices.
        const uInt slice = uInt(std::min<size_t>(size, 1u << 30));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = slice;
        state_->memberStarted = true;
        int rc = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(state_->out.data());
            z.avail_out = uInt(state_->out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            // What came out before a fault is good data: it goes on first.
            const size_t produced = state_->out.size() - z.avail_out;
            if (produced > 0 && !sink(state_->out.data(), produced))
                return false;
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                error_ = QStringLiteral("corrupt gzip data (%1)")
                             .arg(z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("zlib error %1").arg(rc));
                return false;
            }
        } while (rc == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
        const size_t used = slice - z.avail_in;
        data += used;
        size -= used;
        if (rc == Z_STREAM_END)
            state_->position = Position::BetweenMembers;
    }
    return true;
}

bool GzipInflater::finish()
{
    if (!error_.isEmpty())
        return false;
    if (state_->position == Position::InMember && state_->memberStarted) {
        error_ = QStringLiteral("the gzip data is cut short");
        return false;
    }
    return true;
}

} // namespace platform
