// Online and offline items: an offline item is drawn with a greyscale copy of its avatar,
// made once when first needed; going online can blink the avatar a few times first.
#include "grouplist/ElementRecord.h"
#include "grouplist/GroupListBox.h"
#include "grouplist/RowNumbers.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace grouplist {

namespace {

// The element of an item (never a group) that can take an online state, or null.
platform::XmlElement statusElement(const ControlState& s, ItemHandle h)
{
    if (h < 1)
        return {};
    const platform::XmlElement e = findElement(s, h);
    if (e.isNull() || readInt(e, attr::Handle) == 0 || e.attributeText(attr::Kind) == attr::KindGroup)
        return {};
    return e;
}

// Lets the whole window keep running (painting, timers, mouse) while the blink waits.
void waitRunningEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Sets the item's online flag and repaints its row where it stands now. False when the item
// or its control went away meanwhile (the event loop runs between blink steps): the record is
// looked up by id at every step, never kept.
bool showOnline(ControlId control, ItemHandle h, bool online)
{
    ControlState* found = findControlState(control);
    if (!found || !found->listWindow)
        return false;
    ControlState& s = *found;
    platform::XmlElement e = findElement(s, h);
    if (e.isNull())
        return false;
    e.setAttribute(attr::Online, online ? 1 : 0);
    const int row = rowNumber(s, e);
    if (row > -1)
        paintRow(s.listWindow, row);
    return true;
}

} // namespace

void ensureGreyAvatar(platform::XmlElement& e)
{
    if (readInt(e, attr::GreyAvatar) != 0)
        return;
    const platform::PictureHandle grey = platform::makeGreyscale(readInt(e, attr::Avatar));
    if (grey != 0)
        e.setAttribute(attr::GreyAvatar, grey);
}

bool GroupListBox::setItemOnline(ItemHandle h, std::optional<int> blinkMs)
{
    ControlState* s = findState();
    if (!s)
        return false;
    platform::XmlElement e = statusElement(*s, h);
    if (e.isNull())
        return false;
    if (readFlag(e, attr::Online))
        return true;
    e.setAttribute(attr::Online, 1);
    ensureGreyAvatar(e);
    if (rowNumber(*s, e) == -1)
        return true;

    const int t = blinkMs.value_or(0);
    if (t > 0) {
        // Colour, grey, colour, grey, t ms each. The item is looked up again at every step:
        // while events run it may be removed, moved or have its list closed.
        const ControlId control = s->id;
        for (const bool online : {true, false, true, false}) {
            if (!showOnline(control, h, online))
                return true;
            waitRunningEvents(t);
        }
        showOnline(control, h, true);
        return true;
    }
    showOnline(s->id, h, true);
    return true;
}

bool GroupListBox::setItemOffline(ItemHandle h)
{
    ControlState* s = findState();
    if (!s)
        return false;
    platform::XmlElement e = statusElement(*s, h);
    if (e.isNull())
        return false;
    e.setAttribute(attr::Online, 0);
    ensureGreyAvatar(e);
    const int row = rowNumber(*s, e);
    if (row != -1 && s->listWindow)
        paintRow(s->listWindow, row);
    return true;
}

} // namespace grouplist
