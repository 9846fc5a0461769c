/*
 * Encodes the logo as PNG in memory, names the file by the SHA-1 of those bytes and returns its
 * file URL.
 */
#include "app/desktop/CoverArt.h"

#include "app/desktop/SessionBus.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace app {

QString coverArtUrl(const QImage& logo, const QString& folder)
{
    if (logo.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!logo.save(&buffer, "PNG"))
        return {};
    const QString path = folder + u'/'
        + QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha1).toHex()) + QStringLiteral(".png");
    // The same bytes give the same name, so a file already there is reused unwritten.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(folder);
        // QSaveFile puts the file in place only on commit, so a failed write leaves no partial
        // picture under this name.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
            qCDebug(lcDesktop) << "logo not kept for the media panel:" << file.errorString();
            return {};
        }
    }
    return QUrl::fromLocalFile(path).toString();
}

} // namespace app
