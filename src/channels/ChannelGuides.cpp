// Which guide answers for a channel: the playlist's, read after each playlist load by its reader
// (or its DIYP server, asked a channel's day when a tip needs it), or the service's guide page,
// downloaded for each click.

#include "channels/ChannelServiceImpl.h"
#include "channels/PlaylistGuideTip.h"
#include "channels/ServiceTexts.h"
#include "channels/guides/ChosenGuideChannel.h"
#include "channels/guides/DiypAddress.h"
#include "channels/store/StorePaths.h"
#include "platform/net/SourceReader.h"
#include "channels/service/GuideParser.h"
#include "channels/watching/DisplayText.h"

#include <QDateTime>

namespace channels {

void ChannelService::Impl::startGuide(const QString& code, const QString& name, std::optional<QPoint> at,
                                      const PlaylistChannel* channel)
{
    if (!app.playlistSource.isEmpty()) {
        // The playlist's guide is here already (or on its way): nothing to download.
        const GuideChannel wanted = channel ? guideChannelFor(*channel) : GuideChannel{code, name};
        if (usesDiyp(wanted)) {
            // Today's programmes, from memory at once or once the server has answered.
            const quint64 ticket = tips.takeTicket();
            const qint64 now = QDateTime::currentSecsSinceEpoch() - wanted.shiftSeconds;
            diypGuide->request(diypChannelName(wanted), {diypGuide->dayAt(now)}, &tips,
                               [this, ticket, name, wanted, now, at](const std::vector<Programme>& programmes) {
                                   const QString body = playlistGuideTipBody(
                                       shiftedProgrammes(onAirAndNextByStart(programmes, now), wanted.shiftSeconds));
                                   tips.showTicket(ticket, guideTipHtml(displayText(name), body), at);
                               });
            return;
        }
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
    guideReader.read({playlist, app.playlistSource, app.guideSource, http, guideCache, app.guideShiftHours,
                      guideChoices});
    followDiypGuide();
}

// The source's DIYP server: a template among its guides, else a plain address whose answer told
// the reader it is one. The person's own is as many hours off as the person said.
void ChannelService::Impl::followDiypGuide()
{
    QString address = playlist ? diypGuideOf(app.guideSource, playlist->guideAddresses) : QString();
    qint64 utcOffset = diypClockOffsetSeconds(app.guideSource.isEmpty() ? 0 : app.guideShiftHours);
    if (!address.isEmpty()) {
        address = resolvedDiypAddress(address, platform::sourceAddress(app.playlistSource));
    } else if (const std::optional<GuideAddress> found = guideReader.diypServer()) {
        address = found->address;
        utcOffset = beijingOffsetSeconds - found->shiftSeconds;
    }
    if (diypGuide && diypGuide->address() == address && diypGuide->utcOffsetSeconds() == utcOffset)
        return;
    diypGuide.reset();
    if (address.isEmpty())
        return;
    DiypGuideOptions options;
    options.utcOffsetSeconds = utcOffset;
    options.http = http;
    options.http.maxBodyBytes = DiypGuideOptions::defaultHttp().maxBodyBytes;
    if (guideCache)
        options.cacheRoot = store::guideCacheFolder() + QStringLiteral("/diyp");
    diypGuide = std::make_unique<DiypGuide>(address, std::move(options));
}

GuideChannel ChannelService::Impl::guideChannelFor(const PlaylistChannel& channel) const
{
    return guideChannelOf(channel, guideChoices);
}

bool ChannelService::Impl::usesDiyp(const GuideChannel& channel) const
{
    const std::shared_ptr<const XmltvGuide>& guide = guideReader.guide();
    return diypGuide && !(guide && guide->hasChannel(channel));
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
        shiftedProgrammes(guide->onAirAndNext(channel, now - channel.shiftSeconds),
                          channel.shiftSeconds));
}

} // namespace channels
