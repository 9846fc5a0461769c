// Window procedures on widgets: the chain of procedures, window handles, and the Qt events that
// become messages (size of any window, mouse input in a list's client area, keys and focus).
#include <platform/windows/ListBox.h>
#include <platform/windows/WindowProc.h>

#include <QCursor>
#include <QScrollBar>
#include <QtTest>

using namespace platform;

namespace {

struct Message {
    uint32_t message;
    intptr_t wParam;
    intptr_t lParam;
    bool operator==(const Message&) const = default;
};

char* toString(const Message& m)
{
    return QTest::toString(QStringLiteral("{%1, %2, (%3,%4)}").arg(m.message, 0, 16).arg(m.wParam)
                               .arg(lParamX(m.lParam)).arg(lParamY(m.lParam)));
}

// A list inside a host, the list's messages recorded by an installed procedure.
struct ListFixture {
    // Before the windows: the procedure records into them until the windows are gone (taking
    // the focus away from a dying window is a message too).
    std::vector<Message> messages;   // mouse input
    std::vector<Message> keys;       // keys, typed text and focus
    bool takeKeys = false;
    QWidget host;
    ListBox* list = new ListBox(&host);
    QWidget* beside = new QWidget(&host);        // somewhere else to move the mouse to

    ListFixture()
    {
        host.resize(300, 200);
        list->setGeometry(0, 0, 200, 200);
        beside->setGeometry(200, 0, 100, 200);
        for (int i = 0; i < 5; ++i)
            list->addRow();
        replaceWindowProc(list, [this](QWidget* w, uint32_t m, intptr_t wp, intptr_t lp) -> intptr_t {
            const bool keyboard = m == msg::KeyDown || m == msg::Char || m == msg::SetFocus || m == msg::KillFocus;
            if (keyboard)
                keys.push_back({m, wp, lp});
            else if (m != msg::Size)
                messages.push_back({m, wp, lp});
            if (m == msg::KeyDown && takeKeys)
                return 1;
            return defaultWindowProc(w, m, wp, lp);
        });
    }
    bool show()
    {
        host.show();
        return QTest::qWaitForWindowExposed(&host);
    }
    std::vector<uint32_t> kinds() const
    {
        std::vector<uint32_t> k;
        for (const Message& m : messages)
            k.push_back(m.message);
        return k;
    }
};

} // namespace

class TestWindowProc : public QObject {
    Q_OBJECT
private slots:
    void chainHandsOnToThePreviousProcedure();
    void handlesAreStableAndDieWithTheWidget();
    void resizeBecomesSize();
    void clicksArriveInWindowsOrder();
    void moveAndLeave();
    void disabledListGetsNoInput_data();
    void disabledListGetsNoInput();
    void wheelStillScrolls();
    void releaseOutsideTheListIsNoRelease();
    void keysAndFocusBecomeMessages();
};

void TestWindowProc::chainHandsOnToThePreviousProcedure()
{
    QWidget window;
    std::vector<QString> log;

    const WindowProc original = replaceWindowProc(&window, [&](QWidget*, uint32_t m, intptr_t, intptr_t lp) -> intptr_t {
        log.push_back(QStringLiteral("first"));
        return m == msg::User + 5 ? lp * 2 : 0;
    });
    // What the window had before: its default handling.
    QVERIFY(original);
    QCOMPARE(original(&window, msg::User, 0, 0), 0);
    QCOMPARE(original(&window, msg::CtlColorListBox, 0, 0), -1);

    WindowProc previous;
    previous = replaceWindowProc(&window, [&](QWidget* w, uint32_t m, intptr_t wp, intptr_t lp) -> intptr_t {
        const intptr_t held = previous(w, m, wp, lp);
        log.push_back(QStringLiteral("second"));
        return held + 1;
    });
    QCOMPARE(sendMessage(&window, msg::User + 5, 0, 21), 43);
    QCOMPARE(log, (std::vector<QString>{"first", "second"}));
    QCOMPARE(windowProc(&window)(&window, msg::User + 5, 0, 1), 3);

    // A procedure may replace itself while it runs; the running call finishes normally.
    replaceWindowProc(&window, [&](QWidget* w, uint32_t, intptr_t, intptr_t) -> intptr_t {
        replaceWindowProc(w, {});
        return 7;
    });
    QCOMPARE(sendMessage(&window, msg::User), 7);
    QCOMPARE(sendMessage(&window, msg::User), 0);        // back to the default handling

    QCOMPARE(sendMessage(nullptr, msg::User), 0);
    QWidget untouched;
    QCOMPARE(sendMessage(&untouched, msg::CtlColorListBox), -1);
}

