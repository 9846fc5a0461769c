#pragma once
// The last guide read for each playlist's guide address, as built (only the playlist's channels,
// a day back to two ahead), so that tips are there at the next start before the guide is read
// again; with the validators the server gave it, so that reading it again can be a conditional
// request that a 304 answers without a byte of the guide.

#include "channels/xmltv/XmltvGuide.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace channels::store {

struct CachedGuide {
    std::shared_ptr<const XmltvGuide> guide;
    QDateTime readAt;
    QByteArray etag, lastModified;   // the server's validators, if it gave any
    QByteArray channelsKey;          // which channels the guide was built for
};

// The key of the channels a guide is built for: a guide kept for other channels (the playlist
// changed) is shown but read again in full.
QByteArray guideChannelsKey(const std::vector<GuideChannel>& channels);

class GuideCache {
public:
    explicit GuideCache(QString folder);

    // Nothing when no guide is kept for the address or what is kept is damaged (set aside).
    std::optional<CachedGuide> load(const QString& guideAddress) const;
    bool store(const QString& guideAddress, const CachedGuide& guide, QString* error = nullptr) const;

private:
    QString pathFor(const QString& guideAddress) const;

    QString folder_;
};

} // namespace channels::store
