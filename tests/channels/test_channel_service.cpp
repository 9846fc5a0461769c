// The channel service driving real widgets and a real list control against services on
// loopback: the demo service, and a small server for the answers the demo never gives.

#include "support/ChannelRig.h"
#include "support/LoopbackServer.h"
#include "support/MessageAnswerer.h"
#include "support/Waiting.h"
#include "support/WebEngineMain.h"

#include "DemoCatalogue.h"
#include "DemoService.h"
#include "channels/ChannelService.h"
#include "channels/service/GuideParser.h"
#include "channels/ServiceTexts.h"

#include <QElapsedTimer>
#include <QStyleHints>
#include <QtTest>

#include <algorithm>

using namespace std::chrono_literals;
using channels::ChannelService;
namespace texts = channels::texts;
using platform::MessageAnswer;
using platform::MessageRequest;
using tvtest::Answerer;
using tvtest::gbk;

namespace {

constexpr int loadTimeoutMs = 20000;
// The controls with their player and banner browsers, and room for a slow loopback answer.
struct Rig : tvtest::ChannelRig {
    explicit Rig(const QString& serviceBase) : ChannelRig(serviceBase, {.stall = 3000ms, .browsers = true}) {}
};

// Answers the service's odd cases, each under its own path prefix.
void addOddRoutes(tvtest::LoopbackServer& server)
{
    const char* html = "text/html; charset=GBK";
    auto send = [html](const QString& text) {
        const QByteArray body = gbk(text);
        return [body, html](const httplib::Request&, httplib::Response& r) {
            r.set_content(body.constData(), size_t(body.size()), html);
        };
    };
    server.route("/empty/tv/qqlb.html", [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
    server.route("/channels-only/tv/qqlb.html", send(QStringLiteral("甲★p1★c1★x\r\n乙★p2★c2★x\r\n")));
    server.route("/last-group-none/tv/qqlb.html",
                 send(QStringLiteral("新闻★★★首页\r\n甲★p1★c1★x\r\n无★★★首页\r\n乙★p2★c2★x\r\n")));
    server.route("/small/tv/qqlb.html", send(QStringLiteral("测试★★★首页\r\n无路径★★c9★x\r\n无代码★tv/x.html★★x\r\n"
                                                           "有代码★tv/y.html★slow★x\r\n快★tv/z.html★fast★x\r\n")));
    server.route("/small/tv/qqtvso.asp", send(QStringLiteral("结果★★★首页\r\n甲★p1★c1★x\r\n")));
    // The guide of the channel coded "slow" is held back until the test lets it go.
    server.route("/small/ext/q_tv.jsp", [&server](const httplib::Request& req, httplib::Response& r) {
        const bool slow = req.target.find("c=slow") != std::string::npos;
        if (slow)
            server.hold();
        const QString programme = slow ? QStringLiteral("慢节目") : QStringLiteral("快节目");
        const QByteArray body = gbk(QStringLiteral("\r\n<script>document.write('<br>\n23:59 ") + programme
                                    + QStringLiteral("');</script>"));
        r.set_content(body.constData(), size_t(body.size()), "application/javascript; charset=GBK");
    });
    server.route("/no-search/tv/qqtvso.asp", [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
    server.route("/no-search/tv/qqlb.html", send(QStringLiteral("全部★★★首页\r\n甲★p1★c1★x\r\n")));
    // A base address that holds an escape of its own, and a channel whose page path is
    // Chinese: every request keeps the escape and carries the path as GBK bytes.
    server.route("/with space/tv/qqlb.html", send(QStringLiteral("频道★★★首页\r\n频道 1★tv/频道 1.html★c1★x\r\n")));
    server.route("/with space/tv/.*", [html](const httplib::Request&, httplib::Response& r) {
        r.set_content("<html></html>", html);
    });
    server.silent("/hang/tv/qqlb.html");
}

int demoChannelCount()
{
    int n = 0;
    for (const demo::Group& g : demo::catalogue())
        n += int(g.channels.size());
    return n;
}

} // namespace

class TestChannelService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void startUpLoadFillsCollapsedGroups();
    void reloadReplacesTheList();
    void searchExpandsItsGroupsAndAPlainLoadCollapsesThem();
    void keywordReachesTheServiceAsTyped();
    void searchBoxHint();
    void searchWithoutKeywordAsksForOne_data();
    void searchWithoutKeywordAsksForOne();
    void retryPromptWhenNoGroupWasRead_data();
    void retryPromptWhenNoGroupWasRead();
    void yesStartsAPlainLoadAfterThisOneEnds();
    void searchThatFindsNothingThenTheWholeListAgain();
    void playback();
    void playerPathsTravelAsGbk();
    void guideTipWithoutCodeMakesNoRequest();
    void guideTipFromTheGuideService();
    void aLaterClicksTipIsNotCoveredByAnEarlierOne();
    void aDoubleClickPlaysAndClosesTheTip();
    void shutdownCancelsAHangingDownload();
    void programmesReachOnlyAnAskerStillThere();

private:
    demo::DemoService demo_;
    tvtest::LoopbackServer odd_;   // the answers the demo never gives
    QString demoBase_;
};

void TestChannelService::initTestCase()
{
    QVERIFY(demo_.start(0));
    demoBase_ = QString::fromStdString(demo_.baseUrl());
    addOddRoutes(odd_);
    odd_.start();
}

void TestChannelService::cleanupTestCase()
{
    odd_.stop();
    demo_.stop();
}

void TestChannelService::startUpLoadFillsCollapsedGroups()
{
    Rig rig(demoBase_);
    QSignalSpy finished(rig.service.get(), &ChannelService::listLoadFinished);
    rig.service->startListLoad();
    QCOMPARE(rig.status->text(), texts::loadingList);
    QCOMPARE(rig.searchButton->property("tag").toString(), texts::no);
    QVERIFY(rig.service->isLoading());
    QVERIFY(finished.wait(loadTimeoutMs));

    QCOMPARE(rig.enabledWatch.changes, (QList<bool>{false, true}));
    QVERIFY(rig.listButton->isEnabled() && rig.searchButton->isEnabled() && rig.host->isEnabled());
    QCOMPARE(rig.status->text(), texts::listLoaded);
    QVERIFY(!rig.service->isLoading());
    QVERIFY(rig.service->lastLoadHadGroups());
    QCOMPARE(rig.banner->address(), demoBase_ + texts::bannerPath);

    // Collapsed: one row per group.
    const QList<demo::Group>& groups = demo::catalogue();
    QCOMPARE(rig.rowCount(), int(groups.size()));
    QCOMPARE(rig.channelNames().size(), demoChannelCount());
    QCOMPARE(rig.host->property("tag").toString(), groups.last().name);

    grouplist::ItemInfo info;
    const grouplist::ItemHandle cctv5 = rig.app.channelList.findItemByNumber(QStringLiteral("cctv5"));
    QVERIFY(rig.app.channelList.getItemInfo(cctv5, info));
    QCOMPARE(info.name, QStringLiteral("CCTV-5 体育"));
    QCOMPARE(info.remark, QStringLiteral("tv/play/cctv5.html"));
    QCOMPARE(info.signature, QStringLiteral("央视频道"));
    QVERIFY(info.online);
    // The avatar is not handed back by getItemInfo; its picture's size is in the document.
    const platform::XmlElement element = rig.app.channelList.document()->element(QStringLiteral("Item%1").arg(cctv5));
    QCOMPARE(element.attributeNumber("头像宽度"), 40.0);
    QCOMPARE(element.attributeNumber("头像高度"), 40.0);
    for (const QString& channel : rig.channelNames()) {
        const QString group = channel.section(u'/', 0, 0);
        const grouplist::ItemHandle h = rig.app.channelList.findItemByName(channel.section(u'/', 1));
        QVERIFY(rig.app.channelList.getItemInfo(h, info));
        QCOMPARE(info.signature, group);
    }
}

void TestChannelService::reloadReplacesTheList()
{
    Rig rig(demoBase_);
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    const QStringList first = rig.channelNames();
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    QCOMPARE(rig.channelNames(), first);
    QCOMPARE(rig.rowCount(), int(demo::catalogue().size()));
    QCOMPARE(rig.enabledWatch.changes, (QList<bool>{false, true, false, true}));
}

void TestChannelService::searchExpandsItsGroupsAndAPlainLoadCollapsesThem()
{
    Rig rig(demoBase_);
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));

    const QString keyword = QStringLiteral("卫视");
    QStringList expected;
    for (const demo::Group& g : demo::catalogue()) {
        for (const demo::Channel& c : g.channels) {
            if (c.name.contains(keyword))
                expected << g.name + u'/' + c.name;
        }
    }
    QVERIFY(expected.size() > 2);

    rig.searchBox->setText(keyword);
    QSignalSpy finished(rig.service.get(), &ChannelService::listLoadFinished);
    rig.service->startSearch();
    QCOMPARE(rig.status->text(), texts::searching(keyword));
    QCOMPARE(rig.searchButton->property("tag").toString(), texts::yes);
    QVERIFY(finished.wait(loadTimeoutMs));

    QCOMPARE(rig.channelNames(), expected);
    const int groupsFound = rig.app.channelList.document()->root().childCount();
    QCOMPARE(groupsFound, 2);
    QCOMPARE(rig.rowCount(), groupsFound + int(expected.size()));   // every group expanded
    QCOMPARE(rig.status->text(), texts::listLoaded);
    QVERIFY(rig.searchButton->isEnabled());
    QCOMPARE(rig.searchBox->text(), keyword);

    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    QCOMPARE(rig.rowCount(), int(demo::catalogue().size()));
    QCOMPARE(rig.channelNames().size(), demoChannelCount());
}

void TestChannelService::keywordReachesTheServiceAsTyped()
{
    Rig rig(odd_.base("small"));
    const QString keyword = QStringLiteral(" 湖南 & 卫视#1%20+ ");
    rig.searchBox->setText(keyword);
    QVERIFY(rig.load([&] { rig.service->startSearch(); }));

    const std::vector<std::string> targets = odd_.targets("/small/tv/qqtvso.asp");
    QVERIFY(!targets.empty());
    const std::string target = targets.back();
    const std::string prefix = "/small/tv/qqtvso.asp?keyword=";
    QCOMPARE(QByteArray::fromStdString(target.substr(0, prefix.size())), QByteArray::fromStdString(prefix));
    const QByteArray sent = QByteArray::fromStdString(target.substr(prefix.size()));
    QVERIFY2(sent.contains(" & ") == false && sent.contains("%20&%20"), sent.constData());   // "&" as typed
    QCOMPARE(QByteArray::fromPercentEncoding(sent), gbk(keyword));

    // Only spaces are a keyword too.
    rig.searchBox->setText(QStringLiteral("  "));
    QVERIFY(rig.load([&] { rig.service->startSearch(); }));
    QCOMPARE(QByteArray::fromStdString(odd_.targets("/small/tv/qqtvso.asp").back().substr(prefix.size())), QByteArray("%20%20"));
}

void TestChannelService::searchBoxHint()
{
    Rig rig(demoBase_);
    QLineEdit* box = rig.searchBox;
    QCOMPARE(box->text(), texts::searchHint);

    rig.service->searchBoxFocusIn();
    QCOMPARE(box->text(), QString());
    rig.service->searchBoxFocusOut();
    QCOMPARE(box->text(), texts::searchHint);

    box->setText(QStringLiteral("湖南"));
    rig.service->searchBoxFocusOut();
    QCOMPARE(box->text(), QStringLiteral("湖南"));
    rig.service->searchBoxFocusIn();   // clicking into the box again clears the keyword
    QCOMPARE(box->text(), QString());
}

void TestChannelService::searchWithoutKeywordAsksForOne_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("hint text") << texts::searchHint;
    QTest::newRow("empty") << QString();
}