void TestWindowProc::handlesAreStableAndDieWithTheWidget()
{
    auto* a = new QWidget;
    QWidget b;
    const int32_t ha = windowHandle(a);
    QVERIFY(ha >= 1000);
    QCOMPARE(windowHandle(a), ha);
    QVERIFY(windowHandle(&b) != ha);
    QVERIFY(windowHandle(&b) > 0);
    QCOMPARE(windowFromHandle(ha), a);
    QCOMPARE(windowFromHandle(windowHandle(&b)), &b);
    delete a;
    QCOMPARE(windowFromHandle(ha), nullptr);
    QCOMPARE(windowFromHandle(0), nullptr);
    QCOMPARE(windowHandle(nullptr), 0);
    auto* c = new QWidget;                               // may reuse a's address, not its handle
    QVERIFY(windowHandle(c) != ha);
    delete c;
}

void TestWindowProc::resizeBecomesSize()
{
    QWidget host;
    host.resize(100, 100);
    std::vector<intptr_t> sizes;
    replaceWindowProc(&host, [&](QWidget* w, uint32_t m, intptr_t wp, intptr_t lp) -> intptr_t {
        if (m == msg::Size)
            sizes.push_back(lp);
        return defaultWindowProc(w, m, wp, lp);
    });
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    sizes.clear();
    host.resize(300, 200);
    QVERIFY(!sizes.empty());
    QCOMPARE(lParamX(sizes.back()), 300);
    QCOMPARE(lParamY(sizes.back()), 200);
    QCOMPARE(sizes.back(), intptr_t(300 | (200 << 16)));
}

void TestWindowProc::clicksArriveInWindowsOrder()
{
    ListFixture f;
    QVERIFY(f.show());
    QWidget* client = f.list->client();
    const QPoint p(30, 20);

    QTest::mouseClick(client, Qt::LeftButton, {}, p);
    QTest::mouseDClick(client, Qt::LeftButton, {}, p);
    QTest::mouseRelease(client, Qt::LeftButton, {}, p);
    QTest::mousePress(client, Qt::RightButton, {}, QPoint(5, 40));
    QTest::mouseRelease(client, Qt::RightButton, {}, QPoint(5, 40));

    const intptr_t at = makeLParam(30, 20);
    const std::vector<Message> expected{
        {msg::LButtonDown, mk::LButton, at},
        {msg::LButtonUp, 0, at},
        {msg::LButtonDblClk, mk::LButton, at},
        {msg::LButtonUp, 0, at},
        {msg::RButtonDown, mk::RButton, makeLParam(5, 40)},
    };
    QCOMPARE(f.messages, expected);

    QTest::mouseClick(client, Qt::LeftButton, Qt::ControlModifier, p);
    QCOMPARE(f.messages[5], (Message{msg::LButtonDown, mk::LButton | mk::Control, at}));
}

void TestWindowProc::moveAndLeave()
{
    ListFixture f;
    QVERIFY(f.show());
    QWidget* client = f.list->client();

    // Hover without any button: the client area tracks the mouse.
    QTest::mouseMove(client, QPoint(40, 25));
    QTRY_VERIFY(!f.messages.empty());
    QCOMPARE(f.messages.back().message, msg::MouseMove);
    QCOMPARE(f.messages.back().lParam, makeLParam(40, 25));
    QCOMPARE(f.messages.back().wParam & (mk::LButton | mk::RButton | mk::MButton), 0);

    f.messages.clear();
    QTest::mouseMove(f.beside, QPoint(50, 50));
    QTRY_VERIFY(!f.messages.empty());
    QCOMPARE(f.kinds(), std::vector<uint32_t>{msg::MouseLeave});
    QCOMPARE(f.messages.back().lParam, 0);
}

void TestWindowProc::disabledListGetsNoInput_data()
{
    QTest::addColumn<bool>("disableHost");
    QTest::newRow("list disabled") << false;
    QTest::newRow("host disabled") << true;
}

