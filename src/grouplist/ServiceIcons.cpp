// Service icons: small pictures kept side by side in one strip, 16 x 16 pixels each, addressed
// by ids 1, 2, 3 ... that are never taken back.
#include "grouplist/GroupListBox.h"
#include "grouplist/Logging.h"
#include "platform/pictures/PictureDrawing.h"

#include <QImage>
#include <QPainter>

namespace grouplist {

namespace {

constexpr int IconSide = 16;
constexpr Colour Magenta = 0x00FF00FF;

} // namespace

int GroupListBox::addServiceIcon(const QByteArray& picture, std::optional<Colour> transparent)
{
    int width = 0;
    int height = 0;
    const platform::PictureHandle icon = platform::loadPicture(picture, &width, &height);
    if (icon == 0) {
        qCWarning(lcGrouplist) << "service icon not added: its picture cannot be decoded";
        return 0;
    }
    ControlState* s = findState();
    if (!s) {
        platform::releasePicture(icon);
        return 0;
    }

    const Colour key = transparent.value_or(Magenta);
    const int n = s->serviceIconLimit + 1;
    QImage strip(IconSide * n, IconSide, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    {
        QPainter p(&strip);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (s->serviceIconStrip != 0)
            p.drawImage(0, 0, platform::pictureImage(s->serviceIconStrip));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The key goes before scaling, so that smoothing does not blend it into the edges.
        platform::drawStretchedImage(p, platform::withoutKey(platform::pictureImage(icon), key).copy(0, 0, width, height),
                                     QRect(IconSide * (n - 1), 0, IconSide, IconSide));
    }
    platform::releasePicture(icon);

    const platform::PictureHandle newStrip = platform::createPicture(strip);
    if (newStrip == 0)
        return 0;
    platform::releasePicture(s->serviceIconStrip);
    s->serviceIconStrip = newStrip;
    s->serviceIconLimit = n;
    s->serviceIconKeys.resize(n);
    s->serviceIconKeys[n - 1] = key;
    return n;
}

} // namespace grouplist
