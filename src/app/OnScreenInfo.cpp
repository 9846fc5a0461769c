/*
 * Paints two panels over the video: channel details at the bottom left, and a short text with or
 * without a level bar at the top right. The public setters store their content, start or stop a
 * single-shot timer and call update2, which sets the accessible name and shows or hides the
 * overlay; paintEvent then draws from the same fields. A running channelTimer_ is itself the sign
 * that the channel panel is up, so it has to start before update2 is called. The corner panel is
 * up as long as corner_ is not empty.
 */
#include "app/OnScreenInfo.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace app {

namespace {

const QColor panel(0, 20, 46, 235);
const QColor text(255, 255, 255);
const QColor dim(190, 214, 240);
const QColor accent(255, 200, 60);

// The result is in local time: 0 seconds reads 08:00 in a zone eight hours ahead of UTC.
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
    // A single-shot timer is already inactive when it emits timeout, so update2 finds the channel
    // panel expired without any flag to reset.
    connect(&channelTimer_, &QTimer::timeout, this, &OnScreenInfo::update2);
    connect(&cornerTimer_, &QTimer::timeout, this, [this] {
        corner_.clear();
        level_ = -1;
        update2();
    });
    if (player_) {
        player_->installEventFilter(this);
        // The geometry is taken over unchanged, so the overlay's parent has to share the
        // coordinates of the player's parent.
        setGeometry(player_->geometry());
    }
    hide();
}

bool OnScreenInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == player_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        setGeometry(player_->geometry());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void OnScreenInfo::showChannel(const Channel& channel)
{
    channel_ = channel;
    channelTimer_.start(channelMs);
    update2();
}

// Programmes for a channel that is no longer the stored one are dropped by name. Those that come
// after the panel's time are stored but not shown, and the timer is not restarted, so a late guide
// does not lengthen the display.
void OnScreenInfo::setProgrammes(const QString& name, std::optional<channels::Programme> onAir,
                                 std::optional<channels::Programme> next)
{
    if (name != channel_.name)
        return;
    channel_.onAir = std::move(onAir);
    channel_.next = std::move(next);
    channel_.guideLoading = false;
    if (channelTimer_.isActive())
        update2();
}

