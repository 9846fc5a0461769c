#pragma once
// gzip (RFC 1952) made in memory with zlib: the form a guide server hands its files over in.

#include <QByteArray>

namespace platform {

// bytes in gzip form, split into this many members one after another (as `cat a.gz b.gz` makes;
// a reader takes them as one stream). Empty input still gives one valid member. Empty bytes only
// when zlib fails.
QByteArray gzipCompress(const QByteArray& bytes, int members = 1);

} // namespace platform
