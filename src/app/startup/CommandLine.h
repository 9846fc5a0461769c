#pragma once
// The program's command line: the two base addresses and the unattended modes.
//   chengyu-tv [--service-base URL] [--guide-base URL] [--playlist SOURCE] [--epg SOURCE] [--search KEYWORD]
//              [--export-list FILE] [--print-guide CODE] [--screenshot FILE] [--help] [SOURCE]

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

struct Options {
    QString serviceBase, guideBase, playlist, epg, search, exportList, printGuide, screenshot;
    // A playlist given without an option (a file manager's or the desktop entry's %U): opened as
    // the current source and remembered, where --playlist is for one run only.
    QString source;
    bool help = false;
};

struct ParseResult {
    std::optional<Options> options;   // set when the arguments are good (--help included)
    QString error;                    // what is wrong, when they are not
    QString helpText;                 // always set
};

// arguments include argv[0]. Options take their value as the next argument or after "=".
ParseResult parseCommandLine(const QStringList& arguments);

} // namespace app
