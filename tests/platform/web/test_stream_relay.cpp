// The stream relay against a real server on loopback, asked over a plain socket as the page's
// engine would ask it: an endless body streams with bounded memory and ends upstream when the
// reader goes or the channel's session closes; requests without the token, with another Host, for
// other schemes or for a session that has ended reach no server, and strangers that send their
// requests slowly hold up no one; statuses pass through, a redirect to another scheme is the
// relay's own refusal; a channel that keeps failing is warned of once; the channel's headers are
// sent, and a value that could split the request never is.
#include "support/LoopbackServer.h"
#include "support/WarningLog.h"

#include <platform/web/StreamRelay.h>

#include <QElapsedTimer>
#include <QtTest>

#include <poll.h>

#include <memory>
#include <vector>

using platform::StreamHeaders;
using platform::StreamRelay;

Q_DECLARE_METATYPE(platform::StreamHeaders)

namespace {

constexpr size_t blockSize = 64 * 1024;

// The page's side, or a stranger's: a socket that sends what it is told and reads only when told.
class RawClient {
public:
    explicit RawClient(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // One request, and the connection closes after its answer.
    RawClient(int port, const QByteArray& target, const QByteArray& host) : RawClient(port)
    {
        send("GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    }
    ~RawClient() { close(); }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool ok() const { return ok_; }
    void send(const QByteArray& bytes)
    {
        ok_ = ok_ && ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // True once the other side has closed (or reset) the connection, reading what comes until then.
    bool closedByPeer(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        char buffer[4096];
        do {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                return true;
            if (received_.size() < 4096)
                received_.append(buffer, qsizetype(n));
        } while (timer.elapsed() < timeoutMs);
        return false;
    }
    QByteArray received() const { return received_; }
    // Reads until at least `until` bytes are in, the peer closes or timeoutMs passes.
    qint64 readUntil(qint64 until, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        char buffer[65536];
        while (received_.size() + skipped_ < until && timer.elapsed() < timeoutMs) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            // Only the head is kept: the body may be endless.
            if (received_.size() < 4096)
                received_.append(buffer, qsizetype(n));
            else
                skipped_ += n;
        }
        return received_.size() + skipped_;
    }
    int status()
    {
        readUntil(12, 5000);
        return received_.mid(9, 3).toInt();
    }
    QByteArray head() const { return received_.left(received_.indexOf("\r\n\r\n")); }
    QByteArray body()
    {
        readUntil(1 << 20, 3000);
        return received_.mid(received_.indexOf("\r\n\r\n") + 4);
    }

private:
    int fd_ = -1;
    bool ok_ = false;
    QByteArray received_;
    qint64 skipped_ = 0;
};

} // namespace

class TestStreamRelay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void anEndlessBodyStreamsWithBoundedMemory();
    void closingTheSessionStopsTheRequestUpstream();
    void strangersReachNoServer_data();
    void strangersReachNoServer();
    void slowStrangersHoldNoWorker();
    void aKeptConnectionWaitsForItsNextRequestAtTheGate();
    void statusesPassThrough_data();
    void statusesPassThrough();
    void aChannelThatKeepsFailingIsWarnedOfOnce();
    void theChannelsHeadersAreSent_data();
    void theChannelsHeadersAreSent();

private:
    QByteArray relayTarget(int session, const QByteArray& url, const QByteArray& token = {}) const
    {
        return '/' + (token.isEmpty() ? token_ : token) + "/relay/" + QByteArray::number(session)
             + "?url=" + QUrl::toPercentEncoding(QString::fromLatin1(url));
    }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(relay_->port()); }

