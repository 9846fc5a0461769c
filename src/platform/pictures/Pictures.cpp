#include "Pictures.h"

#include "PictureFiles.h"
#include "platform/Logging.h"

#include <QHash>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

// One set of pixels, shared by every handle made from the same file bytes (or by every
// greyscale copy of the same pixels).
struct SharedPicture {
    QImage image;
    PictureKind kind = PictureKind::None;
    QByteArray fileBytes;                     // the bytes decoded; empty for composed pictures
    qint64 imageKey = 0;                      // the composed image's QImage::cacheKey, else 0
    std::weak_ptr<SharedPicture> greyscale;   // the greyscale copy while any handle holds it
};

using PicturePtr = std::shared_ptr<SharedPicture>;

QImage greyscaleOf(const QImage& source)
{
    QImage grey = source;                     // the same format; detaches on the first write
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = line[x];
            // Computed in double from left to right and truncated, as the offline avatars
            // have always been made.
            const double value = qRed(p) * 0.3 + qGreen(p) * 0.59 + qBlue(p) * 0.11;
            const int g = static_cast<int>(value);
            line[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
    return grey;
}

class PictureTable {
public:
    PictureHandle load(const QByteArray& bytes, int* width, int* height)
    {
        std::lock_guard lock(mutex_);
        PicturePtr picture = cached(bytes);
        if (!picture) {
            DecodedPicture decoded = decodePictureFile(bytes);
            if (decoded.image.isNull())
                return 0;
            picture = std::make_shared<SharedPicture>();
            picture->image = decoded.image;
            picture->kind = decoded.kind;
            picture->fileBytes = ownedCopy(bytes);
            byContent_.insert(picture->fileBytes, picture);
            byData_.emplace(picture->fileBytes.constData(), picture);
        }
        if (width)
            *width = picture->image.width();
        if (height)
            *height = picture->image.height();
        return addHandle(std::move(picture));
    }

    PictureHandle greyscale(PictureHandle source)
    {
        std::lock_guard lock(mutex_);
        auto it = handles_.find(source);
        if (it == handles_.end())
            return 0;
        SharedPicture& from = *it->second;
        PicturePtr grey = from.greyscale.lock();
        if (!grey) {
            grey = std::make_shared<SharedPicture>();
            grey->image = greyscaleOf(from.image);
            grey->kind = PictureKind::Bitmap;
            from.greyscale = grey;
        }
        return addHandle(std::move(grey));
    }

    PictureHandle create(const QImage& image, PictureKind kind)
    {
        if (image.isNull())
            return 0;
        kind = kind == PictureKind::None ? PictureKind::Bitmap : kind;
        std::lock_guard lock(mutex_);
        // One image given for every item of a long list (the built-in avatar) is held once, like
        // the same file bytes: a QImage's cache key names its pixels until they are written to.
        if (auto it = byImage_.find(image.cacheKey()); it != byImage_.end()) {
            PicturePtr p = it->second.lock();
            if (p && p->kind == kind)
                return addHandle(std::move(p));
        }
        auto picture = std::make_shared<SharedPicture>();
        picture->image = toTableFormat(image);
        picture->kind = kind;
        picture->imageKey = image.cacheKey();
        byImage_[picture->imageKey] = picture;
        return addHandle(std::move(picture));
    }

    void release(PictureHandle handle)
    {
        std::lock_guard lock(mutex_);
        auto it = handles_.find(handle);
        if (it == handles_.end())
            return;
        if (it->second.use_count() == 1)
            forgetPixels(*it->second);
        handles_.erase(it);
    }

    PictureKind kind(PictureHandle handle)
    {
        std::lock_guard lock(mutex_);
        auto it = handles_.find(handle);
        return it == handles_.end() ? PictureKind::None : it->second->kind;
    }

    QImage image(PictureHandle handle)
    {
        std::lock_guard lock(mutex_);
        auto it = handles_.find(handle);
        return it == handles_.end() ? QImage() : it->second->image;
    }

    int liveCount()
    {
        std::lock_guard lock(mutex_);
        return int(handles_.size());
    }

    int distinctCount()
    {
        std::lock_guard lock(mutex_);
        return distinct_;
    }

private:
    // The shared pixels of these bytes when they have been decoded before. Copies of one
    // QByteArray share its data pointer, and the table keeps a reference to the bytes it
    // decoded, so an equal pointer and size means equal bytes without reading them.
    PicturePtr cached(const QByteArray& bytes) const
    {
        if (auto it = byData_.find(bytes.constData()); it != byData_.end()) {
            PicturePtr p = it->second.lock();
            if (p && p->fileBytes.size() == bytes.size())
                return p;
        }
        auto it = byContent_.constFind(bytes);
        return it == byContent_.constEnd() ? PicturePtr() : it->lock();
    }

    // Bytes that Qt does not own (fromRawData) may go away under the table: keep a copy.
    static QByteArray ownedCopy(const QByteArray& bytes)
    {
        // data_ptr() is only offered non-const; reading it neither detaches nor changes bytes.
        const bool ownedByQt = const_cast<QByteArray&>(bytes).data_ptr().isMutable();
        return ownedByQt ? bytes : QByteArray(bytes.constData(), bytes.size());
    }

    PictureHandle addHandle(PicturePtr picture)
    {
        if (picture.use_count() == 1)
            ++distinct_;
        PictureHandle h;
        do {
            h = next_;
            next_ = next_ == std::numeric_limits<PictureHandle>::max() ? 1 : next_ + 1;
        } while (handles_.count(h));
        handles_.emplace(h, std::move(picture));
        return h;
    }

    void forgetPixels(const SharedPicture& picture)
    {
        --distinct_;
        if (picture.imageKey != 0) {
            auto it = byImage_.find(picture.imageKey);
            if (it != byImage_.end() && it->second.lock().get() == &picture)
                byImage_.erase(it);
        }
        if (picture.fileBytes.isEmpty())
            return;
        byData_.erase(picture.fileBytes.constData());
        byContent_.remove(picture.fileBytes);
    }

    std::mutex mutex_;
    std::unordered_map<PictureHandle, PicturePtr> handles_;
    // Entries leave together with the last handle of their picture.
    QHash<QByteArray, std::weak_ptr<SharedPicture>> byContent_;
    std::unordered_map<const char*, std::weak_ptr<SharedPicture>> byData_;
    std::unordered_map<qint64, std::weak_ptr<SharedPicture>> byImage_;
    PictureHandle next_ = 1;
    int distinct_ = 0;
};

PictureTable& table()
{
    static PictureTable instance;
    return instance;
}

} // namespace

PictureHandle loadPicture(const QByteArray& bytes, int* width, int* height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (bytes.isEmpty())
        return 0;
    const PictureHandle handle = table().load(bytes, width, height);
    // The caller, who knows what the picture was for, warns when its refusal is a fault.
    if (handle == 0)
        qCDebug(lcPictures) << "cannot decode a picture of" << bytes.size() << "bytes";
    return handle;
}

PictureHandle makeGreyscale(PictureHandle source)
{
    return table().greyscale(source);
}

PictureHandle createPicture(const QImage& image, PictureKind kind)
{
    return table().create(image, kind);
}

void releasePicture(PictureHandle handle)
{
    table().release(handle);
}

PictureKind pictureKind(PictureHandle handle)
{
    return table().kind(handle);
}

QImage pictureImage(PictureHandle handle)
{
    return table().image(handle);
}

int livePictureCount()
{
    return table().liveCount();
}

int distinctPictureCount()
{
    return table().distinctCount();
}

int32_t pixelColour(const QImage& image, int x, int y)
{
    if (!image.valid(x, y))
        return -1;
    const QRgb p = image.pixel(x, y);
    return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
}

} // namespace platform
