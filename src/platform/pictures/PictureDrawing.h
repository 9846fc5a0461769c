#pragma once
// Pictures onto a painter at its device pixel ratio: stretched smoothly to the device pixels they
// cover, or cell by cell with a key colour left out. Nothing is drawn at 1x and scaled up.

#include "platform/pictures/Pictures.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

namespace platform {

// The device pixel ratio the painter draws at (1 without a device).
qreal paintRatio(const QPainter& p);
// The picture with every pixel of the key colour (0x00BBGGRR) made transparent.
QImage withoutKey(const QImage& source, int32_t key);
// Smoothly scales source into target (logical pixels) at the painter's device pixel ratio.
void drawStretchedImage(QPainter& p, const QImage& source, const QRect& target);
// The top-left sourceW x sourceH of a picture of the table, stretched to (x, y, w, h).
void stretchPicture(QPainter& p, PictureHandle picture, int x, int y, int w, int h, int sourceW, int sourceH);
// One cell of a picture at a point, leaving out the key colour: pixel for pixel at 1x, smoothly
// scaled to the device pixels it covers on denser screens. Nothing for a cell outside the picture.
void drawKeyedCell(QPainter& p, const QImage& picture, const QRect& cell, QPoint at, int32_t key);

} // namespace platform
