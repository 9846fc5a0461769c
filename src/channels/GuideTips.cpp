// The programme guide tip: each click queues a download of the channel's guide on a small pool;
// the worker builds the tip and shows it on the UI thread.

#include "channels/ChannelServiceImpl.h"
#include "channels/service/GuideParser.h"
#include "channels/service/ServiceText.h"
#include "channels/Logging.h"
#include "channels/PlaylistGuideTip.h"
#include "channels/ServiceTexts.h"
#include "channels/watching/DisplayText.h"
#include "platform/windows/BalloonTip.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QStyleHints>
#include <QMetaObject>

namespace channels {

// Gives the click a ticket, then takes one of three routes: playlist mode builds the tip at once,
// an empty code gets the tip without a guide, and otherwise a download is queued.
void ChannelService::Impl::startGuide(const QString& code, const QString& name, std::optional<QPoint> at,
                                      const PlaylistChannel* channel)
{
    // Taken before the routes part, so that a tip shown at once also outranks the downloads of
    // earlier clicks.
    const quint64 ticket = ++tipsRequested;
    if (!app.playlistSource.isEmpty()) {
        // The playlist's guide is here already (or on its way): nothing to download.
        const GuideChannel wanted = channel ? guideChannelOf(*channel) : GuideChannel{code, name};
        showTip(ticket, guideTipHtml(displayText(name), playlistTipBody(wanted)), at);
        return;
    }
    if (code.isEmpty()) {
        showTip(ticket, guideTipHtml(displayText(name), noGuideBody), at);
        return;
    }
    const QByteArray url = platform::requestLine(app.guideServiceBase + texts::guidePath + code, app.guideServiceBase,
                                                   platform::AddressCharset::Gbk);
    // The job holds its own copies of the name, address and options, since it runs on a pool
    // thread after this call has returned.
    guideDownloads.start([this, url, name, ticket, at, options = http] { fetchGuide(url, options, name, ticket, at); });
}

void ChannelService::Impl::fetchGuide(const QByteArray& url, const platform::HttpOptions& options,
                                      const QString& name, quint64 ticket, std::optional<QPoint> at)
{
    const platform::HttpResult download = platform::httpGetEx(url, options, &cancel);
    if (cancel)
        qCDebug(lcChannels) << "guide of" << name << "not read: the service is shutting down";
    else if (!download.error.isEmpty())
        qCWarning(lcChannels) << "guide of" << name << "not downloaded:" << download.error;
    else if (download.truncated)
        qCWarning(lcChannels) << "guide of" << name << "is larger than" << options.maxBodyBytes << "bytes";
    // A body cut at the size limit counts as empty, so that half a guide is not shown as a whole
    // one.
    const QString text = serviceText(download.truncated ? QByteArray() : download.body);
    const QString html = guideTipHtml(displayText(name), guideTipBody(text, QDateTime::currentDateTime()));
    // The step refers to this function's locals, so it must be over before gate.run returns.
    gate.run([&] { showTip(ticket, html, at); });
}

void ChannelService::Impl::showTip(quint64 ticket, const QString& html, std::optional<QPoint> at)
{
    // With tickets 5 and 6 on their way, 6 arriving first sets lastTipShown to 6 and 5 is dropped;
    // in the other order both show, 6 last. The second test also refuses the latest ticket given
    // out before playback.
    if (ticket < lastTipShown || ticket <= tipsClosedAt) {
        QMetaObject::invokeMethod(q, [service = q] { emit service->guideTipDropped(); }, Qt::QueuedConnection);
        return;
    }
    lastTipShown = ticket;
    if (controls.tip)
        controls.tip->showTip(at.value_or(QCursor::pos()), html, -1);
    // Announced after this step, so that a receiver may shut the service down.
    QMetaObject::invokeMethod(q, [service = q, html] { emit service->guideTipShown(html); }, Qt::QueuedConnection);
}

void ChannelService::Impl::closeTip(int32_t played)
{
    // After seven clicks, tickets 1 to 7 are refused from here on and the next click, 8, shows its
    // tip.
    tipsClosedAt = tipsRequested;
    lastPlayed = played;
    sinceLastPlayed.start();
    if (controls.tip)
        controls.tip->hide();
}

void ChannelService::Impl::startPlaylistGuide()
{
    if (down || !guideAndPlayerWanted) {
        stopPlaylistGuide();
        return;
    }
    guideReader.read({playlist, app.playlistSource, app.guideSource, http, guideCache, app.guideShiftHours});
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

bool ChannelService::Impl::endsDoubleClick(int32_t handle) const
{
    // The timer is not valid until a channel has played, so the initial lastPlayed of 0 matches
    // nothing.
    return handle == lastPlayed && sinceLastPlayed.isValid()
        && sinceLastPlayed.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

} // namespace channels
