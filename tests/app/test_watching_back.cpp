// Watching back (回看) in the real window on the offscreen platform, against the demo service in
// process: 节目单 of the demo's channel with an archive marks the programmes that have ended
// within its three days, Enter on one sends the player its playseek address and the words say
// what plays; Space holds it, Shift+← moves it, 返回直播 and a channel key go back to live, and a
// programme beyond the archive is refused in words. A double click plays back too.
#include "AppTestSupport.h"

#include "DemoService.h"
#include "app/startup/Application.h"
#include "app/watching/ChannelSwitcher.h"
#include "app/watching/FullScreen.h"
#include "app/watching/OnScreenInfo.h"
#include "app/watching/ProgrammeListDialog.h"
#include "app/watching/VideoMenu.h"
#include "app/watching/Watching.h"
#include "app/window/MainWindow.h"
#include "channels/ChannelService.h"
#include "channels/playback/PlaybackController.h"
#include "platform/web/BrowserView.h"
#include "platform/windows/PictureLabel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimeZone>
#include <QTreeView>
#include <QtTest>

using app::MainWindow;
using app::ProgrammeListDialog;

namespace {

QString utcDigits(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(QStringLiteral("yyyyMMddHHmmss"));
}

struct Row {
    QModelIndex index;
    QString title;
};

// The programme rows of the list, day by day.
QList<Row> programmeRows(const ProgrammeListDialog& dialog)
{
    QList<Row> rows;
    const QStandardItemModel* model = dialog.model();
    for (int day = 0; day < model->rowCount(); ++day) {
        const QModelIndex dayIndex = model->index(day, 0);
        for (int i = 0; i < model->rowCount(dayIndex); ++i)
            rows.append({model->index(i, 0, dayIndex), model->index(i, 1, dayIndex).data().toString()});
    }
    return rows;
}

} // namespace

class TestWatchingBack : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aProgrammeShownPlaysBackAndGivesWayToLive();
    void theArchiveIsAskedWithTheLinesHeaders();

private:
    demo::DemoService service_;
};

void TestWatchingBack::initTestCase()
{
    QVERIFY(service_.start(0));
}

