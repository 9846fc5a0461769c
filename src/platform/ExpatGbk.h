#pragma once
// Chinese guides are often written in GBK (declared as GBK, GB2312, CP936 or GB18030), which
// expat does not know by itself: this teaches it, through its unknown-encoding hook.
// GB18030's four-byte sequences cannot be told from their first byte, so they come out as
// replacement characters; the two-byte ones, nearly all of Chinese text, come out right.

#include <expat.h>

namespace platform {

void acceptGbk(XML_Parser parser);

} // namespace platform
