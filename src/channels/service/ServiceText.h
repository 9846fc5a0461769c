#pragma once
// What the channel service sends (its channel list, its guide scripts) as text.

#include <QByteArray>
#include <QString>

namespace channels {

// The downloaded bytes as text: everything before the first zero byte, decoded from GBK.
QString serviceText(const QByteArray& body);

} // namespace channels
