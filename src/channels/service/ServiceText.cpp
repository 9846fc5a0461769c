/*
 * Turns downloaded bytes into text, cutting at the first zero byte before GBK decoding.
 */
#include "channels/service/ServiceText.h"

#include "platform/text/Gbk.h"

namespace channels {

QString serviceText(const QByteArray& body)
{
    const qsizetype zero = body.indexOf('\0');
    return platform::decodeGbk(zero < 0 ? body : body.left(zero));
}

} // namespace channels