void TestChannelService::searchWithoutKeywordAsksForOne()
{
    QFETCH(QString, content);
    Rig rig(odd_.base("small"));
    Answerer answerer;
    rig.status->setText(QStringLiteral("before"));
    rig.searchBox->setText(content);
    const size_t searchesBefore = odd_.targets("/small/tv/qqtvso.asp").size();

    rig.service->startSearch();

    QCOMPARE(answerer.asked.size(), 1);
    const MessageRequest& asked = answerer.asked.first();
    QCOMPARE(asked.text, texts::emptyKeywordText);
    QCOMPARE(asked.title, texts::emptyKeywordTitle);
    QCOMPARE(asked.buttons, platform::MessageButtons::Ok);
    QCOMPARE(asked.icon, platform::MessageIcon::None);
    QVERIFY(!rig.service->isLoading());
    QCOMPARE(rig.status->text(), QStringLiteral("before"));
    QCOMPARE(rig.searchButton->property("tag").toString(), texts::no);
    // A load started now sends its request after any the list worker had to send before it
    // (one worker at a time, each joined before the next): once it has finished, a search
    // that slipped past the prompt would have reached the server.
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    QCOMPARE(odd_.targets("/small/tv/qqtvso.asp").size(), searchesBefore);
}

void TestChannelService::retryPromptWhenNoGroupWasRead_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("title");   // the prompt says what happened
    QTest::newRow("empty body") << odd_.base("empty") << 0 << QStringLiteral("节目列表中没有频道！");
    QTest::newRow("404") << odd_.base("missing") << 0 << QStringLiteral("找不到节目列表！");
    QTest::newRow("refused connection") << QStringLiteral("http://127.0.0.1:1/") << 0
                                        << QStringLiteral("无法连接节目列表所在的服务器！");
    QTest::newRow("channel lines only") << odd_.base("channels-only") << 0 << QStringLiteral("节目列表中没有频道！");
    QTest::newRow("last group named 无") << odd_.base("last-group-none") << 2 << texts::retryTitle;
}

