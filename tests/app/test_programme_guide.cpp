// 节目指南 on the offscreen platform, over the real channel service with a playlist and its XMLTV
// guide on disk: it opens at now on the channel asked for, the programme on air chosen and
// named; Enter plays that channel; Left reaches the programme before, offered for 回看; a channel
// without programmes says so; titles stay text. Screenshots (TV_SCREENSHOTS) at the scale the
// run is given: the test is run at 1 and at 2.
#include "app/guide/GuideGridView.h"
#include "app/guide/GuideSource.h"
#include "app/guide/GuideWindow.h"
#include "channels/model/ChannelModel.h"
#include "support/ChannelRig.h"

#include <QAccessible>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

QByteArray xmltvTime(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(QStringLiteral("yyyyMMddHHmmss")).toUtf8()
        + " +0000";
}

const QString longTitle = QStringLiteral("正在播出：一个名字长得在格子里放不下的特别节目《城市与河流》第十二集（重播）");

void saveShot(QWidget& window, const QString& name)
{
    const QByteArray folder = qgetenv("TV_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    window.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/%1-%2x.png").arg(name).arg(window.devicePixelRatioF()));
}

} // namespace

class TestProgrammeGuide : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensAtNowAndPlaysWhatIsOnAir();
    void theKeysWalkTheGrid();
    void aDoubleClickPlaysTheCellUnderIt();

private:
    QTemporaryDir dir_;
    qint64 now_ = 0;
    std::unique_ptr<tvtest::ChannelRig> rig_;
};

void TestProgrammeGuide::initTestCase()
{
    QVERIFY(dir_.isValid());
    now_ = QDateTime::currentSecsSinceEpoch();
    const qint64 h = 3600;
    const auto programme = [](const char* channel, qint64 start, qint64 stop, const QString& title) {
        return "<programme channel=\"" + QByteArray(channel) + "\" start=\"" + xmltvTime(start) + "\" stop=\""
            + xmltvTime(stop) + "\"><title>" + title.toHtmlEscaped().toUtf8() + "</title></programme>\n";
    };
    QByteArray guide = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n"
                       "<channel id=\"a\"><display-name>甲台</display-name></channel>\n"
                       "<channel id=\"c\"><display-name>丙台</display-name></channel>\n";
    guide += programme("a", now_ - 3 * h, now_ - h, QStringLiteral("早间新闻"));
    guide += programme("a", now_ - h, now_ + h / 2, longTitle);
    guide += programme("a", now_ + h / 2, now_ + 2 * h, QStringLiteral("<b>晚间剧场</b>"));
    guide += programme("c", now_ - 30 * h, now_ + 42 * h, QStringLiteral("三天直播"));
    guide += "</tv>\n";
    QFile guideFile(dir_.filePath(QStringLiteral("guide.xml")));
    QVERIFY(guideFile.open(QIODevice::WriteOnly));
    guideFile.write(guide);
    guideFile.close();
    QFile playlist(dir_.filePath(QStringLiteral("tv.m3u")));
    QVERIFY(playlist.open(QIODevice::WriteOnly));
    playlist.write("#EXTM3U\n"
                   "#EXTINF:-1 tvg-id=\"a\" catchup=\"append\" catchup-source=\"?playseek=${(b)yyyyMMddHHmmss}-${(e)yyyyMMddHHmmss}\" group-title=\"央视\",甲台\n"
                   "http://127.0.0.1:9/a.m3u8\n"
                   "#EXTINF:-1 tvg-id=\"b\" group-title=\"央视\",乙台\nhttp://127.0.0.1:9/b.m3u8\n"
                   "#EXTINF:-1 tvg-id=\"c\" group-title=\"卫视\",丙台\nhttp://127.0.0.1:9/c.m3u8\n");
    playlist.close();

    rig_ = std::make_unique<tvtest::ChannelRig>(QStringLiteral("http://127.0.0.1:9/"));
    rig_->app.playlistSource = playlist.fileName();
    rig_->app.guideSource = guideFile.fileName();
    QSignalSpy guideRead(rig_->service.get(), &channels::ChannelService::guideLoadFinished);
    QVERIFY(rig_->load([this] { rig_->service->startListLoad(); }));
    QVERIFY(guideRead.wait(20000) || !rig_->service->isGuideLoading());
    QCOMPARE(app::guideChannels(rig_->service->channelModel()).size(), size_t(3));
}

