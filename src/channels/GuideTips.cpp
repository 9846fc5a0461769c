// The programme guide tip: each click starts its own worker, which downloads the channel's
// guide, builds the tip and shows it on the UI thread.

#include "channels/ChannelServiceImpl.h"
#include "channels/GuideParser.h"
#include "channels/ServiceTexts.h"
#include "platform/BalloonTip.h"

#include <QCursor>
#include <QDateTime>
#include <QMetaObject>

namespace channels {

void ChannelService::Impl::startGuide(const QString& code, const QString& name)
{
    const quint64 ticket = ++tipsRequested;
    if (code.isEmpty()) {
        showTip(ticket, guideTipHtml(name, noGuideBody));
        return;
    }
    joinFinishedGuideWorkers();
    const QByteArray url = requestUrl(app.guideServiceBase, app.guideServiceBase + texts::guidePath + code);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, url, name, ticket, finished, options = http] {
        fetchGuide(url, options, name, ticket);
        *finished = true;
    });
    guideWorkers.push_back({std::move(thread), finished});
}

void ChannelService::Impl::fetchGuide(const QByteArray& url, const platform::HttpOptions& options,
                                      const QString& name, quint64 ticket)
{
    const platform::HttpResult download = platform::httpGetEx(url, options, &cancel);
    const QString text = guideText(download.truncated ? QByteArray() : download.body);
    const QString html = guideTipHtml(name, guideTipBody(text, QDateTime::currentDateTime()));
    gate.run([&] { showTip(ticket, html); });
}

void ChannelService::Impl::showTip(quint64 ticket, const QString& html)
{
    if (ticket < lastTipShown)
        return;
    lastTipShown = ticket;
    if (controls.tip)
        controls.tip->showTip(QCursor::pos(), html, -1);
    // Announced after this step, so that a receiver may shut the service down.
    QMetaObject::invokeMethod(q, [service = q, html] { emit service->guideTipShown(html); }, Qt::QueuedConnection);
}

void ChannelService::Impl::joinFinishedGuideWorkers()
{
    for (auto it = guideWorkers.begin(); it != guideWorkers.end();) {
        if (*it->finished) {
            it->thread.join();
            it = guideWorkers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace channels
