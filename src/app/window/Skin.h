#pragma once
// The window's skin: every picture of the title band, the borders, the status bar and the tool
// and caption buttons, drawn in code so the program carries no image files. The pieces that the
// window stretches are uniform along their stretch direction, so stretching equals repeating.
// Each set is drawn for one device pixel ratio: the sizes below are logical pixels, and a set
// for ratio r holds pictures of r times as many pixels, drawn at that density rather than
// scaled up from the 1x set.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <array>

namespace app::skin {

// The two ends of the skin's vertical gradient: dark at the top of the title band, light where
// the band meets the player; the status bar runs back from light to dark.
inline const QColor dark(0, 38, 81);
inline const QColor light(8, 168, 220);
// The right part of the title bar, which holds the check box and the caption buttons.
inline const QColor panel(9, 82, 144);
// The one-pixel outline round the window.
inline const QColor outline(0, 20, 46);
// Light text on the dark skin, with a dark shadow for the lighter rows.
inline const QColor text(240, 248, 255);
inline const QColor textShadow(0, 22, 48);

constexpr int titleHeight = 22;    // the title bar
constexpr int bandHeight = 52;     // the title bar and the tool band under it
constexpr int statusHeight = 24;

// Three pictures of a button: normal, mouse over, pressed.
using ButtonImages = std::array<QImage, 3>;
// The same as 24-bit BMP file images (19 x 17 pixels: 1074 bytes each, in the 1x set; a BMP file
// carries no pixel ratio, so the set's ratio tells the decoder).
using ButtonBitmaps = std::array<QByteArray, 3>;

struct Pictures {
    qreal ratio = 1;         // device pixels per logical pixel; every QImage below carries it
    QImage titleLeft;        // 5 x 52, at its size: left end of the title band
    QImage titleMiddle;      // 5 x 22, stretched: middle of the title bar
    QImage titleJoint;       // 5 x 22, at its size: from the title bar into the button panel
    QImage titlePanel;       // 7 x 22, stretched: the button panel
    QImage titleRight;       // 6 x 52, at its size: right end of the title band
    QImage toolBand;         // 5 x 30, stretched: the band under the title
    QImage searchFrame;      // 173 x 20, at its size: the search field's frame
    QImage logo;             // 22 x 22: the program's logo on the title bar
    QImage statusLeft;       // 3 x 24, at its size
    QImage statusMiddle;     // 6 x 24, stretched
    QImage statusRight;      // 3 x 24, at its size
    QImage borderLeft;       // 3 x 15, stretched
    QImage borderRight;      // 3 x 14, stretched
    ButtonImages listButton;     // 20 x 20 each: a small blue list symbol
    ButtonImages searchButton;   // 26 x 20, 25 x 20, 25 x 20: a magnifier
    ButtonBitmaps minimizeButton, maximizeButton, restoreButton, closeButton;
};

// The 1x set, drawn once, on first use.
const Pictures& pictures();
// The set for a device pixel ratio (1 gives the 1x set), drawn once for each ratio asked for.
const Pictures& picturesAt(qreal ratio);

// The colour of row y (0 .. bandHeight-1) of the title band left of the button panel, and of
// the button panel (rows 0 .. titleHeight-1); row y (0 .. statusHeight-1) of the status bar.
QColor bandColour(int y);
QColor panelColour(int y);
QColor statusColour(int y);

} // namespace app::skin
