/*
 * Paints two independent overlays on one click-through widget laid over the player: a channel card
 * at the lower left and a corner box at the upper right. The card shows while channelTimer_ runs,
 * the corner while corner_ has text. The setters store their state and then call update2, which
 * decides visibility, the accessible name and repainting; setVideoNote only repaints. The card's
 * layout is not kept: channelCard works it out from the current size, for painting as well as for
 * shownLines and channelArea.
 */
#include "app/watching/OnScreenInfo.h"

#include "channels/watching/DisplayText.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

const QColor panel(0, 20, 46, 235);
const QColor text(255, 255, 255);
const QColor dim(190, 214, 240);
const QColor accent(255, 200, 60);

QString clock(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("HH:mm"));
}

} // namespace

OnScreenInfo::OnScreenInfo(QWidget* player, QWidget* parent) : QWidget(parent), player_(player)
{
    setObjectName(QStringLiteral("onScreenInfo"));
    setProperty("overVideo", true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleDescription(QStringLiteral("屏幕信息"));
    channelTimer_.setSingleShot(true);
    cornerTimer_.setSingleShot(true);
    // A single-shot timer is already inactive when timeout arrives, so update2 finds the card's
    // time over and drops it.
    connect(&channelTimer_, &QTimer::timeout, this, &OnScreenInfo::update2);
    // The corner is shown for as long as its text is not empty, so the text itself has to go here;
    // the timer's state alone would not hide it.
    connect(&cornerTimer_, &QTimer::timeout, this, [this] {
        corner_.clear();
        level_ = -1;
        update2();
    });
    if (player_) {
        player_->installEventFilter(this);
        setGeometry(player_->geometry());
    }
    hide();
}

bool OnScreenInfo::eventFilter(QObject* watched, QEvent* event)
{
    // The player's geometry is in the shared parent's coordinates and can be taken as it is. The
    // event is only observed: it still reaches the player.
    if (watched == player_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        setGeometry(player_->geometry());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

// Starting a running timer restarts it, so each channel gets the full 4 s when several are passed
// quickly. channel_ is set first because update2 reads it.
void OnScreenInfo::showChannel(const Channel& channel)
{
    channel_ = channel;
    channelTimer_.start(channelMs);
    update2();
}

// An answer for a channel no longer held is dropped by its name, and a catch-up card keeps its own
// line. The programmes are stored even after the card's time is up, without showing it again. Two
// empty programmes still end the loading state, and the card then says 暂无节目预告.
void OnScreenInfo::setProgrammes(const QString& name, std::optional<channels::Programme> onAir,
                                 std::optional<channels::Programme> next)
{
    if (name != channel_.name || !channel_.catchup.isEmpty())
        return;
    channel_.onAir = std::move(onAir);
    channel_.next = std::move(next);
    channel_.guideLoading = false;
    if (channelTimer_.isActive())
        update2();
}

// With ms of 0 the timer must be stopped: one left running from an earlier message would wipe the
// new text. Level -1 takes away a bar left by showLevel.
void OnScreenInfo::showCorner(const QString& text, int ms)
{
    corner_ = channels::displayText(text);
    level_ = -1;
    if (ms > 0)
        cornerTimer_.start(ms);
    else
        cornerTimer_.stop();
    update2();
}

void OnScreenInfo::clearCorner()
{
    cornerTimer_.stop();
    corner_.clear();
    level_ = -1;
    update2();
}

void OnScreenInfo::showLevel(int level, bool muted)
{
    corner_ = muted ? QStringLiteral("静音") : QStringLiteral("音量 %1").arg(level);
    // Muted gives 0 and not -1, so the bar's track is still drawn, empty, under 静音.
    level_ = muted ? 0 : qBound(0, level, 100);
    cornerTimer_.start(cornerMs);
    update2();
}

void OnScreenInfo::setVideoNote(const QString& note)
{
    // The note is not part of the accessible name or of visibility, so a repaint is enough to move
    // a visible card to its new height.
    if (note == videoNote_)
        return;
    videoNote_ = note;
    update();
}

QString OnScreenInfo::programmeLine(const QString& label, const std::optional<channels::Programme>& programme) const
{
    if (!programme)
        return {};
    return label + clock(programme->start) + u' ' + channels::displayText(programme->title);
}

// Catch-up text replaces all the guide's lines. Otherwise the loading or no-programme line comes
// first, then whichever programmes are known; programmeLine gives an empty string for a missing
// one, which is skipped. The labels are parameters because the spoken text uses a colon where the
// painted card uses spaces.
QStringList OnScreenInfo::guideLines(const QString& onAirLabel, const QString& nextLabel) const
{
    QStringList lines;
    if (!channel_.catchup.isEmpty())
        return {channels::displayText(channel_.catchup)};
    if (channel_.guideLoading)
        lines << QStringLiteral("节目预告加载中……");
    else if (!channel_.onAir && !channel_.next)
        lines << QStringLiteral("暂无节目预告");
    for (const QString& line : {programmeLine(onAirLabel, channel_.onAir), programmeLine(nextLabel, channel_.next)})
        if (!line.isEmpty())
            lines << line;
    return lines;
}

QString OnScreenInfo::channelText() const
{
    if (!channelTimer_.isActive())
        return {};
    QStringList lines;
    lines << (channel_.number > 0 ? QString::number(channel_.number) + u' ' : QString())
            + channels::displayText(channel_.name);
    lines << guideLines(QStringLiteral("正在播放："), QStringLiteral("即将播放："));
    return lines.join(u'\n');
}

// The one place that shows or hides the widget; call it after each change to the corner or to the
// card's timer.
void OnScreenInfo::update2()
{
    const bool any = channelTimer_.isActive() || !corner_.isEmpty();
    // What a screen reader reads: the corner first (it is what the person just did).
    QStringList said;
    if (!corner_.isEmpty())
        said << corner_;
    if (channelTimer_.isActive())
        said << channelText();
    const QString name = said.join(u'\n');
    // Setting the name notifies assistive technology, so an unchanged text is not set again.
    if (accessibleName() != name)
        setAccessibleName(name);
    setToolTip(channelTimer_.isActive() ? channels::displayText(channel_.name) : QString());
    if (any) {
        if (player_)
            setGeometry(player_->geometry());
        raise();
        show();
        update();
    } else {
        hide();
    }
}

// The page's 14 px text at 1.5 gives 21 px a line. In a video 1000 px wide the room is 840 px, so
// a note 900 px long counts as 2 lines and takes 12 + 42 = 54 px.
int OnScreenInfo::noteBand() const
{
    if (videoNote_.isEmpty())
        return 0;
    // The player page writes its note centred at the bottom of the video: 14 px text on lines
    // 1.5 high, 12 px above the bottom edge, wrapped within 84 % of the width.
    QFont noteFont = font();
    noteFont.setPixelSize(14);
    const qreal room = std::max<qreal>(1, width() * 0.84);
    const int lines = std::max(1, int(std::ceil(QFontMetricsF(noteFont).horizontalAdvance(videoNote_) / room)));
    return 12 + lines * 21;
}

// One fortieth of the width, at least 12 px: 1280 gives 32, and below 520 it stays 12.
int OnScreenInfo::margin() const
{
    return qMax(12, width() / 40);
}

void OnScreenInfo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (channelTimer_.isActive())
        paintChannel(painter, channelCard());
    if (!corner_.isEmpty())
        paintCorner(painter, margin());
}

namespace {

// The text as it fits in width: whole when it does, else cut at its end.
QString fitted(const QFontMetricsF& metrics, const QString& text, qreal width)
{
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace

// Font sizes follow the video's height within bounds: 360 px gives 20 and 12, while 720 px reaches
// the upper limits of 40 and 24. The logo's square is as tall as the title and two small lines,
// the usual card with both programmes, so such a card needs no extra height.
OnScreenInfo::Card OnScreenInfo::channelCard() const
{
    Card card;
    card.big = font();
    card.big.setPixelSize(qBound(16, height() / 18, 40));
    card.big.setBold(true);
    card.small = font();
    card.small.setPixelSize(qBound(12, height() / 30, 24));
    const QFontMetricsF bigMetrics(card.big, this), smallMetrics(card.small, this);
    card.bigLine = int(std::ceil(bigMetrics.height()));
    card.smallLine = int(std::ceil(smallMetrics.height()));
    const int logoSide = card.bigLine + 2 * card.smallLine;
    const int pad = card.smallLine / 2 + 4;
    const QString title = (channel_.number > 0 ? QString::number(channel_.number) + QStringLiteral("  ") : QString())
        + channels::displayText(channel_.name);
    const QStringList lines = guideLines(QStringLiteral("正在播放  "), QStringLiteral("即将播放  "));

    // The box is as wide as its widest line needs (a pixel more than its fractional width, so
    // that a line that fits is never cut), within the video's width, and stands above the note.
    qreal textWidth = bigMetrics.horizontalAdvance(title);
    for (const QString& line : lines)
        textWidth = std::max(textWidth, smallMetrics.horizontalAdvance(line));
    // The three pads stand left of the logo, between logo and text, and right of the text.
    // Changing their number here means changing the logo and text rectangles below as well.
    const int w = qMin(width() - 2 * margin(), logoSide + 3 * pad + int(std::ceil(textWidth)) + 1);
    const int h = qMax(logoSide, card.bigLine + int(lines.size()) * card.smallLine) + 2 * pad;
    const int bottom = height() - margin() - noteBand();
    // When the video is too low for card, note and margin together, the top margin wins and the
    // card reaches further down.
    card.box = QRect(margin(), qMax(margin(), bottom - h), w, h);
    card.logo = QRect(card.box.left() + pad, card.box.top() + pad, logoSide, logoSide);
    card.text = QRect(QPoint(card.logo.right() + pad, card.logo.top()), QPoint(card.box.right() - pad, card.box.bottom()));
    card.lines << fitted(bigMetrics, title, card.text.width());
    for (const QString& line : lines)
        card.lines << fitted(smallMetrics, line, card.text.width());
    return card;
}

QStringList OnScreenInfo::shownLines() const
{
    return channelTimer_.isActive() ? channelCard().lines : QStringList();
}

QRect OnScreenInfo::channelArea() const
{
    return channelTimer_.isActive() ? channelCard().box : QRect();
}

void OnScreenInfo::paintChannel(QPainter& painter, const Card& card)
{
    QPainterPath outline;
    outline.addRoundedRect(card.box, 8, 8);
    painter.fillPath(outline, panel);
    if (!channel_.logo.isNull())
        painter.drawImage(card.logo, channel_.logo.scaled(card.logo.size() * devicePixelRatioF(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
    int y = card.text.top();
    for (int i = 0; i < card.lines.size(); ++i) {
        const bool title = i == 0;
        painter.setFont(title ? card.big : card.small);
        painter.setPen(title ? text : i == 1 && (channel_.onAir || !channel_.catchup.isEmpty()) ? accent : dim);
        const int line = title ? card.bigLine : card.smallLine;
        painter.drawText(QRect(card.text.left(), y, card.text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         card.lines[i]);
        y += line;
    }
}

// The margin comes from the caller. A level makes the box at least four line heights wide inside
// its pads, so the bar keeps a useful length under a short text, unless the video is narrower.
void OnScreenInfo::paintCorner(QPainter& painter, int margin)
{
    QFont f = font();
    f.setPixelSize(qBound(18, height() / 12, 56));
    f.setBold(true);
    const QFontMetricsF metrics(f, this);
    const int line = int(std::ceil(metrics.height()));
    const int pad = line / 4 + 4;
    const int barHeight = level_ >= 0 ? qMax(6, line / 5) : 0;
    const int wanted = std::max(int(std::ceil(metrics.horizontalAdvance(corner_))) + 1, level_ >= 0 ? line * 4 : 0);
    const int w = qMin(width() - 2 * margin, wanted + 2 * pad);
    // With a line of 40, pad is 14 and the bar 8, so h is 40 + 28 + 8 + 14 = 90. The bar starts 68
    // px down, 14 below the text and 14 above the edge; its + 1 is there because QRect::bottom()
    // is top + height - 1.
    const int h = line + 2 * pad + (barHeight ? barHeight + pad : 0);
    const QRect box(width() - margin - w, margin, w, h);
    QPainterPath outline;
    outline.addRoundedRect(box, 8, 8);
    painter.fillPath(outline, panel);
    painter.setFont(f);
    painter.setPen(text);
    painter.drawText(QRect(box.left() + pad, box.top() + pad, w - 2 * pad, line), Qt::AlignCenter,
                     fitted(metrics, corner_, w - 2 * pad));
    if (barHeight) {
        const QRect bar(box.left() + pad, box.bottom() - pad - barHeight + 1, w - 2 * pad, barHeight);
        painter.fillRect(bar, QColor(255, 255, 255, 60));
        // Multiplying before dividing keeps the integer result exact enough: 200 px at level 35
        // fills 70, where 35 / 100 first would give 0.
        painter.fillRect(QRect(bar.topLeft(), QSize(bar.width() * level_ / 100, bar.height())), accent);
    }
}

} // namespace app
