/*
 * Paints a label by hand: the background picture, then the caption on one line over its optional
 * shadow. Text, margin, indent, alignment and font come from QLabel, whose own painting is not
 * called. Left presses and double clicks become signals.
 */
#include "platform/windows/PictureLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace platform {

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) {}

void PictureLabel::setBackgroundPicture(const QPixmap& picture, PictureFit fit)
{
    background_ = picture;
    fit_ = fit;
    update();
}

void PictureLabel::setTextShadow(const QColor& colour)
{
    shadow_ = colour;
    update();
}

void PictureLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFittedPicture(painter, rect(), background_, fit_);
    if (text().isEmpty())
        return;

    // The caption is plain text: a status line fed from downloaded data must never be taken
    // for markup.
    QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // QLabel reports -1 for an indent that was never set; here that counts as none.
    const int inset = indent() > 0 ? indent() : 0;
    if (alignment() & Qt::AlignLeft)
        box.setLeft(box.left() + inset);
    else if (alignment() & Qt::AlignRight)
        box.setRight(box.right() - inset);
    // The width is taken after the insets: 100 pixels of contents with a margin of 4 and an indent
    // of 6 leave 86, and a longer caption ends in an ellipsis.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    const int flags = int(alignment()) | Qt::TextSingleLine;
    painter.setFont(font());
    if (shadow_.isValid()) {
        // Drawn first, so that the caption covers all but the offset edge.
        painter.setPen(shadow_);
        painter.drawText(box.translated(1, 1), flags, shown);
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    painter.drawText(box, flags, shown);
}

void PictureLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit leftButtonPressed(event->globalPosition().toPoint());
        // Accepted and kept from QLabel, so the press does not travel on to the parent widget.
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void PictureLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
        event->accept();
        return;
    }
    QLabel::mouseDoubleClickEvent(event);
}

} // namespace platform
