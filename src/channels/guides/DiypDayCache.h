#pragma once
// The days a DIYP guide server gave, kept on disk so that a channel's guide is there at the next
// start without asking again: one file per channel and day, as the server answered it, in a
// folder of the guide's own. File names are hashes, never the channel's name, so no name can
// reach outside the folder. Blocking; for workers.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace channels {

class DiypDayCache {
public:
    // root: the folder every DIYP guide keeps its days under; this one keeps its own inside.
    DiypDayCache(const QString& root, const QString& guideAddress);

    struct Kept {
        QByteArray answer;
        QDateTime writtenAt;
    };
    std::optional<Kept> load(const QString& channel, QDate day) const;
    bool store(const QString& channel, QDate day, const QByteArray& answer, QString* error = nullptr) const;
    // Removes the days before `day`: a guide's past only grows.
    void forgetBefore(QDate day) const;

private:
    QString pathFor(const QString& channel, QDate day) const;

    QString folder_;
};

} // namespace channels