void TestWatchingBack::aProgrammeShownPlaysBackAndGivesWayToLive()
{
    const QString base = QString::fromStdString(service_.baseUrl());
    channels::AppState state;
    MainWindow w(state);
    app::startUp(w, state, {base, base, base + QStringLiteral("iptv/demo.m3u")});
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    channels::ChannelService& service = w.service();
    QTRY_VERIFY_WITH_TIMEOUT(!service.isLoading() && !service.isGuideLoading(), 30000);
    const int32_t handle = state.channelList.findItemByName(QStringLiteral("CCTV-1 综合"));
    QVERIFY(handle > 0);
    const std::optional<channels::CatchupChannel> archive = service.catchupChannel(handle);
    QVERIFY(archive);
    QVERIFY(!service.catchupChannel(state.channelList.findItemByName(QStringLiteral("湖南卫视"))));

    // 节目单: the programmes that ended within three days say so; the one on air and those to come do not.
    QPointer<ProgrammeListDialog> dialog = ProgrammeListDialog::open(service, handle, QStringLiteral("CCTV-1 综合"), &w);
    QTRY_VERIFY(dialog->model()->rowCount() > 0);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int offered = 0;
    std::optional<channels::CatchupProgramme> latest;
    QModelIndex latestRow;
    for (const Row& row : programmeRows(*dialog)) {
        const std::optional<channels::CatchupProgramme> programme = dialog->catchupAt(row.index);
        QCOMPARE(row.title.endsWith(ProgrammeListDialog::catchupMark), bool(programme));
        if (!programme)
            continue;
        ++offered;
        QVERIFY2(programme->end <= now && programme->start >= now - 3 * 24 * 3600, qPrintable(row.title));
        if (!latest || programme->start > latest->start) {
            latest = programme;
            latestRow = row.index;
        }
    }
    QVERIFY(offered > 10);   // a day back at least, in programmes of under an hour
    QVERIFY(latest);
    dialog->view()->setCurrentIndex(latestRow);
    dialog->view()->scrollTo(latestRow);
    if (const QByteArray folder = qgetenv("TV_SCREENSHOTS"); !folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        dialog->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/programme-list-catchup.png"));
    }

    // Enter plays it back: its own times reach the server beside the live address.
    QTest::keyClick(dialog->view(), Qt::Key_Return);
    const QString expected = base + QStringLiteral("iptv/live/cctv1.m3u8?playseek=") + utcDigits(latest->start)
        + u'-' + utcDigits(latest->end);
    QTRY_COMPARE(w.超文本浏览框2->address(), expected);
    QTRY_VERIFY(!dialog);   // its job done, the list closes
    const auto& playing = service.playback().playing();
    QVERIFY(playing && playing->catchup == latest && playing->handle == handle);
    const QString words = channels::catchupWords(*latest);
    QCOMPARE(service.statusLine().text(), words);
    QTRY_COMPARE(w.标题栏6->text(), words);
    QVERIFY(w.watching().info().channelText().contains(words));
    QTRY_COMPARE_WITH_TIMEOUT(playing->phase, platform::StreamPhase::Playing, 60000);
    QCOMPARE(service.statusLine().text(), words);

    // Space holds it, Shift+← moves it while held, Space lets it go on.
    app::FullScreen& full = w.watching().fullScreen();
    full.enter();
    QTest::keyClick(&w, Qt::Key_Space);
    QVERIFY(playing->paused);
    QCOMPARE(service.statusLine().text(), words + QStringLiteral("（已暂停）"));
    QCOMPARE(w.watching().info().cornerText(), QStringLiteral("已暂停"));
    QTest::keyClick(&w, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(w.watching().info().cornerText(), QStringLiteral("后退 10 秒 · 已暂停"));
    QVERIFY(playing->paused);
    QTest::keyClick(&w, Qt::Key_Space);
    QVERIFY(!playing->paused);
    QCOMPARE(service.statusLine().text(), words);
    if (const QByteArray folder = qgetenv("TV_SCREENSHOTS"); !folder.isEmpty())
        w.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/catchup-playing.png"));
    full.leave();

    // 返回直播 in the video's menu: the channel live again.
    {
        QMenu menu;
        app::addWatchingItems(menu, w.watching());
        QAction* live = nullptr;
        for (QAction* action : menu.actions())
            if (action->text() == QStringLiteral("返回直播"))
                live = action;
        QVERIFY(live);
        live->trigger();
    }
    QTRY_COMPARE(w.超文本浏览框2->address(), archive->liveAddress);
    QVERIFY(playing && !playing->catchup);
    QCOMPARE(service.statusLine().text(), QStringLiteral("正在播放：CCTV-1 综合"));
    {
        QMenu menu;
        app::addWatchingItems(menu, w.watching());
        for (QAction* action : menu.actions())
            QVERIFY(action->text() != QStringLiteral("返回直播"));
    }

    // A double click plays back as Enter does; a channel key then goes on to the next channel, live.
    dialog = ProgrammeListDialog::open(service, handle, QStringLiteral("CCTV-1 综合"), &w);
    QTRY_VERIFY(dialog->model()->rowCount() > 0);
    QModelIndex again;
    for (const Row& row : programmeRows(*dialog))
        if (dialog->catchupAt(row.index) == latest)
            again = row.index;
    QVERIFY(again.isValid());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->view()->scrollTo(again);
    QTRY_VERIFY(!dialog->view()->visualRect(again.siblingAtColumn(1)).isEmpty());
    const QPoint onRow = dialog->view()->visualRect(again.siblingAtColumn(1)).center();
    // As the window system sends one: a click, then the second press as a double click.
    QTest::mouseClick(dialog->view()->viewport(), Qt::LeftButton, {}, onRow);
    QTest::mouseDClick(dialog->view()->viewport(), Qt::LeftButton, {}, onRow);
    QTRY_COMPARE(w.超文本浏览框2->address(), expected);
    QVERIFY(playing && playing->catchup == latest);
    w.watching().switcher().step(1);
    QTRY_VERIFY(playing && !playing->catchup && playing->handle != handle);

    // Beyond the archive's days: refused, in words, and what plays goes on.
    const QString before = w.超文本浏览框2->address();
    const channels::CatchupProgramme old{now - 5 * 24 * 3600, now - 5 * 24 * 3600 + 1800, QStringLiteral("旧节目")};
    QVERIFY(!service.playCatchup(handle, old));
    QCOMPARE(service.statusLine().text(), QStringLiteral("无法回看：旧节目（节目已超出可以回看的天数）"));
    QCOMPARE(w.超文本浏览框2->address(), before);
}

// The demo's gated stream answers 403 to a request without its User-Agent and Referer: its
// archive plays only when the relay asks for it with the line's headers, as for the live stream.
void TestWatchingBack::theArchiveIsAskedWithTheLinesHeaders()
{
    const QString base = QString::fromStdString(service_.baseUrl());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gated.m3u"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n#EXTINF:-1 catchup=\"append\" catchup-source=\"?playseek={utc:YmdHMS}-{utcend:YmdHMS}\""
               " group-title=\"测试\",需请求头\n#EXTVLCOPT:http-user-agent=ChengyuDemo/1.0\n"
               "#EXTVLCOPT:http-referrer=http://demo.invalid/\n");
    file.write((base + QStringLiteral("iptv/gated/zhejiang.m3u8\n")).toUtf8());
    file.close();

    channels::AppState state;
    MainWindow w(state);
    app::startUp(w, state, {base, base, path});
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    channels::ChannelService& service = w.service();
    QTRY_VERIFY_WITH_TIMEOUT(!service.isLoading(), 30000);
    const int32_t handle = state.channelList.findItemByName(QStringLiteral("需请求头"));
    QVERIFY(handle > 0);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const channels::CatchupProgramme programme{now - 2 * 3600, now - 3600, QStringLiteral("浙江新闻联播")};
    QVERIFY(service.playCatchup(handle, programme));
    QVERIFY(w.超文本浏览框2->address().contains(QStringLiteral("gated/zhejiang.m3u8?playseek=")));
    const auto& playing = service.playback().playing();
    QTRY_VERIFY_WITH_TIMEOUT(playing->phase == platform::StreamPhase::Playing
                                 || playing->phase == platform::StreamPhase::Failed,
                             60000);
    QCOMPARE(service.statusLine().text(), channels::catchupWords(programme));
    QCOMPARE(playing->phase, platform::StreamPhase::Playing);
    QVERIFY(playing->catchup == programme);
}

TV_APP_TEST_MAIN(TestWatchingBack)
#include "test_watching_back.moc"
