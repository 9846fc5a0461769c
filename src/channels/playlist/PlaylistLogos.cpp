/*
 * Fetches the logos of the rows on screen and hands them to the list as avatars. An added item or
 * a paint of the list schedules a delayed look, which applies the pictures already kept and queues
 * the addresses still missing. Workers download and scale those, and each result is kept by
 * address and sets off another look, which fills the rows and starts the next downloads. Once
 * cancelled, it starts no more looks or downloads.
 */
#include "channels/playlist/PlaylistLogos.h"

#include "channels/Logging.h"
#include "platform/windows/ListBox.h"
#include "platform/net/SourceReader.h"

#include <algorithm>
#include <QBuffer>
#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QUrl>

namespace channels {

namespace {

// A logo server gets little patience: a row waits for nothing, but a download slot does.
platform::HttpOptions logoDownloadOptions()
{
    platform::HttpOptions options;
    options.connectTimeout = std::chrono::milliseconds(3000);
    options.stallTimeout = std::chrono::milliseconds(5000);
    options.maxBodyBytes = 2 * 1024 * 1024;
    return options;
}

// The picture is read at most this large, whatever size its header claims.
constexpr int largestLogoSide = 4096;

// Coalesces the paints of one scroll into one look at the screen.
constexpr int lookDelayMs = 40;

// Runs on a worker. Each failure gives a null image, which downloaded() keeps like a picture, so
// the address is not asked for again while that entry stays in the cache.
QImage downloadLogo(const QString& address, const std::atomic<bool>* cancel)
{
    if (!platform::isRemoteSource(address))
        return {};
    const platform::HttpResult download =
        platform::httpGetEx(platform::requestLine(address, address), logoDownloadOptions(), cancel);
    if (!download.error.isEmpty() || download.truncated) {
        qCDebug(lcChannels) << "logo" << address << "not downloaded:"
                            << (download.truncated ? QStringLiteral("too large") : download.error);
        return {};
    }
    return logoPicture(download.body);
}

} // namespace

QImage logoPicture(const QByteArray& bytes, int side)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "bmp" && format != "ico")
        return {};
    // The size comes from the header, before read() decodes the pixels, so an oversized picture is
    // refused without being decoded; one whose header gives no size is refused too.
    const QSize size = reader.size();
    if (size.isEmpty() || size.width() > largestLogoSide || size.height() > largestLogoSide)
        return {};
    const QImage image = reader.read();
    if (image.isNull())
        return {};

    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    const QImage fitted = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    // With side 80, a 160×80 picture is fitted to 80×40 and drawn at (0, 20), leaving clear bands
    // above and below.
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
    painter.end();
    // Straight alpha, the form the list keeps its pictures in: converted here, on the worker.
    return square.convertToFormat(QImage::Format_ARGB32);
}

PlaylistLogos::PlaylistLogos(grouplist::GroupListBox& list, LogoOf logoOf, QObject* parent)
    : QObject(parent), list_(list), logoOf_(std::move(logoOf))
{
}

PlaylistLogos::~PlaylistLogos()
{
    shutdown();
}

void PlaylistLogos::cancel()
{
    // Set before the workers are cancelled, so that a result still arriving neither stores its
    // picture nor starts another download.
    down_ = true;
    downloads_.cancelAll();
}

void PlaylistLogos::shutdown()
{
    cancel();
    downloads_.shutdown();
}

void PlaylistLogos::itemWithLogoAdded()
{
    haveItems_ = true;
    watchList();
    lookSoon();
}

void PlaylistLogos::forgetItems()
{
    // Handles die with the list's items, but downloads go on: their results are kept by address
    // and serve the next list.
    haveItems_ = false;
    shown_.clear();
    wanted_.clear();
}

void PlaylistLogos::watchList()
{
    // Tried again with each added item, since the list may have no window yet or a new one; the
    // filter is installed once per client widget.
    platform::ListBox* list = list_.listWindow();
    if (!list || watched_ == list->client())
        return;
    watched_ = list->client();
    watched_->installEventFilter(this);
}

bool PlaylistLogos::eventFilter(QObject* watched, QEvent* event)
{
    // Every scroll, expansion, resize and load repaints the rows: the moment to see which
    // rows are on screen now.
    if (watched == watched_ && event->type() == QEvent::Paint)
        lookSoon();
    return QObject::eventFilter(watched, event);
}

void PlaylistLogos::lookSoon()
{
    if (lookPending_ || down_ || !haveItems_)
        return;
    lookPending_ = true;
    QTimer::singleShot(lookDelayMs, this, [this] {
        // Cleared before the look, so a paint that the look itself causes can schedule the next
        // one.
        lookPending_ = false;
        lookAtScreen();
    });
}

void PlaylistLogos::lookAtScreen()
{
    const platform::ListBox* list = list_.listWindow();
    if (down_ || !list || list->count() == 0)
        return;
    const int first = list->itemFromPoint(QPoint(0, 0));
    const int last = list->itemFromPoint(QPoint(0, list->client()->height() - 1));

    // Rebuilt on each look, so logos of rows scrolled away before their download began are
    // dropped.
    wanted_.clear();
    for (int row = first; row >= 0 && row <= last; ++row) {
        const grouplist::ItemHandle item = list_.getRowHandle(row);
        if (shown_.contains(item))
            continue;
        const QString logo = logoOf_(item);
        if (logo.isEmpty())
            continue;
        const QImage* picture = pictures_.object(logo);
        // The row stays out of shown_, so the look after the download finds it again; rows sharing
        // a logo ask for it once.
        if (!picture) {
            if (!downloading_.contains(logo) && !wanted_.contains(logo))
                wanted_.append(logo);
            continue;
        }
        shown_.insert(item);   // also when there is no logo to be had: nothing more to do
        if (!picture->isNull() && list_.setItemAvatar(item, *picture))
            emit logoShown(item);
    }
    startDownloads();
}

void PlaylistLogos::startDownloads()
{
    // With ten logos wanted and none running, four start and six wait in wanted_ until a finished
    // download leads back here.
    while (!wanted_.isEmpty() && downloading_.size() < maxDownloads) {
        const QString address = wanted_.takeFirst();
        downloading_.insert(address);
        downloads_.start([this, address](const platform::WorkerJob& job) {
            const QImage picture = downloadLogo(address, job.cancelFlag());
            job.post([this, address, picture] { downloaded(address, picture); });
        });
    }
}

void PlaylistLogos::downloaded(const QString& address, const QImage& picture)
{
    // Frees the slot first, as the look below may start the next download.
    downloading_.remove(address);
    if (down_)
        return;
    pictures_.insert(address, new QImage(picture), std::max<qsizetype>(1, picture.sizeInBytes()));
    lookAtScreen();
}

} // namespace channels
