#pragma once
// Moves the clock of MPEG-TS packets: a recorded loop sent again and again as one endless body
// must keep its timestamps growing, as a live encoder's do. Pure, free of the network.

#include <QByteArray>
#include <QtGlobal>

namespace demo {

// Adds offset (90 kHz ticks) to every PCR, PTS and DTS in whole 188-byte packets.
void shiftTimestamps(QByteArray& packets, qint64 offset);

} // namespace demo