void TestWindowProc::disabledListGetsNoInput()
{
    QFETCH(bool, disableHost);
    ListFixture f;
    QVERIFY(f.show());
    if (disableHost)
        f.host.setEnabled(false);
    else
        f.list->setEnabled(false);
    QWidget* client = f.list->client();
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(client, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(client, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseMove(client, QPoint(12, 12));
    QCOMPARE(f.kinds(), std::vector<uint32_t>{});

    f.host.setEnabled(true);
    f.list->setEnabled(true);
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(f.kinds(), (std::vector<uint32_t>{msg::LButtonDown, msg::LButtonUp}));
}

void TestWindowProc::wheelStillScrolls()
{
    ListFixture f;
    for (int i = 0; i < 40; ++i)
        f.list->addRow();
    QVERIFY(f.show());
    QWidget* client = f.list->client();
    const QPoint at(20, 20);
    QCursor::setPos(client->mapToGlobal(at));
    QTRY_VERIFY(client->underMouse());
    f.messages.clear();

    // The wheel is no message of its own; the rows moving under the pointer are told as a move
    // to where the pointer stands, so that hover can follow.
    QWheelEvent wheel(at, client->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(client, &wheel);
    QVERIFY(f.list->verticalScrollBar()->value() > 0);
    QCOMPARE(f.kinds(), std::vector<uint32_t>{msg::MouseMove});
    QCOMPARE(f.messages.back().lParam, makeLParam(at.x(), at.y()));

    // The scroll bar moved by hand does the same; with the pointer away nothing is told.
    f.list->verticalScrollBar()->setValue(0);
    QCOMPARE(f.kinds(), (std::vector<uint32_t>{msg::MouseMove, msg::MouseMove}));
    QCursor::setPos(client->mapToGlobal(QPoint(-50, -50)));
    QTRY_VERIFY(!client->underMouse());
    f.messages.clear();
    f.list->verticalScrollBar()->setValue(40);
    QCOMPARE(f.kinds(), std::vector<uint32_t>{});
}

void TestWindowProc::releaseOutsideTheListIsNoRelease()
{
    ListFixture f;
    f.list->addRow();
    QVERIFY(f.show());
    QWidget* client = f.list->client();
    // A press on the list dragged away and let go: Qt hands the release to the list anyway.
    QTest::mousePress(client, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(10, -30));
    QTest::mousePress(client, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(client->width() + 5, 5));
    QCOMPARE(f.kinds(), (std::vector<uint32_t>{msg::LButtonDown, msg::LButtonDown}));
}

// A focused list hears of its focus and of each key; typed text follows as Char only when no
// procedure took the key, and a taken key goes no further (the list does not scroll with it).
void TestWindowProc::keysAndFocusBecomeMessages()
{
    ListFixture f;
    QVERIFY(f.show());
    for (int i = 0; i < 40; ++i)
        f.list->addRow();
    f.list->setFocus();
    QTRY_VERIFY(f.list->hasFocus());
    QCOMPARE(f.keys, (std::vector<Message>{{msg::SetFocus, 0, 0}}));

    f.keys.clear();
    QTest::keyClick(f.list, 'a');
    QCOMPARE(f.keys, (std::vector<Message>{{msg::KeyDown, Qt::Key_A, 0}, {msg::Char, u'a', 0}}));
    f.keys.clear();
    QTest::keyClick(f.list, Qt::Key_A, Qt::ControlModifier);
    // The Ctrl key itself comes first; with Ctrl held, A types nothing.
    QCOMPARE(f.keys, (std::vector<Message>{{msg::KeyDown, Qt::Key_Control, intptr_t(Qt::ControlModifier)},
                                           {msg::KeyDown, Qt::Key_A, intptr_t(Qt::ControlModifier)}}));

    f.keys.clear();
    QTest::keyClick(f.list, Qt::Key_PageDown);
    QCOMPARE(f.keys, (std::vector<Message>{{msg::KeyDown, Qt::Key_PageDown, 0}}));
    const int scrolled = f.list->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);                   // left to the list: it scrolls

    f.takeKeys = true;
    f.keys.clear();
    QTest::keyClick(f.list, Qt::Key_PageDown);
    QTest::keyClick(f.list, Qt::Key_B);
    QCOMPARE(f.keys, (std::vector<Message>{{msg::KeyDown, Qt::Key_PageDown, 0}, {msg::KeyDown, Qt::Key_B, 0}}));
    QCOMPARE(f.list->verticalScrollBar()->value(), scrolled);

    f.keys.clear();
    f.beside->setFocus();
    QTRY_COMPARE(f.keys, (std::vector<Message>{{msg::KillFocus, 0, 0}}));
}

QTEST_MAIN(TestWindowProc)
#include "test_windowproc.moc"
