#pragma once
// GBK (code page 936) exists only at the program's edges: decoding a download and encoding a
// request. Inside, every text is a QString.

#include <QByteArray>
#include <QString>

namespace platform {

// Invalid or truncated sequences become U+FFFD; never fails.
QString decodeGbk(const QByteArray& bytes);
// Characters that GBK cannot hold become '?'.
QByteArray encodeGbk(const QString& text);

} // namespace platform
