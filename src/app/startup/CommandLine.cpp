/*
 * Turns the argument list into either a complete set of options or one error message. A table ties
 * option names to string fields, so a single loop reads them all in both spellings, over defaults
 * already filled in for the two base addresses. Single values are checked after the loop, then
 * their combinations, and the first failure returns at once with the options unset. The help text
 * is built before anything can fail, so it is there in both cases.
 */
#include "app/startup/CommandLine.h"

#include "app/startup/AppInfo.h"
#include "app/startup/BuiltInAddresses.h"
#include "app/desktop/HandOverMessage.h"
#include "channels/store/ChannelSource.h"

#include <QUrl>

namespace app {

namespace {

// Pairs an option's exact spelling with the member it fills, so the parser can store a value
// without a branch for each option.
struct ValueOption {
    const char* name;
    QString Options::*field;
};

// A row here is enough for an option to be parsed in both forms and checked for repeats and empty
// values. Its line in the help text and any check of its content are written separately.
const ValueOption valueOptions[] = {
    {"--service-base", &Options::serviceBase}, {"--guide-base", &Options::guideBase},
    {"--playlist", &Options::playlist},        {"--epg", &Options::epg},
    {"--search", &Options::search},            {"--export-list", &Options::exportList},
    {"--print-guide", &Options::printGuide},   {"--screenshot", &Options::screenshot},
};

QString helpText(const QString& program)
{
    // The four texts go in through one arg() call, which replaces all markers in a single pass, so
    // a percent sign in the program path or an address is not taken for a marker.
    return QStringLiteral(
               "Usage: %1 [options] [SOURCE]\n"
               "%4: plays network TV channels from a channel service or an IPTV playlist.\n"
               "\n"
               "SOURCE, a playlist file or an http(s) or file: address, is opened and remembered\n"
               "as the current channel source. Without it the source used last is loaded.\n"
               "\n"
               "Options:\n"
               "  --service-base URL   base address of the channel service (absolute http(s),\n"
               "                       ending in \"/\"; default %2)\n"
               "  --guide-base URL     base address of the programme guide service (default %3)\n"
               "  --playlist SOURCE    take the channels from an extended-M3U playlist (an http(s)\n"
               "                       address or a file) instead of the channel service, for this\n"
               "                       run only\n"
               "  --epg SOURCE         an XMLTV guide of the playlist's channels (address or file,\n"
               "                       gzip or plain), read before those its url-tvg header names\n"
               "  --search KEYWORD     search for KEYWORD once the channel list has loaded\n"
               "  --export-list FILE   save the loaded channel list as XML to FILE and exit\n"
               "  --print-guide CODE   print the programme guide tip of the channel with code CODE\n"
               "                       (HTML, UTF-8) and exit\n"
               "  --screenshot FILE    save the window as a PNG once the list has loaded and exit\n"
               "  --help               show this help and exit\n"
               "\n"
               "With --export-list, --print-guide or --screenshot the program runs unattended: a\n"
               "prompt to reload a list that could not be read is answered No and reported on\n"
               "standard error, and the exit status is 1 when the list could not be read.\n")
        .arg(program, builtInServiceBase(), builtInGuideBase(), programName);
}

// Empty when the address is usable as a base, else why it is not.
QString baseAddressProblem(const QString& text)
{
    // Strict parsing refuses malformed text instead of repairing it, which matters because the
    // text itself, not the parsed URL, is kept as the base.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QStringLiteral("is not an absolute http:// or https:// address");
    // Paths are appended to the base as plain text, so after a query or fragment they would no
    // longer be part of the path.
    if (url.hasQuery() || url.hasFragment())
        return QStringLiteral("must not have a query or a fragment");
    if (!text.endsWith(u'/'))
        return QStringLiteral("must end in \"/\"");
    return QString();
}

// Empty when the text names a download (http or https) or a file, else why it does not. A
// missing file is not refused here: the load reports it like any list that cannot be read.
QString sourceProblem(const QString& text)
{
    // Empty means the option was not given, which is fine for all three sources.
    if (text.isEmpty())
        return {};
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    const bool looksLikeAddress = text.contains(QLatin1String("://"));
    if (!looksLikeAddress || scheme == QLatin1String("file"))
        return {};
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.isValid() && !url.host().isEmpty())
        return {};
    return QStringLiteral("is neither an http:// or https:// address nor a file");
}

} // namespace