    tvtest::LoopbackServer upstream_;
    StreamRelay* relay_ = nullptr;
    QByteArray token_;
    std::atomic<qint64> sent_{0};
    std::atomic<int> endlessOpen_{0};
};

void TestStreamRelay::initTestCase()
{
    // As fast as the reader takes it, for ever; a write that fails is the reader gone.
    upstream_.route("/endless", [this](const httplib::Request&, httplib::Response& res) {
        ++endlessOpen_;
        res.set_chunked_content_provider("video/mp2t", [this](size_t, httplib::DataSink& sink) {
            static const std::string block(blockSize, '\x47');
            if (!sink.write(block.data(), block.size()))
                return false;
            sent_ += qint64(block.size());
            return true;
        }, [this](bool) { --endlessOpen_; });
    });
    upstream_.route("/echo", [](const httplib::Request& req, httplib::Response& res) {
        std::string text;
        for (const auto& [name, value] : req.headers)
            if (name != "Host" && name != "Accept" && name != "REMOTE_ADDR" && name != "REMOTE_PORT"
                && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
                text += name + ": " + value + "\n";
        res.set_content(text, "text/plain");
    });
    upstream_.route("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    upstream_.route("/misdirected", [](const httplib::Request&, httplib::Response& res) { res.status = 421; });
    upstream_.route("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    upstream_.start();
    relay_ = StreamRelay::instance();
    QVERIFY(relay_);
    token_ = relay_->pageUrl().path().section(u'/', 1, 1).toLatin1();
    QCOMPARE(token_.size(), 32);
}

void TestStreamRelay::anEndlessBodyStreamsWithBoundedMemory()
{
    const int session = relay_->openSession({});
    RawClient page(relay_->port(), relayTarget(session, upstream_.url("/endless")), host());
    QVERIFY(page.ok());
    QCOMPARE(page.status(), 200);
    QVERIFY(page.head().contains("Transfer-Encoding: chunked"));
    // Bytes arrive while the body goes on.
    QVERIFY(page.readUntil(8 << 20) >= 8 << 20);

    // The reader stops: so does the server, once the sockets between are full.
    QTest::qWait(1500);
    const qint64 stalled = sent_;
    QTest::qWait(1000);
    QVERIFY2(sent_ - stalled <= qint64(2 * blockSize), qPrintable(QString::number(sent_ - stalled)));
    const qint64 heldBetween = stalled - 8 * (1 << 20);
    QVERIFY2(heldBetween < 48 << 20, qPrintable(QString::number(heldBetween)));   // socket buffers, no more
    // Nor does the relay keep any: one piece at a time passes through it.
    QVERIFY2(relay_->mostHeldBytes() <= qint64(blockSize), qPrintable(QString::number(relay_->mostHeldBytes())));

    // The reader goes: the request upstream ends.
    page.close();
    QTRY_COMPARE_WITH_TIMEOUT(endlessOpen_.load(), 0, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(relay_->runningRequests(), 0, 3000);
    QCOMPARE(relay_->heldBytes(), 0);
    relay_->closeSession(session);
}

void TestStreamRelay::closingTheSessionStopsTheRequestUpstream()
{
    const int session = relay_->openSession({});
    RawClient page(relay_->port(), relayTarget(session, upstream_.url("/endless")), host());
    QCOMPARE(page.status(), 200);
    page.readUntil(1 << 20);
    QCOMPARE(endlessOpen_.load(), 1);

    // Another channel plays; the page has not let go of this one yet and goes on reading.
    QElapsedTimer timer;
    timer.start();
    relay_->closeSession(session);
    while (endlessOpen_ > 0 && timer.elapsed() < 3000)
        page.readUntil(std::numeric_limits<qint64>::max(), 20);
    QCOMPARE(endlessOpen_.load(), 0);
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    const int requests = upstream_.requests("/endless");
    RawClient late(relay_->port(), relayTarget(session, upstream_.url("/endless")), host());
    QCOMPARE(late.status(), 410);
    QCOMPARE(upstream_.requests("/endless"), requests);
}

void TestStreamRelay::strangersReachNoServer_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<int>("status");
    QTest::newRow("no token") << QByteArray("relay") << QByteArray() << QByteArray() << 403;
    QTest::newRow("a guessed token") << QByteArray(32, 'a') << QByteArray() << QByteArray() << 403;
    QTest::newRow("another Host (a rebound name)") << QByteArray() << QByteArray("evil.example:80") << QByteArray() << 403;
    QTest::newRow("a file") << QByteArray() << QByteArray() << QByteArray("file:///etc/hostname") << 400;
    QTest::newRow("no host") << QByteArray() << QByteArray() << QByteArray("http:///echo") << 400;
}

void TestStreamRelay::strangersReachNoServer()
{
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, url);
    QFETCH(int, status);
    const int session = relay_->openSession({});
    const int before = upstream_.requests();
    RawClient page(relay_->port(), relayTarget(session, url.isEmpty() ? upstream_.url("/echo") : url, token),
                   host.isEmpty() ? this->host() : host);
    QCOMPARE(page.status(), status);
    QCOMPARE(upstream_.requests(), before);
    relay_->closeSession(session);
}

// Local programs that open connections and send their heads a byte at a time: none of them
// keeps the page waiting, and each is gone two seconds after it came.
void TestStreamRelay::slowStrangersHoldNoWorker()
{
    const int session = relay_->openSession({});
    RawClient page(relay_->port(), relayTarget(session, upstream_.url("/endless")), host());
    QCOMPARE(page.status(), 200);
    qint64 read = page.readUntil(1 << 20);

    std::vector<std::unique_ptr<RawClient>> strangers;
    for (int i = 0; i < 50; ++i)
        strangers.push_back(std::make_unique<RawClient>(relay_->port()));
    // One that sends a whole request line at once without the token hears so at once.
    RawClient guesser(relay_->port());
    guesser.send("GET /" + QByteArray(32, 'a') + "/player.html HTTP/1.1\r\n");
    QElapsedTimer timer;
    timer.start();
    const QByteArray trickled = "GET /" + QByteArray(64, 'b');
    QElapsedTimer answered;
    for (int step = 0; timer.elapsed() < 1500; ++step) {
        for (auto& stranger : strangers)
            stranger->send(trickled.mid(step % trickled.size(), 1));
        read = page.readUntil(std::numeric_limits<qint64>::max(), 100);
        if (step == 5) {
            answered.start();
            RawClient echo(relay_->port(), relayTarget(session, upstream_.url("/echo")), host());
            QCOMPARE(echo.status(), 200);
            QVERIFY2(answered.elapsed() < 1000, qPrintable(QString::number(answered.elapsed())));
        }
    }
    QVERIFY(guesser.closedByPeer(500));
    QVERIFY2(guesser.received().startsWith("HTTP/1.1 403"), guesser.received().constData());
    QCOMPARE(relay_->waitingConnections(), 50);

    // The stream went on flowing meanwhile, and the strangers are dropped at their two seconds.
    const qint64 flowing = read;
    read = page.readUntil(read + (4 << 20), 5000);
    QVERIFY2(read >= flowing + (4 << 20), qPrintable(QString::number(read - flowing)));
    for (auto& stranger : strangers)
        QVERIFY(stranger->closedByPeer(int(std::max<qint64>(0, 2500 - timer.elapsed()))));
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    // The gate counts once its sweep is done, which may be a moment after a stranger sees its close.
    QTRY_COMPARE_WITH_TIMEOUT(relay_->waitingConnections(), 0, 500);
    page.close();
    QTRY_COMPARE_WITH_TIMEOUT(relay_->runningRequests(), 0, 3000);
    relay_->closeSession(session);
}

// Two requests sent at once on one connection are both answered; the connection then waits at
// the gate for a third, and goes when none comes.
void TestStreamRelay::aKeptConnectionWaitsForItsNextRequestAtTheGate()
{
    RawClient page(relay_->port());
    const QByteArray request = "GET /" + token_ + "/player.css HTTP/1.1\r\nHost: " + host() + "\r\n\r\n";
    page.send(request + request);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(page.closedByPeer(4000));
    QVERIFY2(timer.elapsed() >= 1500, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(page.received().count("HTTP/1.1 200 OK"), 2);
}

void TestStreamRelay::statusesPassThrough_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("relayError");   // the relay's X-Relay-Error, when it answers itself
    QTest::newRow("404") << upstream_.url("/missing") << 404 << QByteArray();
    QTest::newRow("nothing listening")
        << QByteArray("http://127.0.0.1:" + QByteArray::number(tvtest::closedPort()) + "/x.ts") << 502
        << QByteArray("unreachable");
    QTest::newRow("a redirect to a file") << upstream_.url("/to-file") << StreamRelay::schemeRefusedStatus
                                          << QByteArray("scheme");
    QTest::newRow("a server's own 421 is no refusal of the relay's") << upstream_.url("/misdirected") << 502
                                                                      << QByteArray();
}

void TestStreamRelay::statusesPassThrough()
{
    QFETCH(QByteArray, url);
    QFETCH(int, status);
    QFETCH(QByteArray, relayError);
    const int session = relay_->openSession({});
    RawClient page(relay_->port(), relayTarget(session, url), host());
    QCOMPARE(page.status(), status);
    const QByteArray head = page.head() + "\r\n";
    const QByteArray name = "X-Relay-Error: ";
    const qsizetype at = head.indexOf(name);
    QCOMPARE(at < 0 ? QByteArray() : head.mid(at + name.size(), head.indexOf("\r\n", at) - at - name.size()), relayError);
    relay_->closeSession(session);
}

// The page asks again every half minute while a channel's server is down: the log says so once,
// and once more only after the channel has played again in between.
void TestStreamRelay::aChannelThatKeepsFailingIsWarnedOfOnce()
{
    const int session = relay_->openSession({});
    const QByteArray down = "http://127.0.0.1:" + QByteArray::number(tvtest::closedPort()) + "/x.ts";
    tvtest::WarningLog log("tv.player");
    auto ask = [&](const QByteArray& url) { return RawClient(relay_->port(), relayTarget(session, url), host()).status(); };
    for (int attempt = 0; attempt < 3; ++attempt)
        QCOMPARE(ask(down), 502);
    QCOMPARE(ask(upstream_.url("/missing")), 404);
    QCOMPARE(log.warnings().size(), 1);
    QCOMPARE(ask(upstream_.url("/echo")), 200);
    QCOMPARE(ask(down), 502);
    QCOMPARE(log.warnings().size(), 2);
    relay_->closeSession(session);
}

void TestStreamRelay::theChannelsHeadersAreSent_data()
{
    QTest::addColumn<StreamHeaders>("headers");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("notSent");
    QTest::newRow("all four")
        << StreamHeaders{QStringLiteral("Foo/1.0"), QStringLiteral("http://r.example/"), QStringLiteral("http://o.example"),
                         QStringLiteral("a=1; b=2")}
        << QStringList{"User-Agent: Foo/1.0", "Referer: http://r.example/", "Origin: http://o.example", "Cookie: a=1; b=2"}
        << QStringList{};
    QTest::newRow("none: the default User-Agent")
        << StreamHeaders{} << QStringList{"User-Agent: Mozilla/5.0 (X11; Linux x86_64) chengyu-tv"}
        << QStringList{"Referer", "Cookie"};
    QTest::newRow("a value that would add a header")
        << StreamHeaders{QStringLiteral("Foo\r\nX-Injected: 1"), QStringLiteral("http://r.example/\nX-Also: 1"), {},
                         QString::fromUtf8("a=1\0b", 5)}
        << QStringList{"User-Agent: Mozilla/5.0 (X11; Linux x86_64) chengyu-tv"}
        << QStringList{"X-Injected", "X-Also", "Referer", "Cookie", "Foo"};
    QTest::newRow("other control characters: VT, FF, DEL, U+2028")
        << StreamHeaders{QStringLiteral("Foo\vX-Injected: 1"), QStringLiteral("http://r.example/\f"),
                         QStringLiteral("http://o.example\x7f"), QString::fromUtf8("a=1\u2028b=2")}
        << QStringList{"User-Agent: Mozilla/5.0 (X11; Linux x86_64) chengyu-tv"}
        << QStringList{"X-Injected", "Referer", "Origin", "Cookie", "Foo"};
    QTest::newRow("C1 and U+2029; a tab is a value's own")
        << StreamHeaders{QString::fromUtf8("Foo\u0085"), {}, QString::fromUtf8("http://o.example\u2029"),
                         QStringLiteral("a=1;\tb=2")}
        << QStringList{"User-Agent: Mozilla/5.0 (X11; Linux x86_64) chengyu-tv", "Cookie: a=1;\tb=2"}
        << QStringList{"Foo", "Origin"};
}

void TestStreamRelay::theChannelsHeadersAreSent()
{
    QFETCH(StreamHeaders, headers);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, notSent);
    const int session = relay_->openSession(headers);
    RawClient page(relay_->port(), relayTarget(session, upstream_.url("/echo")), host());
    QCOMPARE(page.status(), 200);
    const QString seen = QString::fromUtf8(page.body());
    for (const QString& line : sent)
        QVERIFY2(seen.contains(line + u'\n'), qPrintable(seen));
    for (const QString& word : notSent)
        QVERIFY2(!seen.contains(word), qPrintable(seen));
    relay_->closeSession(session);
}

QTEST_GUILESS_MAIN(TestStreamRelay)
#include "test_stream_relay.moc"
