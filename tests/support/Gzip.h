#pragma once
// gzip files made in memory, as a guide server hands them over.

#include <QByteArray>

#include <zlib.h>

namespace tvtest {

// bytes in gzip form, split into this many members one after another (readers must take them
// as one stream).
inline QByteArray gzip(const QByteArray& bytes, int members = 1)
{
    QByteArray out;
    const qsizetype step = (bytes.size() + members - 1) / members;
    for (qsizetype from = 0; from < bytes.size(); from += step) {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        const QByteArray part = bytes.mid(from, step);
        QByteArray buffer(int(deflateBound(&z, uLong(part.size()))), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
        z.avail_in = uInt(part.size());
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = uInt(buffer.size());
        deflate(&z, Z_FINISH);
        out += buffer.left(qsizetype(z.total_out));
        deflateEnd(&z);
    }
    return out;
}

} // namespace tvtest
