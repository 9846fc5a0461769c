// The program's unattended modes, run as a separate process against the demo service.

#include "DemoCatalogue.h"
#include "DemoService.h"
#include "channels/service/GuideParser.h"
#include "support/LoopbackServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An exit code of -1 marks a run with no usable result: not started, timed out or crashed. The
// tests compare with 0, 1 or 2, so such a run fails them.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Blocks this thread for up to 60 seconds without running its event loop, so a server the program
// talks to must be able to answer without that loop.
Run runProgram(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(TV_PROGRAM), arguments);
    if (!process.waitForFinished(60000)) {
        // The second wait lets the killed process end before the QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return {};
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is turned into -1
    // here. Its output is still returned, to help explain the failure.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

// The slots share one demo service and one temporary folder, while each run is a new process.
// Every output file has a name of its own, so no slot can mistake another's result for its own.
class TestUnattendedRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportList();
    void exportSearchResult();
    void exportToADeviceOrNowhere();
    void printGuide();
    void printGuideOfUnknownCode();
    void unreachableServiceIsAnsweredNoAndFails();
    void badArgumentsExitWithTwo();
    void playlistSearchedAndExported();
    void playlistGuidePrinted();
    void playlistScreenshot();
    void exportReadsNoGuide();

private:
    // Joined without a separator, so base_ has to end in a slash. It is empty until initTestCase()
    // has set it.
    QString demoPlaylist() const { return base_ + QStringLiteral("iptv/demo.m3u"); }
    // The one demo server plays both the list service and the guide service.
    QStringList bases() const { return {"--service-base", base_, "--guide-base", base_}; }
    demo::DemoService demo_;
    QString base_;
    QTemporaryDir dir_;
};

void TestUnattendedRun::initTestCase()
{
    // If this fails, Qt Test skips the remaining slots. The address is read only once the service
    // has started.
    QVERIFY(demo_.start(0));
    base_ = QString::fromStdString(demo_.baseUrl());
    QVERIFY(dir_.isValid());
}

