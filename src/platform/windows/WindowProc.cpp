#include "platform/windows/WindowProc.h"

#include "platform/windows/ListBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

using SharedProc = std::shared_ptr<const WindowProc>;

// The procedure chain of one window. It is a child of the window, so it goes with it, and it
// watches the window (and a list's client area) for the events that become messages.
class ProcSlot;
QHash<const QWidget*, ProcSlot*>& procSlots()
{
    static QHash<const QWidget*, ProcSlot*> table;
    return table;
}

class ProcSlot : public QObject {
public:
    explicit ProcSlot(QWidget* window) : QObject(window), window_(window)
    {
        procSlots().insert(window, this);
        window->installEventFilter(this);
        if (auto* list = qobject_cast<ListBox*>(window)) {
            client_ = list->viewport();
            client_->setMouseTracking(true);
            client_->installEventFilter(this);
        }
    }
    ~ProcSlot() override
    {
        auto& table = procSlots();
        auto it = table.find(window_);
        if (it != table.end() && it.value() == this)
            table.erase(it);
    }

    SharedProc proc;

    intptr_t send(uint32_t message, intptr_t wParam, intptr_t lParam) const
    {
        // Hold the procedure for the whole call: it may replace itself while it runs.
        const SharedProc current = proc;
        if (!current || !*current)
            return defaultWindowProc(window_, message, wParam, lParam);
        return (*current)(window_, message, wParam, lParam);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_) {
            switch (event->type()) {
            case QEvent::Resize: {
                const QSize size = static_cast<QResizeEvent*>(event)->size();
                send(msg::Size, 0, makeLParam(size.width(), size.height()));
                return false;
            }
            case QEvent::KeyPress:
                return keyEvent(static_cast<QKeyEvent*>(event));
            case QEvent::FocusIn:
                send(msg::SetFocus, 0, 0);
                return false;
            case QEvent::FocusOut:
                send(msg::KillFocus, 0, 0);
                return false;
            default:
                break;
            }
        }
        if (client_ && watched == client_)
            return clientEvent(event);
        return false;
    }

private:
    bool clientEvent(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::Leave:
            send(msg::MouseLeave, 0, 0);
            return false;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
        }
        // A disabled list (or one inside a disabled window) takes no input; Qt drops the event.
        if (!window_->isEnabled())
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt gives the released button to the window it was pressed in, wherever the pointer
        // is; a release outside the client area is no release in it (a press on a row dragged
        // away and let go does nothing).
        if (event->type() == QEvent::MouseButtonRelease && !client_->rect().contains(mouse->position().toPoint()))
            return true;
        const uint32_t message = mouseMessage(mouse);
        if (message != 0)
            send(message, keyState(mouse), makeLParam(mouse->position().toPoint().x(), mouse->position().toPoint().y()));
        // Buttons the procedures do not know about are swallowed too, as the list's own
        // handling would: they must not travel on to the windows around the list.
        return true;
    }

    // A key a procedure takes goes no further; typed text follows as Char when its key was not
    // taken. Keys held with Ctrl or Alt type nothing: they belong to shortcuts.
    bool keyEvent(QKeyEvent* key)
    {
        if (send(msg::KeyDown, key->key(), intptr_t(key->modifiers().toInt())) != 0)
            return true;
        const QString text = key->text();
        if (text.size() != 1 || !text[0].isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        return send(msg::Char, text[0].unicode(), 0) != 0;
    }

    static uint32_t mouseMessage(const QMouseEvent* e)
    {
        switch (e->type()) {
        case QEvent::MouseMove:
            return msg::MouseMove;
        case QEvent::MouseButtonPress:
            return e->button() == Qt::LeftButton ? msg::LButtonDown
                 : e->button() == Qt::RightButton ? msg::RButtonDown
                                                  : 0;
        case QEvent::MouseButtonRelease:
            return e->button() == Qt::LeftButton ? msg::LButtonUp : 0;
        case QEvent::MouseButtonDblClick:
            // Qt sends press, release, double click, release: the double click stands in for
            // the second press, which is what the list procedures expect.
            return e->button() == Qt::LeftButton ? msg::LButtonDblClk : 0;
        default:
            return 0;
        }
    }

    static intptr_t keyState(const QMouseEvent* e)
    {
        intptr_t state = 0;
        if (e->buttons() & Qt::LeftButton)
            state |= mk::LButton;
        if (e->buttons() & Qt::RightButton)
            state |= mk::RButton;
        if (e->buttons() & Qt::MiddleButton)
            state |= mk::MButton;
        if (e->modifiers() & Qt::ShiftModifier)
            state |= mk::Shift;
        if (e->modifiers() & Qt::ControlModifier)
            state |= mk::Control;
        return state;
    }

    QWidget* window_;
    QPointer<QWidget> client_;
};

