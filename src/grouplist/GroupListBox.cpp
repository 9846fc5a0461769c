// The control object: creating the list window inside its host, and the few operations that
// need nothing but the object and its state.
#include "grouplist/GroupListBox.h"

#include "grouplist/Accessibility_p.h"

#include "grouplist/ControlTable_p.h"
#include "grouplist/ElementRecord.h"
#include "grouplist/WindowProcs.h"
#include "grouplist/RowNumbers.h"
#include "platform/windows/Fonts.h"

#include <QFrame>
#include <QRandomGenerator>

namespace grouplist {

GroupListBox::GroupListBox() = default;
GroupListBox::~GroupListBox() = default;
GroupListBox::GroupListBox(const GroupListBox& other) = default;
GroupListBox& GroupListBox::operator=(const GroupListBox& other) = default;

ControlState* GroupListBox::findState() const { return findControlState(id_); }

namespace {

void applyBorder(platform::ListBox* list, int borderStyle)
{
    switch (borderStyle) {
    case 1:
        list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        break;
    case 2:
        list->setFrameStyle(QFrame::Box | QFrame::Plain);
        list->setLineWidth(1);
        break;
    default:
        list->setFrameStyle(QFrame::NoFrame);
        break;
    }
}

std::unique_ptr<platform::XmlDocument> newItemDocument(platform::ListBox* list, QWidget* host)
{
    auto document = std::make_unique<platform::XmlDocument>();
    platform::XmlElement root = document->createElement(attr::Root);
    root.setAttribute(QStringLiteral("hwnd"), platform::windowHandle(list));
    root.setAttribute(QStringLiteral("hParent"), platform::windowHandle(host));
    document->setRoot(root);
    return document;
}

} // namespace

bool GroupListBox::create(QWidget* host, std::optional<int> borderStyle, std::optional<int> sizeMode,
                          std::optional<bool> enlargeSelected, std::optional<Colour> backColor)
{
    // A control is created once while its list window lives; once that is gone, create makes a
    // new one.
    if (findState())
        return false;
    if (!host)
        return false;
    hostWindow_ = host;

    installAccessibility();
    auto* list = new platform::ListBox(host);
    list->setWindowTitle(QStringLiteral("QQ列表框"));
    applyBorder(list, borderStyle.value_or(0));
    list->setGeometry(0, 0, host->width(), host->height());
    list->show();
    list->setFont(platform::makeFont(12, 0, 0, 0, false, false, false, false, QStringLiteral("宋体")));
    list->invalidate(true);
    // The keys go to the list window, by Tab and by click, also when the host is given the focus:
    // the host stands for the list in its window's focus chain.
    list->setFocusPolicy(Qt::StrongFocus);
    if (host->focusPolicy() == Qt::NoFocus)
        host->setFocusPolicy(Qt::StrongFocus);
    host->setFocusProxy(list);

    auto s = std::make_unique<ControlState>();
    s->listWindow = list;
    s->listProc = platform::replaceWindowProc(list, listWindowProc);
    s->hostWindow = host;
    // The procedure names its control by id: a later control on the same host chains to this
    // one, which then finds no record and hands on.
    const ControlId id = newControlId();
    s->id = id;
    s->hostProc = platform::replaceWindowProc(host, [id](QWidget* w, uint32_t m, intptr_t wp, intptr_t lp) {
        return hostWindowProc(id, w, m, wp, lp);
    });

    if (handleCounter() == 0)
        handleCounter() = static_cast<int32_t>(QRandomGenerator::global()->bounded(10000, 100000));

    s->document = newItemDocument(list, host);
    s->names = std::make_unique<DocumentNames>(*s->document);

    const RowSize size = rowSizeFrom(sizeMode.value_or(LargeRows));
    s->sizeMode = size;
    s->itemRowHeight = plainItemRowHeight(size);
    s->enlargeSelected = enlargeSelected.value_or(false);
    s->backColor = backColor.value_or(DefaultColours::Back);
    registerControl(std::move(s));
    id_ = id;

    setItemColors();
    setGroupColors();
    setHotIconColors();
    return true;
}

void GroupListBox::setHooks(const Hooks& hooks)
{
    ControlState* s = findState();
    if (!s)
        return;
    s->itemClickHook = hooks.itemClick;
    s->itemDoubleClickHook = hooks.itemDoubleClick;
    s->itemRightClickHook = hooks.itemRightClick;
    s->rowEnterHook = hooks.rowEnter;
    s->rowLeaveHook = hooks.rowLeave;
    s->groupClickHook = hooks.groupClick;
    s->groupDoubleClickHook = hooks.groupDoubleClick;
    s->groupRightClickHook = hooks.groupRightClick;
    s->serviceIconClickHook = hooks.serviceIconClick;
}

void GroupListBox::redraw()
{
    // The raw pointer may name a window that is gone; only the record's guarded pointer is
    // trusted, which is why this looks the record up although it needs nothing else from it.
    if (ControlState* s = findState(); s && s->listWindow)
        s->listWindow->invalidate(true);
}

ItemHandle GroupListBox::newHandle() { return ++handleCounter(); }

ItemHandle GroupListBox::getRowHandle(int row) const
{
    const ControlState* s = findState();
    if (!s || !s->listWindow)
        return -1;
    return s->listWindow->itemData(row);
}

platform::ListBox* GroupListBox::listWindow() const
{
    const ControlState* s = findState();
    return s ? s->listWindow.data() : nullptr;
}

QWidget* GroupListBox::hostWindow() const
{
    const ControlState* s = findState();
    return s ? s->hostWindow.data() : hostWindow_.data();
}

const ControlState* GroupListBox::state() const { return findState(); }

const platform::XmlDocument* GroupListBox::document() const
{
    ControlState* s = findState();
    if (!s)
        return nullptr;
    catchUpDocument(*s);                        // it reads as the rows stand, filtered or not
    return s->document.get();
}

} // namespace grouplist
