// What a channel is beyond its row: its number, its logo, its programmes, for the window's
// on-screen information and programme list.
#include "channels/AvatarLogo.h"
#include "channels/ChannelModelFeed.h"
#include "channels/ChannelServiceImpl.h"
#include "channels/guides/ChosenGuideChannel.h"
#include "channels/Logging.h"
#include "channels/PlaylistGuideTip.h"
#include "channels/ServiceTexts.h"
#include "channels/service/GuideParser.h"
#include "channels/service/ServiceText.h"
#include "channels/watching/ProgrammeDays.h"

#include <QDateTime>
#include <QTimer>
#include <QPointer>

namespace channels {

// The model is brought up to date only when somebody asks, so any number of layout changes between
// two calls cost one rebuild. The reference returned is to the one kept model, which a later call
// may refill.
const ChannelModel& ChannelService::channelModel() const
{
    Impl& d = *d_;
    if (d.modelStale) {
        d.model.reset(d.feed.rows());
        d.modelStale = false;
        // New rows need the search's narrowing applied to them, so a reset forces the step below.
        // With only shownStale set, the rows stay and just the narrowing is done again.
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
    return channel ? channel->tvgChno() : QString();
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

// One of three sources answers: for a playlist, the diyp server or the XMLTV guide in memory;
// otherwise the service's guide page for the channel's number. Without a context or a callback
// nothing is asked.
void ChannelService::requestProgrammes(int32_t handle, QObject* context, std::function<void(const Programmes&)> done,
                                       ProgrammeSpan span)
{
    if (!context || !done)
        return;
    // Answered after this call has returned, as a download's answer is.
    const auto answer = [context, done](Programmes programmes) {
        // The timer is tied to context: if that object is destroyed before the event loop gets
        // here, done is not called.
        QTimer::singleShot(0, context, [done, programmes = std::move(programmes)] { done(programmes); });
    };
    grouplist::ItemInfo item;
    // A refusal is still answered, with an empty result, so that the asker is not left waiting.
    if (d_->down || !d_->app.channelList.getItemInfo(handle, item)) {
        answer({});
        return;
    }
    if (!d_->app.playlistSource.isEmpty()) {
        const PlaylistChannel* channel = d_->playlistChannels.find(handle);
        if (channel && d_->usesDiyp(d_->guideChannelFor(*channel))) {
            d_->requestDiypProgrammes(d_->guideChannelFor(*channel), span == ProgrammeSpan::Days, context, std::move(done));
            return;
        }
        Programmes found;
        const std::shared_ptr<const XmltvGuide>& guide = d_->guideReader.guide();
        // True only while no guide is held at all: during a re-read with an earlier guide still
        // held, that guide answers and the result counts as final.
        found.stillLoading = d_->guideReader.isReading() && !guide;
        if (channel && guide) {
            const GuideChannel wanted = d_->guideChannelFor(*channel);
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
    // The asker may be gone when the answer comes: it is looked for on the UI thread.
    d_->guidePages.start([target = QPointer<QObject>(context), done, url, options = d_->http,
                              name = item.name](const platform::WorkerJob& job) {
        const platform::HttpResult download = platform::httpGetEx(url, options, job.cancelFlag());
        if (!download.error.isEmpty() && !job.cancelled())
            qCDebug(lcChannels) << "programmes of" << name << "not downloaded:" << download.error;
        std::vector<ClockProgramme> clock;
        // A page cut at the size cap is treated as an empty one, so half a day is not shown as the
        // whole day.
        for (const GuideEntry& entry : guideEntries(serviceText(download.truncated ? QByteArray() : download.body)))
            clock.push_back({entry.start, entry.title});
        job.post([target, done, found = Programmes{programmesOfDay(clock, QDate::currentDate()), false}] {
            if (target)
                done(found);
        });
    });
}

void ChannelService::Impl::requestDiypProgrammes(const GuideChannel& channel, bool days, QObject* context,
                                                 std::function<void(const Programmes&)> done)
{
    // Today for what is on; for the programme list, the days an XMLTV guide keeps.
    const QDate today = diypGuide->dayAt(QDateTime::currentSecsSinceEpoch() - channel.shiftSeconds);
    // The shift was taken off the clock to find the server's day: with a shift of 3600 seconds,
    // the first hour after the server's midnight still counts as the day before. Days asks for
    // four dates, yesterday to the day after tomorrow.
    const QList<QDate> wanted = days ? QList<QDate>{today.addDays(-1), today, today.addDays(1), today.addDays(2)}
                                     : QList<QDate>{today};
    diypGuide->request(diypChannelName(channel), wanted, context,
                       [done = std::move(done), shift = channel.shiftSeconds](std::vector<Programme> programmes) {
                           // The shift goes back on, to start and stop alike, so lengths hold:
                           // 1000 to 2800 with a shift of 3600 becomes 4600 to 6400. A programme
                           // without a stop keeps none.
                           for (Programme& programme : programmes) {
                               programme.start += shift;
                               if (programme.stop)
                                   *programme.stop += shift;
                           }
                           done({std::move(programmes), false});
                       });
}

} // namespace channels
