// What a channel is beyond its row: its number, its logo, its programmes, for the window's
// on-screen information and programme list.
#include "channels/AvatarLogo.h"
#include "channels/ChannelModelFeed.h"
#include "channels/ChannelServiceImpl.h"
#include "channels/Logging.h"
#include "channels/PlaylistGuideTip.h"
#include "channels/ServiceTexts.h"
#include "channels/service/GuideParser.h"
#include "channels/service/ServiceText.h"
#include "channels/watching/ProgrammeDays.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

namespace channels {

const ChannelModel& ChannelService::channelModel() const
{
    Impl& d = *d_;
    if (d.modelStale) {
        d.model.reset(d.feed.rows());
        d.modelStale = false;
        d.shownStale = true;
    }
    if (d.shownStale) {
        d.model.narrow(shownRows(d.app.channelList));
        d.shownStale = false;
    }
    return d.model;
}

QString ChannelService::channelNumber(int32_t handle) const
{
    const PlaylistChannel* channel = d_->playlistChannels.find(handle);
    return channel ? channel->tvgChno : QString();
}

QImage ChannelService::channelLogo(int32_t handle) const
{
    const PlaylistChannel* channel = d_->playlistChannels.find(handle);
    if (channel && !channel->logo.isEmpty()) {
        const QImage logo = d_->logos->picture(channel->logo);
        if (!logo.isNull())
            return logo;
    }
    return avatarLogoImage();
}

void ChannelService::requestProgrammes(int32_t handle, QObject* context, std::function<void(const Programmes&)> done)
{
    const auto answer = [context, done](Programmes programmes) {
        QMetaObject::invokeMethod(context, [done, programmes = std::move(programmes)] { done(programmes); },
                                  Qt::QueuedConnection);
    };
    grouplist::ItemInfo item;
    if (d_->down || !d_->app.channelList.getItemInfo(handle, item)) {
        answer({});
        return;
    }
    if (!d_->app.playlistSource.isEmpty()) {
        const PlaylistChannel* channel = d_->playlistChannels.find(handle);
        Programmes found;
        const std::shared_ptr<const XmltvGuide>& guide = d_->guideReader.guide();
        found.stillLoading = d_->guideReader.isReading() && !guide;
        if (channel && guide) {
            const GuideChannel wanted = guideChannelOf(*channel);
            found.programmes = guide->programmesOf(wanted);
        }
        answer(std::move(found));
        return;
    }
    if (item.number.isEmpty()) {
        answer({});
        return;
    }
    const QString base = d_->app.guideServiceBase;
    const QByteArray url = platform::requestLine(base + texts::guidePath + item.number, base,
                                                 platform::AddressCharset::Gbk);
    d_->guideDownloads.start([d = d_, url, answer, options = d_->http, name = item.name] {
        const platform::HttpResult download = platform::httpGetEx(url, options, &d->cancel);
        if (!download.error.isEmpty() && !d->cancel)
            qCDebug(lcChannels) << "programmes of" << name << "not downloaded:" << download.error;
        std::vector<ClockProgramme> clock;
        for (const GuideEntry& entry : guideEntries(serviceText(download.truncated ? QByteArray() : download.body)))
            clock.push_back({entry.start, entry.title});
        answer({programmesOfDay(clock, QDate::currentDate()), false});
    });
}

} // namespace channels