void TestUnattendedRun::exportList()
{
    const QString file = dir_.filePath(QStringLiteral("list.xml"));
    const Run run = runProgram(bases() + QStringList{"--export-list", file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(saved.readAll());
    // The expected count is added up from the demo catalogue rather than written here, so the
    // catalogue can grow without changing this test.
    int channels = 0;
    for (const demo::Group& g : demo::catalogue()) {
        QVERIFY2(xml.contains(QStringLiteral("分组名称=\"%1\"").arg(g.name)), qPrintable(g.name));
        channels += int(g.channels.size());
    }
    QCOMPARE(int(xml.count(QStringLiteral("项目类别=\"项目\""))), channels);
    // A plain load leaves the groups closed; exportSearchResult() checks the opposite for a
    // search.
    QVERIFY(!xml.contains(QStringLiteral("已扩展=\"1\"")));
}

void TestUnattendedRun::exportSearchResult()
{
    const QString file = dir_.filePath(QStringLiteral("search.xml"));
    const Run run = runProgram(bases() + QStringList{"--search", "CCTV-5", "--export-list", file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(saved.readAll());
    QCOMPARE(int(xml.count(QStringLiteral("项目类别=\"项目\""))), 2);   // CCTV-5 and CCTV-5+
    QVERIFY(xml.contains(QStringLiteral("已扩展=\"1\"")));
}

void TestUnattendedRun::printGuide()
{
    const Run run = runProgram(bases() + QStringList{"--print-guide", "cctv13"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Only the two ends of the tip are compared, because the programmes between them may differ
    // from run to run.
    QVERIFY2(run.out.startsWith(QStringLiteral("<DIV align=center><b><font color=red>双击播放:CCTV-13 新闻</font></b><br><hr>")),
             qPrintable(run.out));
    QVERIFY(run.out.endsWith(QStringLiteral("</font></DIV>\n")));
}

// A device is written to as it is (never replaced by a file); a target that cannot be written
// fails with the reason.
void TestUnattendedRun::exportToADeviceOrNowhere()
{
    const Run toNull = runProgram(bases() + QStringList{"--export-list", "/dev/null"});
    QVERIFY2(toNull.exitCode == 0, qPrintable(toNull.err));
    // Had the export put a finished file in the target's place, this path would now be a regular
    // file.
    QVERIFY(!QFileInfo(QStringLiteral("/dev/null")).isFile());

    // A regular file stands where the path needs a folder, so the write fails whatever permissions
    // the user running the test has.
    QFile blocker(dir_.filePath(QStringLiteral("a-file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Run nowhere = runProgram(bases() + QStringList{"--export-list", blocker.fileName() + "/list.xml"});
    QCOMPARE(nowhere.exitCode, 1);
    QVERIFY2(nowhere.err.contains(QStringLiteral("cannot write")), qPrintable(nowhere.err));
}

void TestUnattendedRun::printGuideOfUnknownCode()
{
    const Run run = runProgram(bases() + QStringList{"--print-guide", "nosuch"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // A code without a guide is an answer, not a failure: the exit code is 0 and the tip has no
    // name. The expected text is built with the program's own function, plus the newline that
    // printing adds.
    QCOMPARE(run.out, channels::guideTipHtml(QString(), channels::noGuideBody) + u'\n');
}

void TestUnattendedRun::unreachableServiceIsAnsweredNoAndFails()
{
    const QString file = dir_.filePath(QStringLiteral("none.xml"));
    const Run run = runProgram({"--service-base", "http://127.0.0.1:1/", "--export-list", file});
    QCOMPARE(run.exitCode, 1);
    // With nobody there to ask, the question goes to the error output with its answer, and the run
    // ends instead of waiting.
    QVERIFY2(run.err.contains(QStringLiteral("无法连接节目列表所在的服务器！是否重新载入？ (answered No)")), qPrintable(run.err));
    // The list file is written even though the run reports failure with 1.
    QVERIFY(QFile::exists(file));
}

void TestUnattendedRun::badArgumentsExitWithTwo()
{
    const Run run = runProgram({"--service-base", "nowhere"});
    // Wrong arguments give 2, which keeps them apart from a run that started and failed with 1.
    // The message has to name the option at fault.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(QStringLiteral("--service-base")));
}

// The demo's playlist as the channel source: searched here and exported like the service's list.
void TestUnattendedRun::playlistSearchedAndExported()
{
    const QString file = dir_.filePath(QStringLiteral("playlist.xml"));
    const Run run = runProgram({"--playlist", demoPlaylist(), "--search", "卫视", "--export-list", file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(saved.readAll());
    // The demo playlist has two matches for the search; the CCTV check below shows that the other
    // channels were left out.
    QCOMPARE(int(xml.count(QStringLiteral("项目类别=\"项目\""))), 2);
    QVERIFY(xml.contains(QStringLiteral("QQ名称=\"湖南卫视\" QQ号码=\"hunan\" 个性签名=\"卫视频道\"")));
    QVERIFY(xml.contains(QStringLiteral("备注信息=\"%1iptv/live/hunan.m3u8\"").arg(base_)));
    QVERIFY(!xml.contains(QStringLiteral("CCTV")));
}

// The guide the playlist names (gzip, from the demo service) is read before the tip is built.
void TestUnattendedRun::playlistGuidePrinted()
{
    const Run run = runProgram({"--playlist", demoPlaylist(), "--print-guide", "hunan"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Times and titles depend on the hour of the test, so the pattern fixes only their shape: one
    // line on air and one to come, each like "08:00 新闻", with no blank inside the title.
    const QRegularExpression tip(QStringLiteral("^<DIV align=center><b><font color=red>双击播放:湖南卫视</font></b><br><hr>"
                                                "<font color=white>\r\n正在播放：\n\\d\\d:\\d\\d \\S+"
                                                "\r\n\r\n即将播放：\n\\d\\d:\\d\\d \\S+</font></DIV>\n$"));
    QVERIFY2(tip.match(run.out).hasMatch(), qPrintable(run.out));
}

void TestUnattendedRun::playlistScreenshot()
{
    const QString file = dir_.filePath(QStringLiteral("playlist.png"));
    const Run run = runProgram({"--playlist", demoPlaylist(), "--screenshot", file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // A null image means that the file is missing or cannot be decoded; what the picture shows is
    // not compared.
    QVERIFY(!QImage(file).isNull());
}

// Saving the list needs nothing of the guide the playlist names: it is not asked for.
void TestUnattendedRun::exportReadsNoGuide()
{
    tvtest::LoopbackServer server;
    const std::string guide = "/guide.xml";
    server.route(guide, [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<tv></tv>", "text/xml");
    });
    server.start();
    const QString playlist = dir_.filePath(QStringLiteral("guided.m3u"));
    QFile list(playlist);
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Filled in after the server has started, when its address is known. The base ends in a slash,
    // so "%1guide.xml" leads to the route "/guide.xml" that is counted below.
    list.write(QStringLiteral("#EXTM3U url-tvg=\"%1guide.xml\"\n#EXTINF:-1 group-title=\"组\",频道\nhttp://127.0.0.1:9/a.m3u8\n")
                   .arg(server.base())
                   .toUtf8());
    list.close();
    const Run run = runProgram({"--playlist", playlist, "--export-list", dir_.filePath(QStringLiteral("guided.xml"))});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(server.requests(guide), 0);
    // The guide is still read when the run asks for it.
    QCOMPARE(runProgram({"--playlist", playlist, "--print-guide", "x"}).exitCode, 0);
    // This also gives the zero above its meaning: the same playlist does lead to the guide, so the
    // export left it unread by choice. The number of requests is not fixed, only that there was
    // one.
    QVERIFY(server.requests(guide) > 0);
}

// No window is opened in this process, so a core application is enough; QProcess and QImage work
// without a GUI one.
QTEST_GUILESS_MAIN(TestUnattendedRun)
#include "test_unattended_run.moc"
