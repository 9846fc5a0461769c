// A built guide as bytes and back, so that the next start has its tips before the guide is read
// again. The bytes come from the cache folder, where anything may have happened to them: every
// offset and index is checked before the guide is handed out.

#include "channels/xmltv/XmltvGuide.h"

#include <QDataStream>
#include <QIODevice>

namespace channels {

namespace {

// "TVG3": the guide's channels are listed as well. "TVG2" kept display names by their
// guideNameKey, "TVG1" by plain folded names; older guides are read again rather than shown.
constexpr quint32 kMagic = 0x54564733;

} // namespace

QByteArray XmltvGuide::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << quint32(programmes_.size());
    for (const Stored& p : programmes_)
        out << p.start << p.stop << p.titleOffset << p.titleSize;
    out << quint32(channels_.size());
    for (const Range& r : channels_)
        out << r.begin << r.end;
    out << QByteArray::fromRawData(titles_.data(), qsizetype(titles_.size())) << byId_ << byName_ << byWanted_ << qint32(skipped_)
        << QByteArray::fromRawData(listed_.data(), qsizetype(listed_.size())) << quint32(listedCount_);
    return bytes;
}

std::optional<XmltvGuide> XmltvGuide::fromBytes(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, programmes = 0, channels = 0;
    in >> magic >> programmes;
    // Sizes are checked against the bytes there are before anything is reserved for them.
    constexpr qint64 storedBytes = 8 + 8 + 4 + 4;
    if (in.status() != QDataStream::Ok || magic != kMagic || qint64(programmes) * storedBytes > bytes.size())
        return std::nullopt;
    XmltvGuide guide;
    guide.programmes_.resize(programmes);
    for (Stored& p : guide.programmes_)
        in >> p.start >> p.stop >> p.titleOffset >> p.titleSize;
    in >> channels;
    if (in.status() != QDataStream::Ok || qint64(channels) * 8 > bytes.size())
        return std::nullopt;
    guide.channels_.resize(channels);
    for (Range& r : guide.channels_)
        in >> r.begin >> r.end;
    QByteArray titles;
    qint32 skipped = 0;
    QByteArray listed;
    quint32 listedCount = 0;
    in >> titles >> guide.byId_ >> guide.byName_ >> guide.byWanted_ >> skipped >> listed >> listedCount;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    // Each listed channel is two texts, each ended by a zero byte.
    if (listedCount > maxListedGuideChannels || qint64(listed.count('\0')) != 2 * qint64(listedCount)
        || (!listed.isEmpty() && !listed.endsWith('\0')))
        return std::nullopt;
    guide.listed_.assign(listed.constData(), size_t(listed.size()));
    guide.listedCount_ = listedCount;
    guide.titles_.assign(titles.constData(), size_t(titles.size()));
    guide.skipped_ = skipped;

    for (const Stored& p : guide.programmes_)
        if (quint64(p.titleOffset) + p.titleSize > guide.titles_.size())
            return std::nullopt;
    for (const Range& r : guide.channels_)
        if (r.begin > r.end || r.end > guide.programmes_.size())
            return std::nullopt;
    for (const QHash<QString, int>* index : {&guide.byId_, &guide.byName_, &guide.byWanted_})
        for (const int channel : *index)
            if (channel < 0 || size_t(channel) >= guide.channels_.size())
                return std::nullopt;
    return guide;
}

} // namespace channels
