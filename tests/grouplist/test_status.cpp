// Online and offline items with the blink, and flashing avatars with their process-wide list.
#include "grouplist/ViewFixture.h"

#include <grouplist/Flashing.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace view;
using grouplist::flashList;
using grouplist::flashTick;

namespace {

// Group A expanded (row 0) with items on rows 1 and 2; group B collapsed with one item.
struct StatusList {
    fixture::Control c;
    Recorder rec;
    ItemHandle a = 0, b = 0, online = 0, offline = 0, hidden = 0;

    // Waits until the host window is exposed and settled, so that drawing done while it opens is
    // over before a test starts to watch or count paints.
    StatusList()
    {
        a = c.box.addGroup(QStringLiteral("A"), true);
        online = c.item(a, QStringLiteral("on"), true);
        offline = c.item(a, QStringLiteral("off"), false);
        b = c.box.addGroup(QStringLiteral("B"), false);
        hidden = c.item(b, QStringLiteral("hidden"), false);
        QVERIFY(QTest::qWaitForWindowExposed(c.host.get()));
        settle();
    }

    QString attribute(ItemHandle h, const QString& name) { return c.element(h).attributeText(name); }
    // Text that is missing or not a number reads as 0, so an item that has never flashed has
    // offset 0.
    int offset(ItemHandle h) { return attribute(h, grouplist::attr::AvatarOffset).toInt(); }

    // The item's online flag each time its row is drawn, repeats folded.
    std::shared_ptr<QStringList> watchOnlineAtPaint(ItemHandle h)
    {
        // Both the returned pointer and the installed procedure own this list, so it outlives this
        // call and goes on filling while the test runs.
        auto states = std::make_shared<QStringList>();
        // The lambda must call the procedure it replaces, but that one is known only once
        // replaceWindowProc returns; the shared slot is captured first and filled by the
        // assignment.
        auto previous = std::make_shared<platform::WindowProc>();
        platform::XmlElement e = c.element(h);
        *previous = platform::replaceWindowProc(
            c.host.get(), [states, previous, e, h](QWidget* w, uint32_t m, intptr_t wp, intptr_t lp) -> intptr_t {
                // The host receives the draw messages of all rows; itemData carries the handle,
                // which picks out the watched one.
                if (m == platform::msg::DrawItem && reinterpret_cast<platform::DrawItemRecord*>(lp)->itemData == h) {
                    const QString online = e.attributeText(grouplist::attr::Online);
                    // Several paints in one state count once: "1", "1", "0" is kept as "1", "0",
                    // so extra repaints do not upset the expected lists.
                    if (states->isEmpty() || states->last() != online)
                        states->append(online);
                }
                // Passing the message on keeps the row being drawn as usual.
                return (*previous)(w, m, wp, lp);
            });
        return states;
    }
};

} // namespace

class StatusTest : public QObject {
    Q_OBJECT

private slots:
    // The flash list outlives each control, so entries left by one test would otherwise be counted
    // in the next.
    void init() { flashList().clear(); }

    void blinkShowsFourStatesThenColour()
    {
        StatusList s;
        const auto states = s.watchOnlineAtPaint(s.offline);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(s.c.box.setItemOnline(s.offline, 200));
        const qint64 took = clock.elapsed();
        // Four steps of 200 ms make 800 ms, all spent inside the call; 790 leaves room for a timer
        // that fires slightly early.
        QVERIFY2(took >= 790 && took < 5000, qPrintable(QString::number(took)));
        // The flag itself flips during the blink, starting and ending online, so each step shows
        // up as a change between paints.
        QCOMPARE(*states, (QStringList{"1", "0", "1", "0", "1"}));
        QCOMPARE(s.attribute(s.offline, grouplist::attr::Online), QStringLiteral("1"));
    }

    // The blink runs events between its steps; the control going away meanwhile ends it.
    void blinkSurvivesTheControlGoingAway()
    {
        StatusList s;
        // At 100 ms a step the whole blink would take 400 ms, so 150 ms falls in the middle of it.
        QTimer::singleShot(150, [&] { s.c.host.reset(); });
        // The call still answers true although its window went away before it returned.
        QVERIFY(s.c.box.setItemOnline(s.offline, 100));
        QVERIFY(!s.c.box.state());
    }

    void onlineWithoutRowOrAlreadyOnline()
    {
        StatusList s;
        const int painted = s.c.list().paintedRowCount();
        QVERIFY(s.c.box.setItemOnline(s.online, 200));
        QVERIFY(s.c.box.setItemOnline(s.online));
        // An item that is already online causes no paint at all, with or without a blink time
        // given.
        QCOMPARE(s.c.list().paintedRowCount(), painted);

        QElapsedTimer clock;
        clock.start();
        QVERIFY(s.c.box.setItemOnline(s.hidden, 200));     // collapsed group: no blink
        // Less than a single 200 ms step, so not even one was waited for.
        QVERIFY(clock.elapsed() < 200);
        QCOMPARE(s.attribute(s.hidden, grouplist::attr::Online), QStringLiteral("1"));
    }

    void offlineMakesTheGreyPictureOnce()
    {
        StatusList s;
        QCOMPARE(s.attribute(s.online, grouplist::attr::GreyAvatar).toInt(), 0);
        const auto states = s.watchOnlineAtPaint(s.online);
        QVERIFY(s.c.box.setItemOffline(s.online));
        const int grey = s.attribute(s.online, grouplist::attr::GreyAvatar).toInt();
        QVERIFY(grey != 0);
        // The weights give 9 + 70.8 + 22 = 101.8, cut to 101; the mask takes just the lowest
        // colour byte of the pixel.
        QCOMPARE(platform::pixelColour(platform::pictureImage(grey), 0, 0) & 0xFF,
                 int(30 * 0.3 + 120 * 0.59 + 200 * 0.11));
        // No events are run in between, so the row was repainted within the call, and with the
        // flag already at "0".
        QCOMPARE(*states, QStringList{"0"});
        QVERIFY(s.c.box.setItemOffline(s.online));
        // The same picture number shows that a second call keeps the existing grey picture.
        QCOMPARE(s.attribute(s.online, grouplist::attr::GreyAvatar).toInt(), grey);
    }

