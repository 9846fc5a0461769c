#include "channels/GuideTips.h"

#include "channels/Logging.h"
#include "channels/service/GuideParser.h"
#include "channels/service/ServiceText.h"
#include "channels/watching/DisplayText.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

namespace channels {

GuideTips::GuideTips(ChannelWindow& window, platform::Workers& downloads, QObject* parent)
    : QObject(parent), window_(window), downloads_(downloads)
{
}

void GuideTips::show(const QString& html, std::optional<QPoint> at)
{
    showTicket(++requested_, html, at);
}

void GuideTips::fetch(const QByteArray& url, const platform::HttpOptions& options, const QString& name,
                      std::optional<QPoint> at)
{
    const quint64 ticket = ++requested_;
    downloads_.start([this, url, options, name, ticket, at](const platform::WorkerJob& job) {
        const platform::HttpResult download = platform::httpGetEx(url, options, job.cancelFlag());
        if (job.cancelled())
            qCDebug(lcChannels) << "guide of" << name << "not read: the service is shutting down";
        else if (!download.error.isEmpty())
            qCWarning(lcChannels) << "guide of" << name << "not downloaded:" << download.error;
        else if (download.truncated)
            qCWarning(lcChannels) << "guide of" << name << "is larger than" << options.maxBodyBytes << "bytes";
        const QString text = serviceText(download.truncated ? QByteArray() : download.body);
        const QString html = guideTipHtml(displayText(name), guideTipBody(text, QDateTime::currentDateTime()));
        job.post([this, ticket, html, at] { showTicket(ticket, html, at); });
    });
}

void GuideTips::showTicket(quint64 ticket, const QString& html, std::optional<QPoint> at)
{
    if (ticket < shown_ || ticket <= closedAt_) {
        QTimer::singleShot(0, this, [this] { emit tipDropped(); });
        return;
    }
    shown_ = ticket;
    window_.showTip(at, html);
    QTimer::singleShot(0, this, [this, html] { emit tipShown(html); });
}

void GuideTips::channelPlayed(int32_t handle)
{
    closedAt_ = requested_;
    lastPlayed_ = handle;
    sinceLastPlayed_.start();
    window_.hideTip();
}

bool GuideTips::endsDoubleClick(int32_t handle) const
{
    return handle == lastPlayed_ && sinceLastPlayed_.isValid()
        && sinceLastPlayed_.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

} // namespace channels
