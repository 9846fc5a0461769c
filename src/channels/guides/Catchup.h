#pragma once
// Catch-up (回看): the address that plays a programme already shown, from the provider's archive,
// built from the channel's live address and its catch-up attributes. Pure: "now" and the
// server's time zone come in as values.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace channels {

// The channel's catch-up attributes as the playlist gives them (catchup, catchup-source,
// catchup-days or its other names).
struct CatchupAttributes {
    QString type;     // default, append, shift, flussonic (-hls, -ts, fs), xc, or empty
    QString source;   // the template; may be empty
    int days = 0;     // how far back the archive goes; 0: not said
};

enum class CatchupType { None, Default, Append, Shift, Flussonic, Xc, Unknown };

// How a channel's catch-up address is made, once its attributes are read.
struct CatchupRule {
    CatchupType type = CatchupType::None;
    QString source;
    int days = 0;
};

// The rule a channel has: its type as written; with no type, a source that is a whole address is
// the default form and one that is not is appended; with nothing at all, a Chinese IPTV address
// (PLTV or TVOD) takes the playseek form its servers expect.
CatchupRule catchupFor(const QString& liveAddress, const CatchupAttributes& attributes);

struct CatchupRequest {
    QString liveAddress;   // without its header suffix
    CatchupAttributes attributes;
    QDateTime start;       // the programme
    QDateTime end;
    QDateTime now;
    int utcOffsetMinutes = 0;   // the server's time zone, for every local-time placeholder
};

enum class CatchupRefusal {
    None,
    NoCatchup,       // the channel has no catch-up
    UnknownType,     // a catchup type this program does not know
    EmptyTemplate,   // default or append with no source
    NotYetShown,     // the programme starts now or later
    TooOld,          // older than the archive's days
    BadTimes,        // a time missing, or an end before the start
    NotFlussonic,    // the live address is not a Flussonic one
    NotXtream,       // the live address is not an Xtream Codes one
    NotWeb,          // the result is not http or https
};

struct CatchupAddress {
    QString address;   // empty when refused
    CatchupRefusal refusal = CatchupRefusal::None;
    QStringList unknownPlaceholders;   // kept as written; worth one warning

    bool ok() const { return refusal == CatchupRefusal::None; }
};

CatchupAddress catchupAddress(const CatchupRequest& request);

} // namespace channels
