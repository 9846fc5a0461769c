/*
 * Keeps each built guide in a binary file of its own, found again by the guide's address alone.
 * store writes a marker, the address, the validators, the channels key and the guide's bytes as
 * one stream; load reads them in that same order, so the two must change together. load gives a
 * guide only when the whole file checks out.
 */
#include "channels/store/GuideCache.h"

#include "platform/files/SafeFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>

namespace channels::store {

namespace {

constexpr quint32 kMagic = 0x54564743;   // "TVGC"

} // namespace

QByteArray guideChannelsKey(const std::vector<GuideChannel>& channels)
{
    // The zero byte after each field and the line feed after each channel keep their borders in
    // the hash: fields "ab", "c" and "a", "bc" give different keys. The channels' order counts
    // too.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const GuideChannel& channel : channels) {
        hash.addData(channel.tvgId.toUtf8());
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(channel.name.toUtf8());
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(channel.ownName.toUtf8());
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(channel.guideId.toUtf8());
        hash.addData(QByteArrayView("\n", 1));
    }
    return hash.result().toHex();
}

GuideCache::GuideCache(QString folder) : folder_(std::move(folder)) {}

QString GuideCache::pathFor(const QString& guideAddress) const
{
    const QByteArray name = QCryptographicHash::hash(guideAddress.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder_ + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".guide");
}

std::optional<CachedGuide> GuideCache::load(const QString& guideAddress) const
{
    QFile file(pathFor(guideAddress));
    // A file that cannot be opened counts as no guide and stays where it is.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    file.close();
    QDataStream in(bytes);
    // Must match the version set in store, since it fixes how QString and QDateTime are laid out.
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    QString address;
    CachedGuide cached;
    QByteArray guideBytes;
    in >> magic >> address >> cached.readAt >> cached.etag >> cached.lastModified >> cached.channelsKey >> guideBytes;
    std::optional<XmltvGuide> guide;
    // A short file fails the status, extra bytes fail atEnd, and the address inside must be the
    // one asked for.
    if (in.status() == QDataStream::Ok && in.atEnd() && magic == kMagic && address == guideAddress)
        guide = XmltvGuide::fromBytes(guideBytes);
    if (!guide) {
        platform::setFileAside(file.fileName(), QStringLiteral("not a guide this program kept"));
        return std::nullopt;
    }
    cached.guide = std::make_shared<const XmltvGuide>(std::move(*guide));
    return cached;
}

bool GuideCache::store(const QString& guideAddress, const CachedGuide& cached, QString* error) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << guideAddress << cached.readAt << cached.etag << cached.lastModified << cached.channelsKey
        << (cached.guide ? cached.guide->toBytes() : QByteArray());
    return platform::writeFileWhole(pathFor(guideAddress), bytes, error);
}

} // namespace channels::store