    void statusOfGroupsAndBadHandles()
    {
        StatusList s;
        for (ItemHandle h : {s.a, 0, -1, 999999999}) {
            QVERIFY(!s.c.box.setItemOnline(h));
            QVERIFY(!s.c.box.setItemOffline(h));
        }
        // A box that was never set up refuses even a handle that is valid in another control.
        grouplist::GroupListBox never;
        QVERIFY(!never.setItemOnline(s.online));
    }

    void flashingTogglesAndStops()
    {
        StatusList s;
        s.c.box.startFlashing(s.online);
        // Starting twice must not add a second entry, or each tick would move the avatar twice and
        // leave it in place.
        s.c.box.startFlashing(s.online);
        QCOMPARE(flashList().size(), size_t(1));
        s.c.box.startFlashing(s.a);                // groups do not flash
        QCOMPARE(flashList().size(), size_t(1));

        flashTick();
        QCOMPARE(s.offset(s.online), 1);
        flashTick();
        QCOMPARE(s.offset(s.online), 0);
        // This leaves the offset at 1, so that the stop below has something to put back.
        flashTick();
        QCOMPARE(s.offset(s.online), 1);

        s.c.box.stopFlashing(s.online);
        QCOMPARE(flashList().size(), size_t(1));   // until the next tick
        flashTick();
        QCOMPARE(s.offset(s.online), 0);
        QVERIFY(flashList().empty());
    }

    void timerDrivesTheFlash()
    {
        StatusList s;
        s.c.box.startFlashing(s.online);
        // Nothing calls flashTick here; the waiting macro runs the event loop, which lets the
        // control's own timer fire.
        QTRY_COMPARE_WITH_TIMEOUT(s.offset(s.online), 1, 1000);
        s.c.box.stopFlashing(s.online);
        QTRY_VERIFY_WITH_TIMEOUT(flashList().empty(), 1000);
        QCOMPARE(s.offset(s.online), 0);
    }

    void twoItemsFlashIndependently()
    {
        StatusList s;
        s.c.box.startFlashing(s.online);
        s.c.box.startFlashing(s.offline);
        s.c.box.startFlashing(s.hidden);           // no row: toggles without painting
        flashTick();
        QCOMPARE(s.offset(s.online), 1);
        QCOMPARE(s.offset(s.offline), 1);
        QCOMPARE(s.offset(s.hidden), 1);
        s.c.box.stopFlashing(s.online);
        flashTick();
        QCOMPARE(s.offset(s.online), 0);
        // Both read 0 for different reasons: the first was stopped, the second toggled back. The
        // next tick tells them apart, as only the second moves to 1.
        QCOMPARE(s.offset(s.offline), 0);
        flashTick();
        QCOMPARE(s.offset(s.offline), 1);
        QCOMPARE(flashList().size(), size_t(2));
    }

    // Each control's timer moves only its own avatars: with two controls flashing, every
    // avatar still moves once per period.
    void eachTimerTicksItsOwnControl()
    {
        StatusList first, second;
        first.c.box.startFlashing(first.online);
        second.c.box.startFlashing(second.online);
        auto* firstTimer = first.c.list().findChild<QTimer*>(QStringLiteral("flashTimer"));
        auto* secondTimer = second.c.list().findChild<QTimer*>(QStringLiteral("flashTimer"));
        QVERIFY(firstTimer && secondTimer);
        // With this timer stopped, any movement in the second control could come only from the
        // first one's timer.
        secondTimer->stop();
        firstTimer->setInterval(1);
        QTRY_COMPARE(first.offset(first.online), 1);
        firstTimer->stop();
        QCOMPARE(first.offset(first.online), 1);
        QCOMPARE(second.offset(second.online), 0);
    }

    void restartBeforeTheTickKeepsOneEntry()
    {
        StatusList s;
        s.c.box.startFlashing(s.online);
        s.c.box.stopFlashing(s.online);
        // Starting again takes back the pending stop: the tick then moves the avatar to 1 instead
        // of dropping the entry.
        s.c.box.startFlashing(s.online);
        QCOMPARE(flashList().size(), size_t(1));
        flashTick();
        QCOMPARE(s.offset(s.online), 1);
    }

    void removedItemOrClosedListDropsTheEntry()
    {
        StatusList s;
        s.c.box.startFlashing(s.online);
        s.c.box.startFlashing(s.offline);
        s.c.box.startFlashing(s.hidden);
        QVERIFY(s.c.box.removeItem(s.online));
        // An element taken out of the document by any other road: the tick finds it gone.
        platform::XmlElement hidden = s.c.element(s.hidden);
        // This bypasses removeItem, so the tick itself has to notice that the element has left the
        // document.
        QVERIFY(hidden.parent().removeChild(hidden));
        flashTick();
        QCOMPARE(flashList().size(), size_t(1));
        QCOMPARE(flashList().front().handle, s.offline);

        s.c.host.reset();                          // the list window goes with its host
        flashTick();
        QVERIFY(flashList().empty());
    }
};

QTEST_MAIN(StatusTest)
#include "test_status.moc"
