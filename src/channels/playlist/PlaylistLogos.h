#pragma once
// The logos of playlist channels. A playlist may name a hundred thousand logos on as many
// servers, some slow, some hostile: only the rows on screen ask for theirs, a few downloads run
// at once under short limits, and every logo is kept for the run. Until its logo has come (or
// when it cannot be had) a channel keeps the built-in avatar.

#include "grouplist/GroupListBox.h"
#include "platform/net/Http.h"
#include "platform/windows/UiThread.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QCache>
#include <functional>

namespace channels {

// A logo as the list shows it: side × side pixels, the picture centred on a clear square. Null
// when the bytes are not a PNG, JPEG, BMP or ICO picture.
QImage logoPicture(const QByteArray& bytes, int side = 80);

class PlaylistLogos : public QObject {
    Q_OBJECT
public:
    static constexpr int maxDownloads = 4;

    // logoOf gives the address of an item's logo (empty: none); the owner keeps what its
    // items are, so this keeps no copy of it.
    using LogoOf = std::function<QString(grouplist::ItemHandle)>;
    PlaylistLogos(grouplist::GroupListBox& list, LogoOf logoOf, QObject* parent = nullptr);
    ~PlaylistLogos() override;   // cancels the downloads and waits for them

    void itemWithLogoAdded();    // the list has an item whose logo may be wanted
    void forgetItems();          // before the list is emptied; the logos themselves stay
    void cancel();               // the downloads running, without waiting; none starts after
    void shutdown();             // cancels and waits

    // The logo fetched from address, or a null image when it has not come (or cannot be had).
    QImage picture(const QString& address) const
    {
        const QImage* kept = pictures_.object(address);
        return kept ? *kept : QImage();
    }
    // What the logos kept in memory may weigh; the least recently used go first (they are fetched
    // again when a row that shows one comes on screen).
    static constexpr qsizetype keptBytes = 32 * 1024 * 1024;

signals:
    void logoShown(grouplist::ItemHandle item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchList();
    void lookSoon();
    void lookAtScreen();
    void startDownloads();
    void downloaded(const QString& address, const QImage& picture);

    grouplist::GroupListBox& list_;
    LogoOf logoOf_;
    QPointer<QWidget> watched_;
    bool haveItems_ = false;                // items with logos are in the list
    QSet<grouplist::ItemHandle> shown_;
    QCache<QString, QImage> pictures_{keptBytes};   // by address; a null image: not to be had
    QSet<QString> downloading_;
    QStringList wanted_;                    // logos of rows on screen, not asked for yet
    platform::Workers downloads_{maxDownloads};
    bool lookPending_ = false;
    bool down_ = false;
};

} // namespace channels
