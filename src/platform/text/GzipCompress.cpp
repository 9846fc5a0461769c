/*
 * Cuts the input into consecutive slices, deflates each into a complete gzip member of its own and
 * joins them in order.
 */
#include "platform/text/GzipCompress.h"

#include <QByteArrayView>

#include <algorithm>
#include <zlib.h>

namespace platform {

namespace {

QByteArray compressMember(QByteArrayView bytes)
{
    z_stream stream{};
    // 15 + 16: the largest window, with a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    // A single call must finish the member: the buffer was sized with deflateBound, so any result
    // but Z_STREAM_END counts as failure.
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};
    out.truncate(written);
    return out;
}

} // namespace

QByteArray gzipCompress(const QByteArray& bytes, int members)
{
    const qsizetype parts = std::max(members, 1);
    // Rounded up, so fewer members than asked may come out: 5 bytes in 4 members gives steps of 2,
    // hence 2, 2 and 1. At least 1, so that from always advances.
    const qsizetype step = std::max<qsizetype>((bytes.size() + parts - 1) / parts, 1);
    QByteArray out;
    qsizetype from = 0;
    do {
        const QByteArray member = compressMember(QByteArrayView(bytes).sliced(from, std::min(step, bytes.size() - from)));
        // Even a member of no bytes has a header and trailer, so empty means failure.
        if (member.isEmpty())
            return {};
        out += member;
        from += step;
    } while (from < bytes.size());
    return out;
}

} // namespace platform
