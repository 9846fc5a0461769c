// Highlight colours of group rows, item rows and the hot service icon. Each setter stores every
// field first and repaints once, so the list never shows a half-applied scheme.
#include "grouplist/GroupListBox.h"

namespace grouplist {

namespace {

constexpr Colour HoverFrame = 0x00FFDEA6;
constexpr Colour HoverFill = 0x00FFF0DC;
constexpr Colour SelectedFrame = 0x0026C8FD;
constexpr Colour SelectedFill = 0x00A9E7FF;
constexpr Colour AvatarFrame = 0x00E9E3D7;
constexpr Colour HotIconFill = 0x00BEE8FC;
constexpr Colour HotIconFrame = 0x00438ACE;

} // namespace

void GroupListBox::setGroupColors(const RowColours& c)
{
    ControlState* s = findState();
    if (!s)
        return;
    s->groupSquareStyle = c.squareStyle.value_or(0) == 1;
    s->groupFrameColor = c.frame.value_or(s->backColor);
    s->groupFillColor = c.fill.value_or(s->backColor);
    s->groupHoverFrameColor = c.hoverFrame.value_or(HoverFrame);
    s->groupHoverFillColor = c.hoverFill.value_or(HoverFill);
    s->groupSelectedFrameColor = c.selectedFrame.value_or(SelectedFrame);
    s->groupSelectedFillColor = c.selectedFill.value_or(SelectedFill);
    redraw();
}

void GroupListBox::setItemColors(const RowColours& c)
{
    ControlState* s = findState();
    if (!s)
        return;
    s->itemSquareStyle = c.squareStyle.value_or(0) == 1;
    s->itemFrameColor = c.frame.value_or(s->backColor);
    s->itemFillColor = c.fill.value_or(s->backColor);
    s->itemHoverFrameColor = c.hoverFrame.value_or(HoverFrame);
    s->itemHoverFillColor = c.hoverFill.value_or(HoverFill);
    s->itemSelectedFrameColor = c.selectedFrame.value_or(SelectedFrame);
    s->itemSelectedFillColor = c.selectedFill.value_or(SelectedFill);
    s->avatarFrameColor = c.avatarFrame.value_or(AvatarFrame);
    // The signature colour is accepted for compatibility; the painter always uses its own grey.
    redraw();
}

void GroupListBox::setHotIconColors(std::optional<Colour> fill, std::optional<Colour> frame)
{
    ControlState* s = findState();
    if (!s)
        return;
    s->hotIconFillColor = fill.value_or(HotIconFill);
    s->hotIconFrameColor = frame.value_or(HotIconFrame);
    redraw();
}

} // namespace grouplist
