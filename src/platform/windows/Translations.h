#pragma once
// The program speaks Chinese whatever the desktop's language: Qt's own texts (the standard
// buttons of message boxes, the line edit's context menu) come from Qt's Chinese translations.

namespace platform {

// Loads Qt's Simplified Chinese translations into the running application; false when they
// are not installed (Qt's English texts then stay). Call once the application object exists.
bool installQtTranslations();

} // namespace platform
