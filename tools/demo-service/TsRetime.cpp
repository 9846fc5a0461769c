/*
 * Rewrites timestamps in place, packet by packet, leaving the buffer's size unchanged.
 * shiftTimestamps finds the clock fields in each packet and hands their bytes to one of two
 * helpers, which unpack a 33-bit value, add the offset and pack it again.
 */
#include "TsRetime.h"

namespace demo {

namespace {

constexpr int packetSize = 188;
constexpr quint64 wrap = quint64(1) << 33;   // timestamps are 33-bit counters

// The 33 bits are spread as 3, 8, 7, 8 and 7 over five bytes. The masks keep the prefix in the
// first byte and the marker bits that separate the parts.
void shiftPesStamp(uchar* b, qint64 offset)
{
    quint64 v = (quint64((b[0] >> 1) & 0x07) << 30) | (quint64(b[1]) << 22) | (quint64(b[2] >> 1) << 15)
              | (quint64(b[3]) << 7) | quint64(b[4] >> 1);
    // The sum wraps as the counter does: 2^33 - 1 plus 2 gives 1.
    v = (v + quint64(offset)) % wrap;
    b[0] = uchar((b[0] & 0xF1) | ((v >> 29) & 0x0E));
    b[1] = uchar(v >> 22);
    b[2] = uchar(((v >> 14) & 0xFE) | 1);
    b[3] = uchar(v >> 7);
    b[4] = uchar(((v << 1) & 0xFE) | 1);
}

void shiftPcr(uchar* b, qint64 offset)
{
    quint64 base = (quint64(b[0]) << 25) | (quint64(b[1]) << 17) | (quint64(b[2]) << 9) | (quint64(b[3]) << 1)
                 | quint64(b[4] >> 7);
    base = (base + quint64(offset)) % wrap;
    b[0] = uchar(base >> 25);
    b[1] = uchar(base >> 17);
    b[2] = uchar(base >> 9);
    b[3] = uchar(base >> 1);
    b[4] = uchar((b[4] & 0x7F) | ((base & 1) << 7));
}

} // namespace

void shiftTimestamps(QByteArray& packets, qint64 offset)
{
    uchar* data = reinterpret_cast<uchar*>(packets.data());
    for (qsizetype at = 0; at + packetSize <= packets.size(); at += packetSize) {
        uchar* p = data + at;
        if (p[0] != 0x47)
            continue;
        const int control = (p[3] >> 4) & 0x03;
        int payload = 4;
        if (control & 0x02) {
            const int length = p[4];
            // Seven bytes are the flags byte and the six of the PCR.
            if (length >= 7 && (p[5] & 0x10))
                shiftPcr(p + 6, offset);
            payload = 5 + length;
        }
        const bool unitStart = p[1] & 0x40;
        // 19 bytes cover the 9-byte PES header start and two 5-byte stamps.
        if (!(control & 0x01) || !unitStart || payload + 19 > packetSize)
            continue;
        uchar* pes = p + payload;
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1)
            continue;
        const int stamps = pes[7] >> 6;
        if (stamps & 0x02)
            shiftPesStamp(pes + 9, offset);
        if (stamps == 0x03)
            shiftPesStamp(pes + 14, offset);
    }
}

} // namespace demo
