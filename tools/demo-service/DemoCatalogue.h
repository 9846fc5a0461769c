#pragma once
// The demo service's channels, grouped as the player shows them, and each channel's schedule.

#include <QList>
#include <QString>

namespace demo {

struct Programme {
    QString time;    // "hh:mm"
    QString title;
};

struct Channel {
    QString name;
    QString id;      // names its player page: tv/play/<id>.html
    QString code;    // its code at the guide; empty when it has none
};

struct Group {
    QString name;
    QList<Channel> channels;
};

const QList<Group>& catalogue();

// The channel with this id, or nullptr.
const Channel* findChannel(const QString& id);

// A broadcast day's schedule for a guide code, in the order the guide sends it: from the
// morning on, with the small hours after midnight last. Empty for a code without a guide.
QList<Programme> schedule(const QString& code);

} // namespace demo
