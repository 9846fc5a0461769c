#pragma once
// A picture box: shows one picture, either at its own size from the top-left corner (clipped by
// the box) or stretched over the whole box. Without a picture it draws nothing, so whatever lies
// beneath shows through.

#include <QPixmap>
#include <QWidget>

namespace platform {

enum class PictureFit { AtSize, Stretch };

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture, PictureFit fit = PictureFit::AtSize);
    QPixmap picture() const { return picture_; }
    PictureFit fit() const { return fit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    PictureFit fit_ = PictureFit::AtSize;
};

// Draws picture into target as a picture box or a picture label does; shared by both.
void drawFittedPicture(QPainter& painter, const QRect& target, const QPixmap& picture, PictureFit fit);

} // namespace platform