void TestChannelService::retryPromptWhenNoGroupWasRead()
{
    QFETCH(QString, base);
    QFETCH(int, rows);
    QFETCH(QString, title);
    Rig rig(base);
    Answerer answerer;   // No
    QSignalSpy finished(rig.service.get(), &ChannelService::listLoadFinished);
    rig.service->startListLoad();
    QVERIFY(finished.wait(loadTimeoutMs));

    QCOMPARE(answerer.asked.size(), 1);
    const MessageRequest& asked = answerer.asked.first();
    QCOMPARE(asked.title, title);
    QCOMPARE(asked.text, title + QStringLiteral("是否重新载入？"));
    QCOMPARE(asked.buttons, platform::MessageButtons::YesNo);
    QCOMPARE(asked.icon, platform::MessageIcon::Question);
    QCOMPARE(asked.defaultAnswer, MessageAnswer::No);

    QVERIFY(!rig.service->lastLoadHadGroups());
    QCOMPARE(rig.status->text(), title);   // the reason stays: nothing claims the list loaded
    QVERIFY(rig.listButton->isEnabled() && rig.searchButton->isEnabled() && rig.host->isEnabled());
    QCOMPARE(rig.rowCount(), rows);
    // No starts nothing: a new load would have started as this one's end was announced.
    QVERIFY(!rig.service->isLoading());
    QCOMPARE(finished.size(), 1);
}

