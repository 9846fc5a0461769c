// A DIYP guide against a server on loopback: a day is asked once and then served from memory,
// and from disk by a new guide; at most four requests run at once; what gives no programmes is
// not asked again within the hour; shutdown and a gone asker leave no answer behind.
#include "support/LoopbackServer.h"

#include "channels/guides/DiypDayCache.h"
#include "channels/guides/DiypGuide.h"

#include <QDateTime>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace channels;
using namespace std::chrono_literals;

namespace {

// A day of the channel asked for: two programmes, titled after the channel.
std::string dayAnswer(const httplib::Request& req)
{
    const std::string ch = req.get_param_value("ch");
    const std::string date = req.get_param_value("date");
    return R"({"channel_name":")" + ch + R"(","date":")" + date + R"(","epg_data":[)"
        + R"({"start":"08:00","end":"09:00","title":")" + ch + R"( 早间"},)"
        + R"({"start":"09:00","end":"10:00","title":")" + ch + R"( 午前","desc":""}]})";
}

struct Asked {
    std::vector<Programme> programmes;
    int answers = 0;
};

class TestDiypGuide : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void askedOnceThenKept();
    void keptDayStandsIn();
    void damagedAndOldDaysOnDisk();
    void fourAtOnce();
    void nothingToHave_data();
    void nothingToHave();
    void neverBlocksAndEndsCleanly();

private:
    DiypGuideOptions options() const;
    QString address() const { return server_->base() + QStringLiteral("epg?token=t"); }
    // Asks and waits for the answer.
    Asked ask(DiypGuide& guide, const QString& channel, const QList<QDate>& days);

    std::unique_ptr<tvtest::LoopbackServer> server_;
    std::unique_ptr<QTemporaryDir> cache_;
    std::shared_ptr<std::atomic<qint64>> clock_;
    QDate today_;
};

void TestDiypGuide::init()
{
    server_ = std::make_unique<tvtest::LoopbackServer>();
    cache_ = std::make_unique<QTemporaryDir>();
    clock_ = std::make_shared<std::atomic<qint64>>(QDateTime::currentSecsSinceEpoch());
    today_ = DiypGuide(QString(), options()).dayAt(*clock_);
}

void TestDiypGuide::cleanup()
{
    server_.reset();
    cache_.reset();
}

DiypGuideOptions TestDiypGuide::options() const
{
    DiypGuideOptions options;
    options.cacheRoot = cache_->path();
    options.http.stallTimeout = 2000ms;
    options.clock = [clock = clock_] { return clock->load(); };
    return options;
}

Asked TestDiypGuide::ask(DiypGuide& guide, const QString& channel, const QList<QDate>& days)
{
    auto asked = std::make_shared<Asked>();
    guide.request(channel, days, this, [asked](const std::vector<Programme>& programmes) {
        asked->programmes = programmes;
        ++asked->answers;
    });
    if (!QTest::qWaitFor([&] { return asked->answers > 0; }, 10000))
        qWarning("no answer");
    QTest::qWait(20);   // a second answer would have come by now
    return *asked;
}

void TestDiypGuide::askedOnceThenKept()
{
    server_->route("/epg", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(dayAnswer(req), "application/json");
    });
    server_->start();
    const QString channel = QStringLiteral("CCTV-1 综合");
    {
        DiypGuide guide(address(), options());
        QVERIFY(!guide.known(channel, today_));
        const Asked first = ask(guide, channel, {today_, today_.addDays(1)});
        QCOMPARE(first.answers, 1);
        QCOMPARE(first.programmes.size(), size_t(4));   // both days, by start
        QVERIFY(first.programmes[0].start < first.programmes[2].start);
        QCOMPARE(first.programmes[0].title, QStringLiteral("CCTV-1 综合 早间"));
        QCOMPARE(server_->requests(), 2);
        // The name reaches the server encoded once, beside the address's own parameter.
        const std::string target = server_->targets("/epg").front();
        QVERIFY2(target.starts_with("/epg?token=t&ch=CCTV-1%20%E7%BB%BC%E5%90%88&date="), target.c_str());

        QCOMPARE(ask(guide, channel, {today_, today_}).programmes.size(), size_t(2));   // a day named twice
        QCOMPARE(guide.known(channel, today_)->size(), size_t(2));
        QCOMPARE(server_->requests(), 2);
    }
    DiypGuide again(address(), options());
    QVERIFY(QDirIterator(cache_->path(), QDir::Files, QDirIterator::Subdirectories).hasNext());
    QCOMPARE(ask(again, channel, {today_}).programmes.size(), size_t(2));
    QCOMPARE(server_->requests(), 2);
    // Another guide address keeps its own days.
    DiypGuide other(address() + QStringLiteral("&v=2"), options());
    QCOMPARE(ask(other, channel, {today_}).programmes.size(), size_t(2));
    QCOMPARE(server_->requests(), 3);
}

void TestDiypGuide::keptDayStandsIn()
{
    auto failing = std::make_shared<std::atomic<bool>>(false);
    server_->route("/epg", [failing](const httplib::Request& req, httplib::Response& res) {
        if (*failing)
            res.status = 503;
        else
            res.set_content(dayAnswer(req), "application/json");
    });
    server_->start();
    const QDate later = today_.addDays(2);   // still to come when the clock has moved on
    QCOMPARE(ask(*std::make_unique<DiypGuide>(address(), options()), QStringLiteral("CCTV1"), {later})
                 .programmes.size(),
             size_t(2));
    // Half a day on, a kept day to come is asked for again; a server that fails then leaves it.
    *failing = true;
    *clock_ += DiypGuide::freshSeconds + 60;
    DiypGuide again(address(), options());
    QCOMPARE(ask(again, QStringLiteral("CCTV1"), {later}).programmes.size(), size_t(2));
    QCOMPARE(server_->requests(), 2);
}

