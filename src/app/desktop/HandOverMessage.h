#pragma once
// What a second start says to the running window through the single-instance socket: one
// message per connection,
//   "chengyu-tv-handover 1 <length>\n" followed by <length> bytes, the source in UTF-8
// (empty: only come to the front). Any program of the person's can write to the socket, and the
// source it names becomes the window's current one, is remembered and loaded: the running window
// takes only a whole, well-formed message of this version, a source no longer than
// maxSourceBytes that decodes as UTF-8, holds no control character and is an absolute path or an
// http(s) or file: address (the sender resolves a relative path in its own folder: the running
// window's folder is another). Pure, free of sockets.

#include <QByteArray>
#include <QString>

namespace app::handover {

constexpr qsizetype maxSourceBytes = 16 * 1024;

// Why source cannot be handed over as it is ("is longer than …", "holds …"), or empty when it can.
QString sourceProblem(const QString& source);

// The message that hands source over. source must pass sourceProblem.
QByteArray encode(const QString& source);

struct Reading {
    enum class State { Incomplete, Complete, Refused };
    State state = State::Incomplete;
    QString source;   // when Complete
    QString why;      // when Refused
};

// What the bytes received so far on one connection amount to.
Reading decode(const QByteArray& received);

// The size beyond which no message can go: a connection that sends more is refused.
constexpr qsizetype maxMessageBytes = 64 + maxSourceBytes;

// Bytes for the log: quoted, at most 80 characters of them, anything but printable ASCII escaped.
QString quotedForLog(const QByteArray& bytes);

} // namespace app::handover
