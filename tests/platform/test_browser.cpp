// The embedded web view against a real HTTP server on loopback, headless.
#include <platform/web/BrowserView.h>

#include <httplib.h>

#include <QApplication>
#include <QSignalSpy>
#include <QWebEngineView>
#include <QtTest>

#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::BrowserView;

namespace {
// The waits end as soon as their condition holds, so the long limit costs time only when a load
// never reports.
constexpr int LoadTimeoutMs = 30000;

// A loopback port that nothing listens on: bound once by the system's choice, then let go.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Port 0, left by the zeroed address, asks the system to choose; getsockname then reads the
    // choice back. If either call fails, the result stays 0.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}
} // namespace

class TestBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadsAPageWhileHidden_data();
    void loadsAPageWhileHidden();
    void newAddressReplacesThePage();
    void failuresAreReported_data();
    void failuresAreReported();

private:
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }

    httplib::Server server_;
    // Must be joined before the object goes: destroying a std::thread that is still joinable ends
    // the program.
    std::thread serverThread_;
    int port_ = 0;
};

void TestBrowser::initTestCase()
{
    const auto page = [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><title>page</title></head><body>节目</body></html>", "text/html; charset=utf-8");
    };
    server_.Get("/page.html", page);
    // The route is written decoded; the browser sends the space and the CJK characters
    // percent-encoded, and the server decodes the path before matching.
    server_.Get("/频道 1.html", page);
    server_.Get("/slow.html", [](const httplib::Request&, httplib::Response& res) {
        // Holds back the answer so that the next address is set while this load is still pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("<html><body>slow</body></html>", "text/html");
    });
    // One request per connection: a browser's idle keep-alive connection would otherwise hold
    // the server's stop (and the test) for the whole keep-alive time.
    server_.set_keep_alive_max_count(1);
    // Binding comes before the thread starts, so the port is known to url() in every test; the
    // listening call then blocks its thread until stop().
    port_ = server_.bind_to_any_port("127.0.0.1");
    QVERIFY(port_ > 0);
    serverThread_ = std::thread([this] { server_.listen_after_bind(); });
}

void TestBrowser::cleanupTestCase()
{
    // Stopping comes first, because the join waits for the listening call to return.
    server_.stop();
    if (serverThread_.joinable())
        serverThread_.join();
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
    // The address reads back as it was given, not in its encoded form.
    QCOMPARE(view.address(), address);
    QVERIFY(loaded.isEmpty());                       // returns at once
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeoutMs);
    QCOMPARE(loaded.first().first().toBool(), true);
    // The title comes from the server's page, so a match shows that the request reached its route.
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
    // The abandoned load may report a failure of its own, so the test waits for a last signal that
    // says success and does not judge the first.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && loaded.last().first().toBool(), LoadTimeoutMs);
    auto* engine = view.findChild<QWebEngineView*>();
    QCOMPARE(engine->url().toString(), url("/page.html"));
    QCOMPARE(engine->title(), QStringLiteral("page"));
}

void TestBrowser::failuresAreReported_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("nothing listening") << QStringLiteral("http://127.0.0.1:%1/page.html").arg(closedPort());
    QTest::newRow("not an address") << QStringLiteral("tv/qqad.Html");
    QTest::newRow("empty") << QString();
}

void TestBrowser::failuresAreReported()
{
    QFETCH(QString, address);
    BrowserView view;
    // The spy is in place before the address is set, so a failure reported during that very call
    // is caught too.
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    view.setAddress(address);
    QCOMPARE(view.address(), address);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeoutMs);
    QCOMPARE(loaded.last().first().toBool(), false);
}

int main(int argc, char** argv)
{
    // Qt WebEngine needs some setup before the application object exists, hence this main instead
    // of QTEST_MAIN, which would create the application first.
    platform::prepareWebEngine();
    QApplication app(argc, argv);
    TestBrowser test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_browser.moc"
