// Which guide answers for a channel: the playlist's, read after each playlist load by its reader,
// or the service's guide page, downloaded for each click.

#include "channels/ChannelServiceImpl.h"
#include "channels/PlaylistGuideTip.h"
#include "channels/ServiceTexts.h"
#include "channels/service/GuideParser.h"
#include "channels/watching/DisplayText.h"

#include <QDateTime>

namespace channels {

void ChannelService::Impl::startGuide(const QString& code, const QString& name, std::optional<QPoint> at,
                                      const PlaylistChannel* channel)
{
    if (!app.playlistSource.isEmpty()) {
        // The playlist's guide is here already (or on its way): nothing to download.
        const GuideChannel wanted = channel ? guideChannelOf(*channel) : GuideChannel{code, name};
        tips.show(guideTipHtml(displayText(name), playlistTipBody(wanted)), at);
        return;
    }
    if (code.isEmpty()) {
        tips.show(guideTipHtml(displayText(name), noGuideBody), at);
        return;
    }
    const QByteArray url = platform::requestLine(app.guideServiceBase + texts::guidePath + code, app.guideServiceBase,
                                                   platform::AddressCharset::Gbk);
    tips.fetch(url, http, name, at);
}

void ChannelService::Impl::startPlaylistGuide()
{
    if (down || !guideAndPlayerWanted) {
        stopPlaylistGuide();
        return;
    }
    guideReader.read({playlist, app.playlistSource, app.guideSource, http, guideCache});
}

void ChannelService::Impl::stopPlaylistGuide()
{
    guideReader.stop();
}

QString ChannelService::Impl::playlistTipBody(const GuideChannel& channel) const
{
    const std::shared_ptr<const XmltvGuide>& guide = guideReader.guide();
    // A kept guide answers while the guide is read again.
    if (guideReader.isReading() && !guide)
        return guideLoadingBody;
    if (!guide || !playlist)
        return noGuideBody;
    // A shifted channel's guide tells the time of its own zone: what is on now stands at now
    // less the shift in it, and is shown at its time plus the shift.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return playlistGuideTipBody(
        shiftedProgrammes(guide->onAirAndNext(channel.tvgId, channel.name, now - channel.shiftSeconds),
                          channel.shiftSeconds));
}

} // namespace channels
