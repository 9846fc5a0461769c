#pragma once
// Watching back (回看): a programme already shown, played from the provider's archive, and the
// words the person reads of it. Pure: "now" and the time zone come in as values, so the same
// programme gives the same address and words in every test and on every machine.

#include "channels/guides/Catchup.h"
#include "channels/xmltv/XmltvSchedule.h"

#include <QString>
#include <QTimeZone>
#include <optional>
#include <vector>

namespace channels {

struct CatchupProgramme {
    qint64 start = 0;   // seconds since the epoch, UTC
    qint64 end = 0;
    QString title;

    friend bool operator==(const CatchupProgramme&, const CatchupProgramme&) = default;
};

// What a channel's archive addresses are made from: the live line they are asked beside and the
// channel's catch-up attributes.
struct CatchupChannel {
    QString liveAddress;
    CatchupAttributes attributes;
};

// Where programme i of a guide in order of start ends: its stop, else the next one's start;
// nothing for the last one without a stop.
std::optional<qint64> programmeEnd(const std::vector<Programme>& byStart, size_t i);

// The address that plays the programme back at `now`. Only a programme that has ended is played
// back (the one on air and those to come are refused as not yet shown); the server's clock is
// taken to be zone's.
CatchupAddress catchupAddressOf(const CatchupChannel& channel, const CatchupProgramme& programme, qint64 now,
                                const QTimeZone& zone = QTimeZone::systemTimeZone());

// "节目名 12:00–13:00", the programme's clock times in zone.
QString catchupName(const CatchupProgramme& programme, const QTimeZone& zone = QTimeZone::systemTimeZone());
// "回看：节目名 12:00–13:00", what the status line and the video say while it plays.
QString catchupWords(const CatchupProgramme& programme, const QTimeZone& zone = QTimeZone::systemTimeZone());
// Why a programme cannot be played back, in plain words; empty for None.
QString catchupRefusalWords(CatchupRefusal refusal);
// "无法回看：节目名（原因）".
QString catchupRefused(const QString& title, CatchupRefusal refusal);

} // namespace channels
