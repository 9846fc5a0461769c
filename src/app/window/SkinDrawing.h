#pragma once
// The drawing functions behind skin::picturesAt(), one per picture, each drawing at the device
// pixel ratio it is given; sizes and coordinates are logical pixels.

#include "app/window/Skin.h"

namespace app::skin::draw {

QColor mix(const QColor& a, const QColor& b, double t);

// The colours of the skin's gradients at a point (logical pixels, continuous): at the centre of
// a whole pixel, y + 0.5, they are bandColour(y), panelColour(y) and statusColour(y); between
// centres the gradients run on smoothly while the one-pixel lines stay one logical pixel wide.
QColor bandColourAt(double y);
QColor panelColourAt(double y);
QColor statusColourAt(double y);

QImage titleLeft(qreal ratio);
QImage titleMiddle(qreal ratio);
QImage titleJoint(qreal ratio);
QImage titlePanel(qreal ratio);
QImage titleRight(qreal ratio);
QImage toolBand(qreal ratio);
QImage searchFrame(qreal ratio);
QImage logo(qreal ratio);
QImage statusLeft(qreal ratio);
QImage statusMiddle(qreal ratio);
QImage statusRight(qreal ratio);
QImage borderLeft(qreal ratio);
QImage borderRight(qreal ratio);

ButtonImages listButton(qreal ratio);
ButtonImages searchButton(qreal ratio);

enum class CaptionGlyph { Minimize, Maximize, Restore, Close };
ButtonImages captionButton(CaptionGlyph glyph, qreal ratio);

} // namespace app::skin::draw