void TestDiypGuide::damagedAndOldDaysOnDisk()
{
    server_->route("/epg", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(dayAnswer(req), "application/json");
    });
    server_->start();
    const DiypDayCache disk(cache_->path(), address());
    QVERIFY(disk.store(QStringLiteral("CCTV1"), today_, "{\"epg_data\":[{\"start\":"));
    QVERIFY(disk.store(QStringLiteral("CCTV1"), today_.addDays(-9), dayAnswer(httplib::Request()).c_str()));
    QVERIFY(disk.store(QStringLiteral("CCTV1"), today_.addDays(-3), "kept"));

    DiypGuide guide(address(), options());
    QCOMPARE(ask(guide, QStringLiteral("CCTV1"), {today_}).programmes.size(), size_t(2));
    QCOMPARE(server_->requests(), 1);   // what was kept for today could not be read
    QVERIFY(disk.load(QStringLiteral("CCTV1"), today_));
    QVERIFY(!disk.load(QStringLiteral("CCTV1"), today_.addDays(-9)));   // over a week old: gone
    QVERIFY(disk.load(QStringLiteral("CCTV1"), today_.addDays(-3)));
}

void TestDiypGuide::fourAtOnce()
{
    server_->route("/epg", [this](const httplib::Request& req, httplib::Response& res) {
        server_->hold();
        res.set_content(dayAnswer(req), "application/json");
    });
    server_->start();
    DiypGuide guide(address(), options());
    int answered = 0;
    for (int i = 0; i < 10; ++i)
        guide.request(QStringLiteral("ch%1").arg(i), {today_}, this,
                      [&answered](const std::vector<Programme>& programmes) { answered += !programmes.empty(); });
    // Asking again for a day on its way adds no request.
    guide.request(QStringLiteral("ch0"), {today_}, this,
                  [&answered](const std::vector<Programme>& programmes) { answered += !programmes.empty(); });
    QVERIFY(QTest::qWaitFor([&] { return server_->held() == DiypGuide::maxDownloads; }, 5000));
    QTest::qWait(200);
    QCOMPARE(server_->held(), DiypGuide::maxDownloads);
    while (answered < 11 && server_->requests() <= 10) {
        server_->release();
        QTest::qWait(20);
    }
    QVERIFY(QTest::qWaitFor([&] { return answered == 11; }, 5000));
    QCOMPARE(server_->mostHeld(), DiypGuide::maxDownloads);
    QCOMPARE(server_->requests(), 10);
}

void TestDiypGuide::nothingToHave_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("500") << 500 << QByteArray(R"({"epg_data":[{"start":"08:00","title":"a"}]})");
    QTest::newRow("html") << 200 << QByteArray("<html><body>维护中</body></html>");
    QTest::newRow("huge") << 200 << QByteArray(R"({"epg_data":[],"pad":")") + QByteArray(10 << 20, 'x') + "\"}";
    QTest::newRow("no programmes") << 200 << QByteArray(R"({"epg_data":[]})");
    QTest::newRow("404") << 404 << QByteArray("not found");
}

void TestDiypGuide::nothingToHave()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    server_->route("/epg", [status, body](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body.toStdString(), "application/json");
    });
    server_->start();
    DiypGuide guide(address(), options());
    const Asked first = ask(guide, QStringLiteral("CCTV1"), {today_});
    QCOMPARE(first.answers, 1);
    QVERIFY(first.programmes.empty());
    QCOMPARE(server_->requests(), 1);

    *clock_ += DiypGuide::retrySeconds - 60;
    QCOMPARE(ask(guide, QStringLiteral("CCTV1"), {today_}).answers, 1);
    QCOMPARE(server_->requests(), 1);
    // Nor does a new guide find anything kept for it.
    QVERIFY(!QDirIterator(cache_->path(), QDir::Files, QDirIterator::Subdirectories).hasNext());

    *clock_ += 120;
    QCOMPARE(ask(guide, QStringLiteral("CCTV1"), {today_}).answers, 1);
    QCOMPARE(server_->requests(), 2);
}

void TestDiypGuide::neverBlocksAndEndsCleanly()
{
    server_->silent("/epg");
    server_->start();
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(10);

    auto guide = std::make_unique<DiypGuide>(address(), options());
    int answers = 0;
    auto gone = std::make_unique<QObject>();
    guide->request(QStringLiteral("CCTV1"), {today_}, gone.get(), [&](const std::vector<Programme>&) { ++answers; });
    guide->request(QStringLiteral("CCTV2"), {today_}, this, [&](const std::vector<Programme>&) { ++answers; });
    QVERIFY(QTest::qWaitFor([&] { return server_->held() == 2; }, 5000));
    const int ticksWhileHeld = ticks;
    QTest::qWait(300);
    QVERIFY2(ticks > ticksWhileHeld + 5, "the event loop stood still while the server said nothing");

    gone.reset();   // the asker goes while its day is on its way
    server_->release();
    QVERIFY(QTest::qWaitFor([&] { return answers == 1; }, 5000));
    QTest::qWait(50);
    QCOMPARE(answers, 1);

    // Shutdown while a request hangs: cancelled, waited for, and nothing answers afterwards.
    guide->request(QStringLiteral("CCTV3"), {today_}, this, [&](const std::vector<Programme>&) { ++answers; });
    QVERIFY(QTest::qWaitFor([&] { return server_->held() == 1; }, 5000));
    guide.reset();
    QTest::qWait(50);
    QCOMPARE(answers, 1);
}

} // namespace

QTEST_GUILESS_MAIN(TestDiypGuide)
#include "test_diyp_guide.moc"
