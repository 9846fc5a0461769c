/*
 * Declares the image makers that skin::pictures() runs to build its set, and the colour blend they
 * share with the skin's row colours.
 */
#pragma once
// The drawing functions behind skin::pictures(), one per picture.

#include "app/Skin.h"

namespace app::skin::draw {

QColor mix(const QColor& a, const QColor& b, double t);

QImage titleLeft();
QImage titleMiddle();
QImage titleJoint();
QImage titlePanel();
QImage titleRight();
QImage toolBand();
QImage searchFrame();
QImage logo();
QImage statusLeft();
QImage statusMiddle();
QImage statusRight();
QImage borderLeft();
QImage borderRight();

ButtonImages listButton();
ButtonImages searchButton();

enum class CaptionGlyph { Minimize, Maximize, Restore, Close };
// One call draws one glyph's button as a set of images, so pictures() calls it once per glyph.
ButtonImages captionButton(CaptionGlyph glyph);

} // namespace app::skin::draw