void TestProgrammeGuide::opensAtNowAndPlaysWhatIsOnAir()
{
    app::GuideWindow window(*rig_->service, rig_->app.channelList);
    window.resize(900, 420);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int32_t a = rig_->app.channelList.findItemByName(QStringLiteral("甲台"));
    app::GuideGridView* grid = window.grid();
    grid->openAt(a);
    QCOMPARE(grid->cursor().row, 0);
    QVERIFY(qAbs(grid->cursor().at - QDateTime::currentSecsSinceEpoch()) < 60);
    // The programme on air is chosen once the guide has answered, and the now line is in view.
    QTRY_VERIFY(grid->chosen() && grid->chosen()->programme);
    QCOMPARE(grid->chosen()->programme->title, longTitle);
    QCOMPARE(grid->chosen()->when, app::GuideGridView::When::OnAir);
    QVERIFY(grid->view().start <= grid->now() && grid->now() < grid->view().end());
    const QString clock = QDateTime::fromSecsSinceEpoch(now_ - 3600).toString(QStringLiteral("HH:mm")) + u'–'
        + QDateTime::fromSecsSinceEpoch(now_ + 1800).toString(QStringLiteral("HH:mm"));
    QCOMPARE(grid->chosenName(), QStringLiteral("甲台, ") + longTitle + QStringLiteral(", ") + clock + QStringLiteral(", 正在播出"));
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(grid)->child(0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), grid->chosenName());
    QCOMPARE(window.detailTitle()->textFormat(), Qt::PlainText);
    // The detail follows the answer that filled the chosen cell.
    QTRY_COMPARE(window.detailTitle()->toolTip(), longTitle);
    QVERIFY(window.detailWhen()->text().startsWith(QStringLiteral("甲台 · ")));
    saveShot(window, QStringLiteral("guide-on-air"));

    QSignalSpy played(rig_->service.get(), &channels::ChannelService::channelPlayed);
    QSignalSpy closed(grid, &app::GuideGridView::played);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(played.size(), 1);
    QCOMPARE(played.first().first().value<int32_t>(), a);
    QCOMPARE(closed.size(), 1);
    QTRY_VERIFY(!window.isVisible());
}

void TestProgrammeGuide::theKeysWalkTheGrid()
{
    app::GuideWindow window(*rig_->service, rig_->app.channelList);
    window.resize(900, 420);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    app::GuideGridView* grid = window.grid();
    grid->openAt(rig_->app.channelList.findItemByName(QStringLiteral("甲台")));
    QTRY_VERIFY(grid->chosen() && grid->chosen()->programme);

    // Left: the programme before, ended, and offered for 回看 by the channel's archive.
    QTest::keyClick(grid, Qt::Key_Left);
    QCOMPARE(grid->chosen()->programme->title, QStringLiteral("早间新闻"));
    QVERIFY(grid->chosen()->catchup);
    QVERIFY(grid->chosenName().endsWith(QStringLiteral(", 回看")));
    saveShot(window, QStringLiteral("guide-catchup"));
    // Right twice: the one to come, whose markup is its text; Enter plays nothing yet.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->chosen()->programme->title, QStringLiteral("<b>晚间剧场</b>"));
    QCOMPARE(window.detailTitle()->text(), QStringLiteral("<b>晚间剧场</b>"));
    QSignalSpy played(rig_->service.get(), &channels::ChannelService::channelPlayed);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(played.size(), 0);
    QVERIFY(window.isVisible());
    // Down keeps the time: a channel without programmes, then one on air for three days.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->cursor().row, 1);
    QTRY_COMPARE(grid->chosenName(), QStringLiteral("乙台, 暂无节目信息"));
    QTest::keyClick(grid, Qt::Key_Down);
    QTRY_VERIFY(grid->chosen()->programme);
    QCOMPARE(grid->chosen()->programme->title, QStringLiteral("三天直播"));
    // Ctrl+Right a day on, Home back to now.
    const qint64 before = grid->cursor().at;
    QTest::keyClick(grid, Qt::Key_Right, Qt::ControlModifier);
    QVERIFY(grid->cursor().at - before >= 23 * 3600 && grid->cursor().at - before <= 25 * 3600);
    QVERIFY(grid->view().start <= grid->cursor().at && grid->cursor().at < grid->view().end());
    QTest::keyClick(grid, Qt::Key_Home);
    QVERIFY(qAbs(grid->cursor().at - grid->now()) < 5);
    // The wheel: Shift along time, plain down the channels (there are too few to move here).
    const qint64 start = grid->view().start;
    QWheelEvent wheel(QPointF(400, 200), grid->mapToGlobal(QPointF(400, 200)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid->viewport(), &wheel);
    QCOMPARE(grid->view().start, start + 1800);
    // A touchpad's halves of a notch make one.
    for (int half = 0; half < 2; ++half) {
        QWheelEvent part(QPointF(400, 200), grid->mapToGlobal(QPointF(400, 200)), {}, QPoint(0, -60), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid->viewport(), &part);
        QCOMPARE(grid->view().start, start + (half == 0 ? 1800 : 3600));
    }
    // Escape closes.
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void TestProgrammeGuide::aDoubleClickPlaysTheCellUnderIt()
{
    app::GuideWindow window(*rig_->service, rig_->app.channelList);
    window.resize(900, 420);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    app::GuideGridView* grid = window.grid();
    grid->openAt(0);   // no channel asked for: the first row
    QTRY_VERIFY(grid->chosen() && grid->chosen()->programme);
    // 丙台's programme of three days, on air, under the pointer.
    const int32_t c = rig_->app.channelList.findItemByName(QStringLiteral("丙台"));
    const QPoint at = grid->cellRect(2, grid->now()).center();
    QVERIFY(!at.isNull());
    QSignalSpy played(rig_->service.get(), &channels::ChannelService::channelPlayed);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(grid->cursor().row, 2);
    QCOMPARE(played.size(), 1);
    QCOMPARE(played.first().first().value<int32_t>(), c);
}

QTEST_MAIN(TestProgrammeGuide)
#include "test_programme_guide.moc"