ProcSlot* findSlot(const QWidget* window)
{
    return procSlots().value(window, nullptr);
}

WindowProc defaultProc()
{
    return [](QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam) {
        return defaultWindowProc(window, message, wParam, lParam);
    };
}

// Window handles: a number per widget, kept on the widget so that a new widget at a recycled
// address never inherits an old number.
constexpr char HandleProperty[] = "tvWindowHandle";
constexpr int32_t FirstHandle = 1000;

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<int32_t, QPointer<QWidget>> widgets;
    int32_t next = FirstHandle;
};

HandleTable& handles()
{
    static auto* table = new HandleTable;   // outlives every widget, whatever the exit order
    return *table;
}

} // namespace

WindowProc replaceWindowProc(QWidget* window, WindowProc proc)
{
    if (!window)
        return {};
    ProcSlot* slot = findSlot(window);
    if (!slot)
        slot = new ProcSlot(window);
    const SharedProc previous = slot->proc;
    slot->proc = std::make_shared<const WindowProc>(std::move(proc));
    if (!previous || !*previous)
        return defaultProc();
    return *previous;
}

WindowProc windowProc(QWidget* window)
{
    const ProcSlot* slot = window ? findSlot(window) : nullptr;
    if (!slot || !slot->proc || !*slot->proc)
        return defaultProc();
    return *slot->proc;
}

intptr_t sendMessage(QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam)
{
    if (!window)
        return 0;
    if (const ProcSlot* slot = findSlot(window))
        return slot->send(message, wParam, lParam);
    return defaultWindowProc(window, message, wParam, lParam);
}

intptr_t defaultWindowProc(QWidget*, uint32_t message, intptr_t, intptr_t)
{
    // A window that does not choose a list background gets the system's (white), not black.
    if (message == msg::CtlColorListBox)
        return -1;
    return 0;
}

void releaseWindowProc(QWidget* window)
{
    if (ProcSlot* slot = window ? findSlot(window) : nullptr)
        delete slot;
}

int32_t windowHandle(QWidget* window)
{
    if (!window)
        return 0;
    const QVariant known = window->property(HandleProperty);
    if (known.isValid())
        return known.toInt();

    HandleTable& table = handles();
    int32_t id = 0;
    {
        std::lock_guard lock(table.mutex);
        do {
            id = table.next;
            table.next = table.next == INT32_MAX ? FirstHandle : table.next + 1;
        } while (table.widgets.count(id) != 0);
        table.widgets.emplace(id, window);
    }
    window->setProperty(HandleProperty, id);
    QObject::connect(window, &QObject::destroyed, [id] {
        HandleTable& t = handles();
        std::lock_guard lock(t.mutex);
        t.widgets.erase(id);
    });
    return id;
}

QWidget* windowFromHandle(int32_t handle)
{
    HandleTable& table = handles();
    std::lock_guard lock(table.mutex);
    const auto it = table.widgets.find(handle);
    return it == table.widgets.end() ? nullptr : it->second.data();
}

} // namespace platform
