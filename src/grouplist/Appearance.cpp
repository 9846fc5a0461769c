// Highlight colours of group rows, item rows and the hot service icon. Each setter stores every
// field first and repaints once, so the list never shows a half-applied scheme.
#include "grouplist/GroupListBox.h"

namespace grouplist {

void GroupListBox::setGroupColors(const RowColours& c)
{
    ControlState* s = findState();
    if (!s)
        return;
    s->groupSquareStyle = c.squareStyle.value_or(0) == 1;
    s->groupFrameColor = c.frame.value_or(s->backColor);
    s->groupFillColor = c.fill.value_or(s->backColor);
    s->groupHoverFrameColor = c.hoverFrame.value_or(DefaultColours::HoverFrame);
    s->groupHoverFillColor = c.hoverFill.value_or(DefaultColours::HoverFill);
    s->groupSelectedFrameColor = c.selectedFrame.value_or(DefaultColours::SelectedFrame);
    s->groupSelectedFillColor = c.selectedFill.value_or(DefaultColours::SelectedFill);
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
    s->itemHoverFrameColor = c.hoverFrame.value_or(DefaultColours::HoverFrame);
    s->itemHoverFillColor = c.hoverFill.value_or(DefaultColours::HoverFill);
    s->itemSelectedFrameColor = c.selectedFrame.value_or(DefaultColours::SelectedFrame);
    s->itemSelectedFillColor = c.selectedFill.value_or(DefaultColours::SelectedFill);
    s->avatarFrameColor = c.avatarFrame.value_or(DefaultColours::AvatarFrame);
    // The signature colour is accepted for compatibility; the painter always uses its own grey.
    redraw();
}

void GroupListBox::setHotIconColors(std::optional<Colour> fill, std::optional<Colour> frame)
{
    ControlState* s = findState();
    if (!s)
        return;
    s->hotIconFillColor = fill.value_or(DefaultColours::HotIconFill);
    s->hotIconFrameColor = frame.value_or(DefaultColours::HotIconFrame);
    redraw();
}

} // namespace grouplist
