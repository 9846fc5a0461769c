#pragma once
// A label whose background is a picture (filling the label or at its size) under its caption.
// The caption can carry a one-pixel shadow so that light text stays readable on a light part of
// the picture. Reports a left-button press and a double click, for labels that act as handles.

#include "platform/windows/PictureBox.h"

#include <QColor>
#include <QLabel>

namespace platform {

class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget* parent = nullptr);

    void setBackgroundPicture(const QPixmap& picture, PictureFit fit = PictureFit::Stretch);
    QPixmap backgroundPicture() const { return background_; }

    // An invalid colour (the default) draws no shadow.
    void setTextShadow(const QColor& colour);

signals:
    void leftButtonPressed(QPoint globalPos);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap background_;
    PictureFit fit_ = PictureFit::Stretch;
    QColor shadow_;
};

} // namespace platform
