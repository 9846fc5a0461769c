/*
 * Maps a channel and a day to one file and reads, writes or removes it. The path is worked out
 * from the arguments each time and no index is kept, so forgetBefore learns a file's day from its
 * name alone; pathFor and forgetBefore must agree on the form of that name.
 */
#include "channels/guides/DiypDayCache.h"

#include "channels/guides/DiypAnswer.h"
#include "platform/files/FileReader.h"
#include "platform/files/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace channels {

namespace {

QString hashed(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

const QString suffix = QStringLiteral(".json");
constexpr qsizetype dayLength = 10;   // yyyy-MM-dd, at the end of a file's base name

} // namespace

DiypDayCache::DiypDayCache(const QString& root, const QString& guideAddress)
    : folder_(root + u'/' + hashed(guideAddress))
{
}

QString DiypDayCache::pathFor(const QString& channel, QDate day) const
{
    return folder_ + u'/' + hashed(channel) + u'-' + day.toString(Qt::ISODate) + suffix;
}

std::optional<DiypDayCache::Kept> DiypDayCache::load(const QString& channel, QDate day) const
{
    const QString path = pathFor(channel, day);
    const platform::SourceBytes read = platform::readWholeFile(path, diypAnswerMaxBytes, nullptr);
    // An absent file and a failed read look the same to the caller: the day is not kept.
    if (!read.error.isEmpty())
        return std::nullopt;
    return Kept{read.bytes, QFileInfo(path).lastModified()};
}

bool DiypDayCache::store(const QString& channel, QDate day, const QByteArray& answer, QString* error) const
{
    return platform::writeFileWhole(pathFor(channel, day), answer, error);
}

void DiypDayCache::forgetBefore(QDate day) const
{
    const QDir folder(folder_);
    for (const QString& name : folder.entryList({QStringLiteral("*") + suffix}, QDir::Files)) {
        // A name ending in "-2026-12-14.json" loses its suffix, and its last ten characters are
        // read as the date; a name that gives no date is left alone.
        const QString base = name.chopped(suffix.size());
        const QDate kept = QDate::fromString(base.right(dayLength), Qt::ISODate);
        if (kept.isValid() && kept < day)
            QFile::remove(folder.filePath(name));
    }
}

} // namespace channels
