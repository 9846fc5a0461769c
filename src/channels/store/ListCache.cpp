/*
 * Keeps the last list of each source as two files named by the hash of the source key: the raw
 * bytes in .list and a JSON record in .json. store() puts the digest of the bytes in the record,
 * and load() starts from the record, then accepts the bytes only if their digest agrees. The same
 * helper hashes both names and contents.
 */
#include "channels/store/ListCache.h"

#include "platform/files/SafeFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace channels::store {

namespace {

// Gives 40 lowercase hex digits. Changing it would change the file names as well as the check, so
// lists already kept would no longer be found.
QString sha1Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

} // namespace

ListCache::ListCache(QString folder) : folder_(std::move(folder)) {}

QString ListCache::pathFor(const QString& sourceKey, const char* suffix) const
{
    // A source key is an address or a path: hashed, it names a file safely whatever it holds.
    return folder_ + QLatin1Char('/') + sha1Of(sourceKey.toUtf8()) + QLatin1String(suffix);
}

std::optional<CachedList> ListCache::load(const QString& sourceKey) const
{
    QFile recordFile(pathFor(sourceKey, ".json"));
    if (!recordFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(recordFile.readAll());
    recordFile.close();
    const QJsonObject record = document.object();
    // The source is compared as well as the JSON form, so a record that names another source is
    // never returned for this key.
    if (!document.isObject() || record.value(QStringLiteral("source")).toString() != sourceKey) {
        platform::setFileAside(recordFile.fileName(), QStringLiteral("not a record of this cache"));
        return std::nullopt;
    }
    QFile bytesFile(pathFor(sourceKey, ".list"));
    if (!bytesFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    CachedList list;
    list.bytes = bytesFile.readAll();
    if (sha1Of(list.bytes) != record.value(QStringLiteral("sha1")).toString())
        return std::nullopt;   // written halfway before a crash: the next read replaces it
    // Qt::ISODateWithMs must match the format store() writes. A date that does not parse gives an
    // invalid readAt, and the list is still returned.
    list.readAt = QDateTime::fromString(record.value(QStringLiteral("readAt")).toString(), Qt::ISODateWithMs);
    list.etag = record.value(QStringLiteral("etag")).toString();
    list.lastModified = record.value(QStringLiteral("lastModified")).toString();
    return list;
}

bool ListCache::store(const QString& sourceKey, const CachedList& list, QString* error) const
{
    const QJsonObject record{{QStringLiteral("source"), sourceKey},
                             {QStringLiteral("readAt"), list.readAt.toString(Qt::ISODateWithMs)},
                             {QStringLiteral("sha1"), sha1Of(list.bytes)},
                             {QStringLiteral("etag"), list.etag},
                             {QStringLiteral("lastModified"), list.lastModified}};
    // The loop stops at the first failure: when the .list write fails, the .json record is not
    // touched.
    for (const auto& [path, bytes] : {std::pair{pathFor(sourceKey, ".list"), list.bytes},
                                      std::pair{pathFor(sourceKey, ".json"), QJsonDocument(record).toJson()}})
        if (!platform::writeFileWhole(path, bytes)) {
            if (error)
                *error = QStringLiteral("无法写入 %1").arg(path);
            return false;
        }
    return true;
}

} // namespace channels::store
