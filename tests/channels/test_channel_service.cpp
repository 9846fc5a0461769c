// The channel service driving real widgets and a real list control against services on
// loopback: the demo service, and a small server for the answers the demo never gives.

#include "DemoCatalogue.h"
#include "DemoService.h"
#include "channels/ChannelService.h"
#include "channels/GuideParser.h"
#include "channels/ServiceTexts.h"
#include "grouplist/GroupListBox.h"
#include "platform/BalloonTip.h"
#include "platform/web/BrowserView.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"

#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

#include <condition_variable>
#include <mutex>
#include <thread>

using channels::ChannelService;
namespace texts = channels::texts;
using platform::MessageAnswer;
using platform::MessageRequest;

namespace {

constexpr int loadTimeoutMs = 20000;

QByteArray gbk(const QString& text)
{
    return platform::encodeGbk(text);
}

// Answers the service's odd cases, each under its own path prefix, and remembers what it was
// asked.
class OddServer {
public:
    OddServer()
    {
        const char* html = "text/html; charset=GBK";
        server_.Get("/empty/tv/qqlb.html", [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
        server_.Get("/channels-only/tv/qqlb.html", [html](const httplib::Request&, httplib::Response& r) {
            const QByteArray body = gbk(QStringLiteral("甲★p1★c1★x\r\n乙★p2★c2★x\r\n"));
            r.set_content(body.constData(), size_t(body.size()), html);
        });
        server_.Get("/last-group-none/tv/qqlb.html", [html](const httplib::Request&, httplib::Response& r) {
            const QByteArray body = gbk(QStringLiteral("新闻★★★首页\r\n甲★p1★c1★x\r\n无★★★首页\r\n乙★p2★c2★x\r\n"));
            r.set_content(body.constData(), size_t(body.size()), html);
        });
        server_.Get("/small/tv/qqlb.html", [this, html](const httplib::Request&, httplib::Response& r) {
            ++listRequests_;
            const QByteArray body = gbk(QStringLiteral("测试★★★首页\r\n无路径★★c9★x\r\n无代码★tv/x.html★★x\r\n"
                                                       "有代码★tv/y.html★slow★x\r\n快★tv/z.html★fast★x\r\n"));
            r.set_content(body.constData(), size_t(body.size()), html);
        });
        server_.Get("/small/tv/qqtvso.asp", [this, html](const httplib::Request& req, httplib::Response& r) {
            {
                std::lock_guard lock(mutex_);
                searchTargets_.push_back(req.target);
            }
            const QByteArray body = gbk(QStringLiteral("结果★★★首页\r\n甲★p1★c1★x\r\n"));
            r.set_content(body.constData(), size_t(body.size()), html);
        });
        server_.Get("/small/ext/q_tv.jsp", [this](const httplib::Request& req, httplib::Response& r) {
            ++guideRequests_;
            const bool slow = req.target.find("c=slow") != std::string::npos;
            if (slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            const QString programme = slow ? QStringLiteral("慢节目") : QStringLiteral("快节目");
            const QByteArray body = gbk(QStringLiteral("\r\n<script>document.write('<br>\n23:59 ") + programme
                                        + QStringLiteral("');</script>"));
            r.set_content(body.constData(), size_t(body.size()), "application/javascript; charset=GBK");
        });
        server_.Get("/no-search/tv/qqtvso.asp", [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
        server_.Get("/no-search/tv/qqlb.html", [this, html](const httplib::Request&, httplib::Response& r) {
            ++listRequests_;
            const QByteArray body = gbk(QStringLiteral("全部★★★首页\r\n甲★p1★c1★x\r\n"));
            r.set_content(body.constData(), size_t(body.size()), html);
        });
        // A base address that holds an escape of its own, and a channel whose page path is
        // Chinese: every request keeps the escape and carries the path as GBK bytes.
        server_.Get("/with space/tv/qqlb.html", [this, html](const httplib::Request& req, httplib::Response& r) {
            remember(req.target);
            const QByteArray body = gbk(QStringLiteral("频道★★★首页\r\n频道 1★tv/频道 1.html★c1★x\r\n"));
            r.set_content(body.constData(), size_t(body.size()), html);
        });
        server_.Get("/with space/tv/.*", [this, html](const httplib::Request& req, httplib::Response& r) {
            remember(req.target);
            r.set_content("<html></html>", html);
        });
        server_.Get("/hang/tv/qqlb.html", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return release_; });
            r.status = 200;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~OddServer()
    {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }

    QString base(const char* prefix) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2/").arg(port_).arg(QLatin1String(prefix));
    }
    std::vector<std::string> searchTargets()
    {
        std::lock_guard lock(mutex_);
        return searchTargets_;
    }
    std::vector<std::string> targets()
    {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    std::atomic<int> listRequests_{0};
    std::atomic<int> guideRequests_{0};

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::vector<std::string> searchTargets_;
    std::vector<std::string> targets_;

    void remember(const std::string& target)
    {
        std::lock_guard lock(mutex_);
        targets_.push_back(target);
    }
};

// The main window's controls that the service drives, a real list control in its host, and
// the service itself.
struct Rig {
    explicit Rig(const QString& serviceBase, const QString& guideBase = QString())
    {
        status = new QLabel(&window);
        listButton = new QPushButton(&window);
        searchButton = new QPushButton(&window);
        searchButton->setProperty("tag", texts::no);
        host = new QWidget(&window);
        host->setGeometry(0, 0, 170, 500);
        searchBox = new QLineEdit(texts::searchHint, &window);
        player = new platform::BrowserView(&window);
        banner = new platform::BrowserView(&window);
        banner->setVisible(false);   // until its first page has loaded
        tip = new platform::BalloonTip(&window);

        app.serviceBase = serviceBase;
        app.guideServiceBase = guideBase.isEmpty() ? serviceBase : guideBase;
        app.channelList.create(host, 0, 1, true);
        service = std::make_unique<ChannelService>(
            app, channels::ChannelControls{status, listButton, searchButton, host, searchBox, player, banner, tip});
        platform::HttpOptions quick;
        quick.connectTimeout = std::chrono::milliseconds(2000);
        quick.stallTimeout = std::chrono::milliseconds(3000);
        service->setHttpOptions(quick);
        host->installEventFilter(&enabledWatch);
    }

    // Starts a load with start and waits for its end.
    bool load(const std::function<void()>& start)
    {
        QSignalSpy finished(service.get(), &ChannelService::listLoadFinished);
        start();
        return finished.wait(loadTimeoutMs);
    }

    int rowCount() const { return app.channelList.listWindow()->count(); }

    // Every channel in the document as "group/name".
    QStringList channelNames() const
    {
        QStringList names;
        const platform::XmlElement root = app.channelList.document()->root();
        for (int g = 0; g < root.childCount(); ++g) {
            const platform::XmlElement group = root.child(g);
            for (int i = 0; i < group.childCount(); ++i) {
                grouplist::ItemInfo info;
                if (app.channelList.getItemInfo(grouplist::ItemHandle(group.child(i).attributeNumber("项目句柄")), info))
                    names << app.channelList.getGroupName(info.groupHandle) + u'/' + info.name;
            }
        }
        return names;
    }

    // Records the list host's enabled changes: the loader's disabling and enabling.
    struct EnabledWatch : QObject {
        QList<bool> changes;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::EnabledChange)
                changes << static_cast<QWidget*>(watched)->isEnabled();
            return false;
        }
    } enabledWatch;

    channels::AppState app;
    QWidget window;
    QLabel* status;
    QPushButton* listButton;
    QPushButton* searchButton;
    QWidget* host;
    QLineEdit* searchBox;
    platform::BrowserView* player;
    platform::BrowserView* banner;
    platform::BalloonTip* tip;
    std::unique_ptr<ChannelService> service;   // goes first, before the controls
};

// Replaces the user at message boxes for one test: answers from a list (then No / OK) and
// keeps every question.
struct Answerer {
    explicit Answerer(QList<MessageAnswer> answers = {}) : answers_(std::move(answers))
    {
        previous_ = platform::setMessageAnswerer([this](const MessageRequest& r) {
            asked << r;
            if (!answers_.isEmpty())
                return answers_.takeFirst();
            return r.buttons == platform::MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
        });
    }
    ~Answerer() { platform::setMessageAnswerer(previous_); }
    QList<MessageRequest> asked;

private:
    QList<MessageAnswer> answers_;
    platform::MessageAnswerer previous_;
};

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
    void playback();
    void playerPathsTravelAsGbk();
    void guideTipWithoutCodeMakesNoRequest();
    void guideTipFromTheGuideService();
    void aLaterClicksTipIsNotCoveredByAnEarlierOne();
    void shutdownCancelsAHangingDownload();

private:
    demo::DemoService demo_;
    std::unique_ptr<OddServer> odd_;
    QString demoBase_;
};

void TestChannelService::initTestCase()
{
    QVERIFY(demo_.start(0));
    demoBase_ = QString::fromStdString(demo_.baseUrl());
    odd_ = std::make_unique<OddServer>();
}

void TestChannelService::cleanupTestCase()
{
    odd_.reset();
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
    Rig rig(odd_->base("small"));
    const QString keyword = QStringLiteral(" 湖南 & 卫视#1%20+ ");
    rig.searchBox->setText(keyword);
    QVERIFY(rig.load([&] { rig.service->startSearch(); }));

    const std::vector<std::string> targets = odd_->searchTargets();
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
    QCOMPARE(QByteArray::fromStdString(odd_->searchTargets().back().substr(prefix.size())), QByteArray("%20%20"));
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
    Rig rig(odd_->base("small"));
    Answerer answerer;
    rig.status->setText(QStringLiteral("before"));
    rig.searchBox->setText(content);
    const size_t searchesBefore = odd_->searchTargets().size();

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
    QTest::qWait(200);
    QCOMPARE(odd_->searchTargets().size(), searchesBefore);
}

void TestChannelService::retryPromptWhenNoGroupWasRead_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("rows");
    QTest::newRow("empty body") << odd_->base("empty") << 0;
    QTest::newRow("404") << odd_->base("missing") << 0;
    QTest::newRow("refused connection") << QStringLiteral("http://127.0.0.1:1/") << 0;
    QTest::newRow("channel lines only") << odd_->base("channels-only") << 0;
    QTest::newRow("last group named 无") << odd_->base("last-group-none") << 2;
}

void TestChannelService::retryPromptWhenNoGroupWasRead()
{
    QFETCH(QString, base);
    QFETCH(int, rows);
    Rig rig(base);
    Answerer answerer;   // No
    QSignalSpy finished(rig.service.get(), &ChannelService::listLoadFinished);
    rig.service->startListLoad();
    QVERIFY(finished.wait(loadTimeoutMs));

    QCOMPARE(answerer.asked.size(), 1);
    const MessageRequest& asked = answerer.asked.first();
    QCOMPARE(asked.text, texts::retryText);
    QCOMPARE(asked.title, texts::retryTitle);
    QCOMPARE(asked.buttons, platform::MessageButtons::YesNo);
    QCOMPARE(asked.icon, platform::MessageIcon::Question);
    QCOMPARE(asked.defaultAnswer, MessageAnswer::No);

    QVERIFY(!rig.service->lastLoadHadGroups());
    QCOMPARE(rig.status->text(), texts::listLoaded);
    QVERIFY(rig.listButton->isEnabled() && rig.searchButton->isEnabled() && rig.host->isEnabled());
    QCOMPARE(rig.rowCount(), rows);
    QTest::qWait(100);
    QCOMPARE(finished.size(), 1);   // No starts nothing
}

void TestChannelService::yesStartsAPlainLoadAfterThisOneEnds()
{
    Rig rig(odd_->base("no-search"));
    Answerer answerer({MessageAnswer::Yes});
    rig.searchBox->setText(QStringLiteral("无此频道"));
    const int listRequestsBefore = odd_->listRequests_;
    QSignalSpy finished(rig.service.get(), &ChannelService::listLoadFinished);

    rig.service->startSearch();
    QVERIFY(finished.wait(loadTimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, loadTimeoutMs);

    // The search found nothing, Yes asked for the full list, which has a group: no second
    // question, and the second load's disabling came after the first one's enabling.
    QCOMPARE(answerer.asked.size(), 1);
    QCOMPARE(odd_->listRequests_ - listRequestsBefore, 1);
    QCOMPARE(rig.searchButton->property("tag").toString(), texts::no);
    QCOMPARE(rig.enabledWatch.changes, (QList<bool>{false, true, false, true}));
    QCOMPARE(rig.channelNames(), QStringList{QStringLiteral("全部/甲")});
    QVERIFY(rig.service->lastLoadHadGroups());
}

void TestChannelService::playback()
{
    Rig rig(odd_->base("small"));
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    channels::AppState& app = rig.app;

    rig.service->playChannel(app.channelList.findItemByName(QStringLiteral("无代码")), 5, 5);
    QCOMPARE(rig.player->address(), odd_->base("small") + QStringLiteral("tv/x.html"));
    QCOMPARE(rig.status->text(), QStringLiteral("正在播放：无代码"));

    // An empty player path sends the player to the service's base address itself.
    rig.service->playChannel(app.channelList.findItemByName(QStringLiteral("无路径")), 0, 0);
    QCOMPARE(rig.player->address(), odd_->base("small"));
    QCOMPARE(rig.status->text(), QStringLiteral("正在播放：无路径"));

    // The current item record is the guide's, not playback's; a handle that names nothing
    // plays nothing.
    app.currentItem.name = QStringLiteral("unchanged");
    rig.service->playChannel(app.channelList.findItemByName(QStringLiteral("快")), 0, 0);
    QCOMPARE(app.currentItem.name, QStringLiteral("unchanged"));
    rig.service->playChannel(-5, 0, 0);
    QCOMPARE(rig.player->address(), odd_->base("small") + QStringLiteral("tv/z.html"));
    QCOMPARE(rig.status->text(), QStringLiteral("正在播放：快"));
}

void TestChannelService::playerPathsTravelAsGbk()
{
    const QString base = odd_->base("with%20space");
    Rig rig(base);
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    QCOMPARE(odd_->targets().front(), std::string("/with%20space/tv/qqlb.html"));

    rig.service->playChannel(rig.app.channelList.findItemByName(QStringLiteral("频道 1")), 0, 0);
    // 频道 in GBK is C6 B5 B5 C0; the escape of the base address is sent as it was given.
    const std::string page = "/with%20space/tv/%C6%B5%B5%C0%201.html";
    // The engine starts with the first page: slow on a busy machine.
    auto asked = [&] {
        const auto targets = odd_->targets();
        return std::find(targets.begin(), targets.end(), page) != targets.end();
    };
    QTRY_VERIFY_WITH_TIMEOUT(asked(), 60000);
    QCOMPARE(rig.status->text(), QStringLiteral("正在播放：频道 1"));
}

void TestChannelService::guideTipWithoutCodeMakesNoRequest()
{
    Rig rig(odd_->base("small"));
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    const int before = odd_->guideRequests_;
    QSignalSpy shown(rig.service.get(), &ChannelService::guideTipShown);

    rig.service->showGuideTip(rig.app.channelList.findItemByName(QStringLiteral("无代码")), 0, 0);
    QVERIFY(shown.wait(5000));

    const QString html = channels::guideTipHtml(QStringLiteral("无代码"), channels::noGuideBody);
    QCOMPARE(shown.first().first().toString(), html);
    QCOMPARE(rig.tip->html(), html);
    QCOMPARE(rig.app.currentItem.name, QStringLiteral("无代码"));
    QCOMPARE(odd_->guideRequests_, before);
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
    Rig rig(odd_->base("small"));
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    QSignalSpy shown(rig.service.get(), &ChannelService::guideTipShown);

    rig.service->showGuideTip(rig.app.channelList.findItemByName(QStringLiteral("有代码")), 0, 0);   // slow answer
    rig.service->showGuideTip(rig.app.channelList.findItemByName(QStringLiteral("快")), 0, 0);
    QVERIFY(shown.wait(5000));
    QTest::qWait(2500);   // the slow answer has come and gone
    QCOMPARE(shown.size(), 1);
    QVERIFY(rig.tip->html().contains(QStringLiteral("双击播放:快")));
}

void TestChannelService::shutdownCancelsAHangingDownload()
{
    Rig rig(odd_->base("hang"));
    rig.service->startListLoad();
    QTRY_VERIFY(!rig.host->isEnabled());   // the worker is in its download
    QElapsedTimer timer;
    timer.start();
    rig.service->shutdown();
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));

    // Nothing more happens to the controls, and nothing new starts.
    QTest::qWait(100);
    QVERIFY(!rig.host->isEnabled());
    rig.service->startListLoad();
    QVERIFY(!rig.service->isLoading());
    QCOMPARE(rig.status->text(), texts::loadingList);
}

int main(int argc, char** argv)
{
    platform::prepareWebEngine();
    QApplication app(argc, argv);
    TestChannelService test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_channel_service.moc"