// With ms at zero or below, the text stays until clearCorner or other corner content replaces it;
// stopping the timer keeps an earlier countdown from wiping it.
void OnScreenInfo::showCorner(const QString& text, int ms)
{
    corner_ = text;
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

// The text carries the level as given while the bar is clamped: 130 reads "音量 130" beside a full
// bar. Muting sets level_ to 0 and not to -1, which means no bar, so an empty bar is still drawn.
void OnScreenInfo::showLevel(int level, bool muted)
{
    corner_ = muted ? QStringLiteral("静音") : QStringLiteral("音量 %1").arg(level);
    level_ = muted ? 0 : qBound(0, level, 100);
    cornerTimer_.start(cornerMs);
    update2();
}

QString OnScreenInfo::programmeLine(const QString& label, const std::optional<channels::Programme>& programme) const
{
    if (!programme)
        return {};
    return label + clock(programme->start) + u' ' + programme->title;
}

QString OnScreenInfo::channelText() const
{
    if (!channelTimer_.isActive())
        return {};
    QStringList lines;
    lines << (channel_.number > 0 ? QString::number(channel_.number) + u' ' : QString()) + channel_.name;
    if (channel_.guideLoading)
        lines << QStringLiteral("节目预告加载中……");
    else if (!channel_.onAir && !channel_.next)
        lines << QStringLiteral("暂无节目预告");
    for (const QString& line : {programmeLine(QStringLiteral("正在播放："), channel_.onAir),
                                programmeLine(QStringLiteral("即将播放："), channel_.next)})
        if (!line.isEmpty())
            lines << line;
    return lines.join(u'\n');
}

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
    // A changed name is announced to assistive technology, so a refresh that alters nothing stays
    // silent.
    if (accessibleName() != name)
        setAccessibleName(name);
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

void OnScreenInfo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int margin = qMax(12, width() / 40);

    if (channelTimer_.isActive()) {
        QFont big = font();
        big.setPixelSize(qBound(16, height() / 18, 40));
        big.setBold(true);
        QFont small = font();
        small.setPixelSize(qBound(12, height() / 30, 24));
        const QFontMetrics bigMetrics(big), smallMetrics(small);
        // The logo is as tall as the title and two small lines: with line heights of 26 and 16 its
        // side is 58, the same as the text column with both programmes.
        const int logoSide = bigMetrics.height() + 2 * smallMetrics.height();
        const int pad = smallMetrics.height() / 2 + 4;
        const QString title = (channel_.number > 0 ? QString::number(channel_.number) + QStringLiteral("  ") : QString())
            + channel_.name;
        QStringList lines;
        if (channel_.guideLoading)
            lines << QStringLiteral("节目预告加载中……");
        else if (!channel_.onAir && !channel_.next)
            lines << QStringLiteral("暂无节目预告");
        for (const QString& line : {programmeLine(QStringLiteral("正在播放  "), channel_.onAir),
                                    programmeLine(QStringLiteral("即将播放  "), channel_.next)})
            if (!line.isEmpty())
                lines << line;
        int textWidth = bigMetrics.horizontalAdvance(title);
        for (const QString& line : lines)
            textWidth = qMax(textWidth, smallMetrics.horizontalAdvance(line));
        // The three pads lie left of the logo, between logo and text, and right of the text. When
        // the player is too narrow the box stops at the margins and the text is elided to fit.
        const int w = qMin(width() - 2 * margin, logoSide + 3 * pad + textWidth);
        const int h = qMax(logoSide, bigMetrics.height() + int(lines.size()) * smallMetrics.height()) + 2 * pad;
        const QRect box(margin, height() - margin - h, w, h);
        QPainterPath outline;
        outline.addRoundedRect(box, 8, 8);
        painter.fillPath(outline, panel);

        const QRect logoRect(box.left() + pad, box.top() + pad, logoSide, logoSide);
        if (!channel_.logo.isNull())
            painter.drawImage(logoRect, channel_.logo.scaled(logoRect.size() * devicePixelRatioF(), Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation));
        const int x = logoRect.right() + pad;
        const int textRight = box.right() - pad;
        painter.setFont(big);
        painter.setPen(text);
        int y = box.top() + pad;
        painter.drawText(QRect(x, y, textRight - x, bigMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         bigMetrics.elidedText(title, Qt::ElideRight, textRight - x));
        y += bigMetrics.height();
        painter.setFont(small);
        for (int i = 0; i < lines.size(); ++i) {
            // The current programme is added before the next one. Without it the first line is a
            // notice or the coming programme, and stays dim.
            painter.setPen(i == 0 && channel_.onAir ? accent : dim);
            painter.drawText(QRect(x, y, textRight - x, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             smallMetrics.elidedText(lines[i], Qt::ElideRight, textRight - x));
            y += smallMetrics.height();
        }
    }

    if (!corner_.isEmpty()) {
        QFont f = font();
        f.setPixelSize(qBound(18, height() / 12, 56));
        f.setBold(true);
        const QFontMetrics metrics(f);
        const int pad = metrics.height() / 4 + 4;
        const int barHeight = level_ >= 0 ? qMax(6, metrics.height() / 5) : 0;
        // With a bar the box is at least four line heights wide inside its pads, so a short text
        // does not shrink the bar to a stub.
        const int w = qMax(metrics.horizontalAdvance(corner_), level_ >= 0 ? metrics.height() * 4 : 0) + 2 * pad;
        const int h = metrics.height() + 2 * pad + (barHeight ? barHeight + pad : 0);
        const QRect box(width() - margin - w, margin, w, h);
        QPainterPath outline;
        outline.addRoundedRect(box, 8, 8);
        painter.fillPath(outline, panel);
        painter.setFont(f);
        painter.setPen(text);
        painter.drawText(QRect(box.left(), box.top() + pad, w, metrics.height()), Qt::AlignCenter, corner_);
        if (barHeight) {
            // QRect::bottom() is the last row inside the box, hence the + 1: with bottom 75, pad
            // 10 and height 6 the bar covers rows 60 to 65 and leaves 10 rows free below.
            const QRect bar(box.left() + pad, box.bottom() - pad - barHeight + 1, w - 2 * pad, barHeight);
            painter.fillRect(bar, QColor(255, 255, 255, 60));
            // Multiplying first matters in whole numbers: a 120-pixel bar at level 35 fills 42
            // pixels, while 35 / 100 would already be 0.
            painter.fillRect(QRect(bar.topLeft(), QSize(bar.width() * level_ / 100, bar.height())), accent);
        }
    }
}

} // namespace app
