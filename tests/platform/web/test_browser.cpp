// The embedded web view against a real HTTP server on loopback, headless.
#include "support/LoopbackServer.h"
#include "support/WebEngineMain.h"

#include <platform/web/BrowserView.h>

#include <QSignalSpy>
#include <QWebEngineView>
#include <QtTest>

#include <thread>

using platform::BrowserView;

namespace {
// Drives BrowserView against pages from a local HTTP server and judges each load by the view's
// pageLoaded signal. initTestCase registers the pages and starts the server before the tests run.
// Each test makes its own view, attaches a signal spy before calling setAddress, and then waits,
// because loading goes on after that call returns.
constexpr int LoadTimeoutMs = 30000;
} // namespace

class TestBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loadsAPageWhileHidden_data();
    void loadsAPageWhileHidden();
    void newAddressReplacesThePage();
    void failuresAreReported_data();
    void failuresAreReported();

private:
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.port()).arg(path); }

    tvtest::LoopbackServer server_;
};

void TestBrowser::initTestCase()
{
    const auto page = [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><title>page</title></head><body>节目</body></html>", "text/html; charset=utf-8");
    };
    server_.route("/page.html", page);
    // The route is given in plain text, because httplib decodes the percent-encoded request path
    // before matching it.
    server_.route("/频道 1.html", page);
    // Answers after 1.5 seconds, which leaves time for a second address to be set while this page
    // is still pending.
    server_.route("/slow.html", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("<html><body>slow</body></html>", "text/html");
    });
    // One request per connection: a browser's idle keep-alive connection would otherwise hold
    // the server's stop (and the test) for the whole keep-alive time.
    server_.http().set_keep_alive_max_count(1);
    QVERIFY(server_.port() > 0);
    server_.start();
}

void TestBrowser::loadsAPageWhileHidden_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << QStringLiteral("/page.html");
    QTest::newRow("space and CJK in the path, as typed") << QStringLiteral("/频道 1.html");
}

void TestBrowser::loadsAPageWhileHidden()
{
    QFETCH(QString, path);
    BrowserView view;
    view.resize(320, 240);
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    const QString address = url(path);
    view.setAddress(address);
    // The address reads back exactly as given, without percent-encoding for the space or the
    // Chinese characters.
    QCOMPARE(view.address(), address);
    QVERIFY(loaded.isEmpty());                       // returns at once
    // The limit of 30 seconds matters only on failure; the wait ends as soon as the signal has
    // come.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeoutMs);
    QCOMPARE(loaded.first().first().toBool(), true);
    // The title comes from the served page, so the signal alone is not taken as proof.
    QCOMPARE(view.findChild<QWebEngineView*>()->title(), QStringLiteral("page"));
}

void TestBrowser::newAddressReplacesThePage()
{
    BrowserView view;
    view.resize(320, 240);
    view.show();
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    view.setAddress(url("/slow.html"));
    view.setAddress(url("/page.html"));
    QCOMPARE(view.address(), url("/page.html"));
    // Waits for the latest signal to report success, since the abandoned first load may report a
    // failure of its own.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && loaded.last().first().toBool(), LoadTimeoutMs);
    auto* engine = view.findChild<QWebEngineView*>();
    QCOMPARE(engine->url().toString(), url("/page.html"));
    QCOMPARE(engine->title(), QStringLiteral("page"));
}

void TestBrowser::failuresAreReported_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("nothing listening") << QStringLiteral("http://127.0.0.1:%1/page.html").arg(tvtest::closedPort());
    // There is no scheme or host, so this cannot be fetched as it stands. It must still end in a
    // signal, not in silence.
    QTest::newRow("not an address") << QStringLiteral("tv/qqad.Html");
    QTest::newRow("empty") << QString();
}

void TestBrowser::failuresAreReported()
{
    QFETCH(QString, address);
    BrowserView view;
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    view.setAddress(address);
    // The address is kept even when it cannot be loaded.
    QCOMPARE(view.address(), address);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeoutMs);
    QCOMPARE(loaded.last().first().toBool(), false);
}

TV_WEB_TEST_MAIN(TestBrowser)

#include "test_browser.moc"
