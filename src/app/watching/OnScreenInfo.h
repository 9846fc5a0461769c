#pragma once
// What a television shows over the picture: when a channel starts, its number, name and logo
// with the programme on air and the next one (4 s); in the corner, the number being typed, a
// short message, or the sound level (1.5 s). A native widget over the player, so that it shows in
// full screen too and a screen reader hears it: its accessible name is what it shows. Names and
// titles are outside text: painted as plain text, cut to displayText's length, and the name is
// cut short on screen only when it does not fit (its tooltip and accessible name keep it).

#include "channels/xmltv/XmltvSchedule.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace app {

class OnScreenInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr int channelMs = 4000;
    static constexpr int cornerMs = 1500;
    static constexpr int messageMs = 2500;

    struct Channel {
        int number = 0;            // 0: none
        QString name;
        QImage logo;
        std::optional<channels::Programme> onAir, next;
        bool guideLoading = false;
        // "回看：节目名 12:00–13:00" while a programme plays back: it stands for the guide's lines.
        QString catchup;
    };

    // Lies over player (a child of the same window) and follows its place and size.
    explicit OnScreenInfo(QWidget* player, QWidget* parent);

    void showChannel(const Channel& channel);
    // The programmes of the channel shown, when they come after it (a download).
    void setProgrammes(const QString& name, std::optional<channels::Programme> onAir,
                       std::optional<channels::Programme> next);
    // The corner: text for ms milliseconds (0: until replaced or cleared).
    void showCorner(const QString& text, int ms = cornerMs);
    void clearCorner();
    // The sound level 0–100, or 静音, in the corner with a bar.
    void showLevel(int level, bool muted);
    // The player page's note at the bottom of the video (what of the stream cannot play), or
    // empty: the channel's card stands above it.
    void setVideoNote(const QString& note);

    // The channel's lines as they are painted (a name cut with … only when it does not fit),
    // and where its card lies; empty while it is not shown.
    QStringList shownLines() const;
    QRect channelArea() const;
    // The band at the bottom that the player page's note takes; 0 without a note.
    int noteBand() const;
    QString cornerText() const { return corner_; }
    // The lines of the channel shown, as the screen reader gets them.
    QString channelText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update2();
    QString programmeLine(const QString& label, const std::optional<channels::Programme>& programme) const;
    QStringList guideLines(const QString& onAirLabel, const QString& nextLabel) const;
    int margin() const;
    // The channel's card laid out for the widget's size.
    struct Card {
        QFont big, small;
        int bigLine = 0, smallLine = 0;
        QRect box, logo, text;
        QStringList lines;   // the title, then the guide's lines, each fitted to the text's width
    };
    Card channelCard() const;
    void paintChannel(QPainter& painter, const Card& card);
    void paintCorner(QPainter& painter, int margin);

    QPointer<QWidget> player_;
    Channel channel_;
    QString corner_;
    QString videoNote_;
    int level_ = -1;   // the corner shows a bar when >= 0
    QTimer channelTimer_;
    QTimer cornerTimer_;
};

} // namespace app
