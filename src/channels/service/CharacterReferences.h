#pragma once
// HTML character references ("&amp;", "&nbsp;", "&#20013;", "&#x4E2D;") in text that a service
// wrote for a browser, turned into the characters they stand for.

#include <QString>

namespace channels {

// Replaces every reference that names a character; anything else that starts with "&" (an
// unknown name, a missing ";", a number outside Unicode) is left as it stands.
QString decodeCharacterReferences(const QString& text);

} // namespace channels