void TestChannelService::yesStartsAPlainLoadAfterThisOneEnds()
{
    Rig rig(odd_.base("no-search"));
    Answerer answerer({MessageAnswer::Yes});
    rig.searchBox->setText(QStringLiteral("无此频道"));
    const int listRequestsBefore = odd_.requests("/no-search/tv/qqlb.html");
    QSignalSpy finished(rig.service.get(), &ChannelService::listLoadFinished);

    rig.service->startSearch();
    QVERIFY(finished.wait(loadTimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, loadTimeoutMs);

    // The search found nothing, Yes asked for the full list, which has a group: no second
    // question, and the second load's disabling came after the first one's enabling.
    QCOMPARE(answerer.asked.size(), 1);
    QCOMPARE(odd_.requests("/no-search/tv/qqlb.html") - listRequestsBefore, 1);
    QCOMPARE(rig.searchButton->property("tag").toString(), texts::no);
    QCOMPARE(rig.enabledWatch.changes, (QList<bool>{false, true, false, true}));
    QCOMPARE(rig.channelNames(), QStringList{QStringLiteral("全部/甲")});
    QVERIFY(rig.service->lastLoadHadGroups());
}

// The service's answer without a group line brings its prompt; the line says nothing matched,
// and an emptied box gives the whole list back without asking the service again.
void TestChannelService::searchThatFindsNothingThenTheWholeListAgain()
{
    Rig rig(odd_.base("no-search"));
    Answerer answerer;
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    const QStringList whole = rig.channelNames();
    const int requests = odd_.requests();

    rig.searchBox->setText(QStringLiteral("没有"));
    QVERIFY(rig.load([&] { rig.service->startSearch(); }));
    QCOMPARE(answerer.asked.size(), 1);
    QCOMPARE(answerer.asked.first().title, texts::retryTitle);
    QCOMPARE(rig.status->text(), texts::noMatch(QStringLiteral("没有")));
    QCOMPARE(rig.rowCount(), 0);

    // The window hands the box's every change to the service; the rig has no window.
    QVERIFY(rig.load([&] {
        rig.searchBox->clear();
        rig.service->filterAsTyped(rig.searchBox->text());
    }));
    QCOMPARE(rig.channelNames(), whole);
    QCOMPARE(rig.status->text(), texts::listLoaded);
    QCOMPARE(odd_.requests(), requests + 1);   // the search's own, nothing after it
    QCOMPARE(answerer.asked.size(), 1);
}

void TestChannelService::playback()
{
    Rig rig(odd_.base("small"));
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    channels::AppState& app = rig.app;

    rig.service->playChannel(app.channelList.findItemByName(QStringLiteral("无代码")), 5, 5);
    QCOMPARE(rig.player->address(), odd_.base("small") + QStringLiteral("tv/x.html"));
    QCOMPARE(rig.status->text(), QStringLiteral("正在播放：无代码"));

    // An empty player path sends the player to the service's base address itself.
    rig.service->playChannel(app.channelList.findItemByName(QStringLiteral("无路径")), 0, 0);
    QCOMPARE(rig.player->address(), odd_.base("small"));
    QCOMPARE(rig.status->text(), QStringLiteral("正在播放：无路径"));

    // The current item record is the guide's, not playback's; a handle that names nothing
    // plays nothing.
    app.currentItem.name = QStringLiteral("unchanged");
    rig.service->playChannel(app.channelList.findItemByName(QStringLiteral("快")), 0, 0);
    QCOMPARE(app.currentItem.name, QStringLiteral("unchanged"));
    rig.service->playChannel(-5, 0, 0);
    QCOMPARE(rig.player->address(), odd_.base("small") + QStringLiteral("tv/z.html"));
    QCOMPARE(rig.status->text(), QStringLiteral("正在播放：快"));
}

void TestChannelService::playerPathsTravelAsGbk()
{
    const QString base = odd_.base("with%20space");
    Rig rig(base);
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    QCOMPARE(odd_.targets("/with%20space/").front(), std::string("/with%20space/tv/qqlb.html"));

    rig.service->playChannel(rig.app.channelList.findItemByName(QStringLiteral("频道 1")), 0, 0);
    // 频道 in GBK is C6 B5 B5 C0; the escape of the base address is sent as it was given.
    const std::string page = "/with%20space/tv/%C6%B5%B5%C0%201.html";
    // The engine starts with the first page: slow on a busy machine.
    auto asked = [&] {
        const auto targets = odd_.targets("/with%20space/");
        return std::find(targets.begin(), targets.end(), page) != targets.end();
    };
    QTRY_VERIFY_WITH_TIMEOUT(asked(), 60000);
    QCOMPARE(rig.status->text(), QStringLiteral("正在播放：频道 1"));
}

void TestChannelService::guideTipWithoutCodeMakesNoRequest()
{
    Rig rig(odd_.base("small"));
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    const int before = odd_.requests("/small/ext/q_tv.jsp");
    QSignalSpy shown(rig.service.get(), &ChannelService::guideTipShown);

    rig.service->showGuideTip(rig.app.channelList.findItemByName(QStringLiteral("无代码")), 0, 0);
    QVERIFY(shown.wait(5000));

    const QString html = channels::guideTipHtml(QStringLiteral("无代码"), channels::noGuideBody);
    QCOMPARE(shown.first().first().toString(), html);
    QCOMPARE(rig.tip->html(), html);
    QCOMPARE(rig.app.currentItem.name, QStringLiteral("无代码"));
    QCOMPARE(odd_.requests("/small/ext/q_tv.jsp"), before);
}

void TestChannelService::guideTipFromTheGuideService()
{
    Rig rig(demoBase_);
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    QSignalSpy shown(rig.service.get(), &ChannelService::guideTipShown);

    rig.service->showGuideTip(rig.app.channelList.findItemByNumber(QStringLiteral("cctv13")), 0, 0);
    QVERIFY(shown.wait(5000));
    const QString html = shown.first().first().toString();
    QVERIFY2(html.startsWith(QStringLiteral("<DIV align=center><b><font color=red>双击播放:CCTV-13 新闻</font>")),
             qPrintable(html));
    QVERIFY(!html.contains(channels::noGuideBody));
    QCOMPARE(rig.tip->html(), html);
    QCOMPARE(rig.tip->anchor(), QCursor::pos());

    // A code the guide does not know.
    rig.service->showGuideTip(rig.app.channelList.findItemByNumber(QStringLiteral("hk_jade")), 0, 0);
    QVERIFY(shown.wait(5000));
    QCOMPARE(shown.last().first().toString(), channels::guideTipHtml(QStringLiteral("翡翠台"), channels::noGuideBody));
}

void TestChannelService::aLaterClicksTipIsNotCoveredByAnEarlierOne()
{
    Rig rig(odd_.base("small"));
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    QSignalSpy shown(rig.service.get(), &ChannelService::guideTipShown);
    QSignalSpy dropped(rig.service.get(), &ChannelService::guideTipDropped);
    const int heldBefore = odd_.held();

    rig.service->showGuideTip(rig.app.channelList.findItemByName(QStringLiteral("有代码")), 0, 0);   // held back
    QTRY_COMPARE(odd_.held(), heldBefore + 1);
    rig.service->showGuideTip(rig.app.channelList.findItemByName(QStringLiteral("快")), 0, 0);
    QVERIFY(shown.wait(5000));
    QVERIFY(rig.tip->html().contains(QStringLiteral("双击播放:快")));

    // The earlier click's answer comes now, after the later click's tip: it is dropped.
    odd_.release();
    QVERIFY(dropped.wait(5000));
    QCOMPARE(shown.size(), 1);
    QVERIFY(rig.tip->html().contains(QStringLiteral("双击播放:快")));
}

// A double click as the mouse makes it (press, release, press, double click, release): the
// channel plays and its tip goes. The first click's tip may show, the release that ends the
// double click asks for no tip of its own, and a guide that answers later shows none.
void TestChannelService::aDoubleClickPlaysAndClosesTheTip()
{
    tvtest::ChannelRig rig(odd_.base("small"));
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    grouplist::Hooks hooks;   // as the window sets them
    hooks.itemClick = [&rig](int32_t h, int32_t x, int32_t y) { rig.service->showGuideTip(h, x, y); };
    hooks.itemDoubleClick = [&rig](int32_t h, int32_t x, int32_t y) { rig.service->playChannel(h, x, y); };
    rig.app.channelList.setHooks(hooks);
    rig.app.channelList.expandAllGroups();
    rig.window.resize(400, 600);
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    platform::ListBox* list = rig.app.channelList.listWindow();
    QWidget* client = list->client();
    const auto pointOf = [&](const QString& name) {
        const grouplist::ItemHandle h = rig.app.channelList.findItemByName(name);
        for (int row = 0; row < list->count(); ++row)
            if (list->itemData(row) == h)
                return list->itemRect(row).topLeft() + QPoint(40, 8);
        return QPoint(-1, -1);
    };
    const auto doubleClick = [&](QPoint at) {
        QTest::mousePress(client, Qt::LeftButton, {}, at);
        QTest::mouseRelease(client, Qt::LeftButton, {}, at);
        QTest::mouseDClick(client, Qt::LeftButton, {}, at);
        QTest::mouseRelease(client, Qt::LeftButton, {}, at);
    };
    QSignalSpy shown(rig.service.get(), &ChannelService::guideTipShown);
    QSignalSpy dropped(rig.service.get(), &ChannelService::guideTipDropped);
    QSignalSpy played(rig.service.get(), &ChannelService::channelPlayed);

    // A guide that answers at once: its tip shows, and the double click closes it.
    const int guidesBefore = odd_.requests("/small/ext/q_tv.jsp");
    QTest::mouseClick(client, Qt::LeftButton, {}, pointOf(QStringLiteral("快")));
    QVERIFY(shown.wait(5000));
    QVERIFY(rig.tip->isVisible());
    doubleClick(pointOf(QStringLiteral("快")));
    QCOMPARE(played.size(), 1);
    QCOMPARE(rig.status->text(), QStringLiteral("正在播放：快"));
    QVERIFY(!rig.tip->isVisible());
    // The double click's first click asked once; its last release did not.
    QTRY_COMPARE(shown.size() + dropped.size(), 2);
    QCOMPARE(odd_.requests("/small/ext/q_tv.jsp"), guidesBefore + 2);
    QVERIFY(!rig.tip->isVisible());

    // A guide held back until after the double click: its answer opens nothing.
    const int heldBefore = odd_.held();
    doubleClick(pointOf(QStringLiteral("有代码")));
    QCOMPARE(played.size(), 2);
    QCOMPARE(rig.status->text(), QStringLiteral("正在播放：有代码"));
    QTRY_COMPARE(odd_.held(), heldBefore + 1);
    odd_.release();
    QTRY_COMPARE(dropped.size(), 2);
    QCOMPARE(shown.size(), 1);
    QVERIFY(!rig.tip->isVisible());

    // A click of its own after that shows its tip again.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(client, Qt::LeftButton, {}, pointOf(QStringLiteral("快")));
    QVERIFY(shown.wait(5000));
    QVERIFY(rig.tip->isVisible());
}

void TestChannelService::shutdownCancelsAHangingDownload()
{
    Rig rig(odd_.base("hang"));
    rig.service->startListLoad();
    QTRY_VERIFY(!rig.host->isEnabled());   // the worker is in its download
    QElapsedTimer timer;
    timer.start();
    rig.service->shutdown();
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));

    // Nothing more happens to the controls: the worker has ended, and what it left queued for
    // the UI thread acts on nothing. Nor does anything new start.
    tvtest::runPendingEvents();
    QVERIFY(!rig.host->isEnabled());
    rig.service->startListLoad();
    QVERIFY(!rig.service->isLoading());
    QCOMPARE(rig.status->text(), texts::loadingList);
}

