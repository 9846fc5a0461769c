#pragma once
// Which addresses the player may hand to its web engine as a stream. A playlist is downloaded
// content: an entry could name a script, a local file or an inline document instead of a stream,
// and none of those may reach the engine. Pure, free of widgets and of the network.

#include <QString>
#include <QUrl>
#include <optional>

namespace platform {

// A stream address the player may load: absolute http or https with a host. Anything else (a
// javascript:, file: or data: address, a relative one) gives nothing.
std::optional<QUrl> playableStreamAddress(const QString& address);

} // namespace platform