ParseResult parseCommandLine(const QStringList& arguments)
{
    ParseResult result;
    const QString program = arguments.isEmpty() ? QStringLiteral("chengyu-tv") : arguments.first();
    result.helpText = helpText(program);

    Options options;
    options.serviceBase = builtInServiceBase();
    options.guideBase = builtInGuideBase();
    QStringList given;

    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString arg = arguments[i];
        // Parsing goes on after the help flag, so a mistake elsewhere on the line still ends in an
        // error.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
            continue;
        }
        const qsizetype equals = arg.indexOf(u'=');
        const QString name = arg.startsWith(QLatin1String("--")) && equals > 0 ? arg.left(equals) : arg;
        const ValueOption* option = nullptr;
        for (const ValueOption& candidate : valueOptions) {
            if (name == QLatin1String(candidate.name))
                option = &candidate;
        }
        // The first argument that is neither a known option nor starts with a dash becomes SOURCE;
        // a second one falls through to the error below.
        if (!option && !arg.startsWith(u'-') && options.source.isEmpty()) {
            options.source = arg;
            continue;
        }
        if (!option) {
            result.error = arg.startsWith(u'-') ? QStringLiteral("unknown option \"%1\"").arg(arg)
                                                : QStringLiteral("unexpected argument \"%1\": only one SOURCE can be opened").arg(arg);
            return result;
        }
        QString value;
        // The name differs from the argument only when it was split at "=", so this tells the two
        // spellings apart.
        if (name != arg) {
            value = arg.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Advances the loop past the value as well. The next argument is taken whatever it
            // looks like, so "--search --help" searches for "--help".
            value = arguments[++i];
        } else {
            result.error = QStringLiteral("%1 needs a value").arg(name);
            return result;
        }
        // Names are compared after the split, so "--epg a --epg=b" is caught as a repeat too.
        if (given.contains(name)) {
            result.error = QStringLiteral("%1 is given twice").arg(name);
            return result;
        }
        if (value.isEmpty()) {
            result.error = QStringLiteral("%1 needs a value that is not empty").arg(name);
            return result;
        }
        given.append(name);
        options.*(option->field) = value;
    }

    // The built-in defaults pass through the same check as addresses given by the user.
    for (const auto& [name, value] : {std::pair{"--service-base", options.serviceBase},
                                      std::pair{"--guide-base", options.guideBase}}) {
        const QString problem = baseAddressProblem(value);
        if (!problem.isEmpty()) {
            // The value may hold sequences such as "%20", which look like markers; passing all
            // three texts in one arg() call keeps them from being replaced.
            result.error = QStringLiteral("%1 \"%2\" %3").arg(QLatin1String(name), value, problem);
            return result;
        }
    }
    for (const auto& [name, value] : {std::pair{"--playlist", options.playlist}, std::pair{"--epg", options.epg},
                                      std::pair{"SOURCE", options.source}}) {
        const QString problem = sourceProblem(value);
        if (!problem.isEmpty()) {
            result.error = QStringLiteral("%1 \"%2\" %3").arg(QLatin1String(name), value, problem);
            return result;
        }
    }
    // A SOURCE may be handed to the window that runs: one that no hand-over can carry is refused
    // here, where the person sees why.
    if (const QString problem = handover::sourceProblem(channels::store::normalisedPlaylistAddress(options.source));
        !problem.isEmpty()) {
        result.error = QStringLiteral("SOURCE %1").arg(problem);
        return result;
    }
    if (!options.source.isEmpty() && !options.playlist.isEmpty()) {
        result.error = QStringLiteral("SOURCE and --playlist cannot be combined: give the playlist one way");
        return result;
    }
    // A guide beside a plain SOURCE is refused here as well, since only --playlist satisfies it.
    if (!options.epg.isEmpty() && options.playlist.isEmpty()) {
        result.error = QStringLiteral("--epg needs --playlist: the guide is for a playlist's channels");
        return result;
    }
    // Counts the modes that end the program: an export and a screenshot together give 2 and are
    // refused, because the unattended run carries out just one. --search is left out, as it can
    // precede any of them.
    const int exitModes = int(!options.exportList.isEmpty()) + int(!options.printGuide.isEmpty())
        + int(!options.screenshot.isEmpty());
    if (exitModes > 1) {
        result.error = QStringLiteral("--export-list, --print-guide and --screenshot cannot be combined");
        return result;
    }

    // Set only after the last check, so a filled optional means that the whole command line was
    // accepted.
    result.options = options;
    return result;
}

} // namespace app