// The information over the video asks for a channel's programmes and may close before the guide
// page comes: the answer then reaches no one, and an asker still there gets its own.
void TestChannelService::programmesReachOnlyAnAskerStillThere()
{
    Rig rig(odd_.base("small"));
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    const int heldBefore = odd_.held();
    int goneAnswered = 0;
    auto* gone = new QObject;
    rig.service->requestProgrammes(rig.app.channelList.findItemByName(QStringLiteral("有代码")), gone,
                                   [&](const ChannelService::Programmes&) { ++goneAnswered; });
    QTRY_COMPARE(odd_.held(), heldBefore + 1);
    delete gone;
    odd_.release();

    QObject asker;
    std::optional<ChannelService::Programmes> answer;
    rig.service->requestProgrammes(rig.app.channelList.findItemByName(QStringLiteral("快")), &asker,
                                   [&](const ChannelService::Programmes& found) { answer = found; });
    QTRY_VERIFY(answer);
    QTRY_COMPARE(odd_.held(), heldBefore);
    QTest::qWait(300);   // the held answer's download ends and its answer is handed over
    tvtest::runPendingEvents();
    QCOMPARE(goneAnswered, 0);
    QCOMPARE(answer->programmes.size(), size_t(1));
    QCOMPARE(answer->programmes.front().title, QStringLiteral("快节目"));
}

TV_WEB_TEST_MAIN(TestChannelService)

#include "test_channel_service.moc"
