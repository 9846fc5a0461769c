#pragma once
// gzip (RFC 1952) compression with zlib, for files the demo service sends compressed.

#include <QByteArray>

namespace demo {

QByteArray gzipCompress(const QByteArray& bytes);

} // namespace demo
