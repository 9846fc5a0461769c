// The stream relay against a real server on loopback, asked over a plain socket as the page's
// engine would ask it: an endless body streams with bounded memory and ends upstream when the
// reader goes or the channel's session closes; requests without the token, with another Host, for
// other schemes or for a session that has ended reach no server; statuses pass through; the
// channel's headers are sent, and a value that could split the request never is.
#include "support/LoopbackServer.h"

#include <platform/web/StreamRelay.h>

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <poll.h>

using platform::StreamHeaders;
using platform::StreamRelay;

Q_DECLARE_METATYPE(platform::StreamHeaders)

namespace {

constexpr size_t blockSize = 64 * 1024;

// The page's side: a socket that sends one request and reads only when told.
class RawClient {
public:
    RawClient(int port, const QByteArray& target, const QByteArray& host)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return;
        const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
        ok_ = ::send(fd_, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
    }
    ~RawClient() { close(); }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool ok() const { return ok_; }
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

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

} // namespace

class TestStreamRelay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void anEndlessBodyStreamsWithBoundedMemory();
    void closingTheSessionStopsTheRequestUpstream();
    void strangersReachNoServer_data();
    void strangersReachNoServer();
    void statusesPassThrough_data();
    void statusesPassThrough();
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
    upstream_.start();
    relay_ = StreamRelay::instance();
    QVERIFY(relay_);
    token_ = relay_->pageUrl().path().section(u'/', 1, 1).toLatin1();
    QCOMPARE(token_.size(), 32);
}

void TestStreamRelay::anEndlessBodyStreamsWithBoundedMemory()
{
    const int session = relay_->openSession({});
    const qint64 residentBefore = residentKiB();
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
    QVERIFY2(residentKiB() - residentBefore < 32 * 1024, qPrintable(QString::number(residentKiB() - residentBefore)));

    // The reader goes: the request upstream ends.
    page.close();
    QTRY_COMPARE_WITH_TIMEOUT(endlessOpen_.load(), 0, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(relay_->runningRequests(), 0, 3000);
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

void TestStreamRelay::statusesPassThrough_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("unreachable");
    QTest::newRow("404") << upstream_.url("/missing") << 404 << false;
    QTest::newRow("nothing listening")
        << QByteArray("http://127.0.0.1:" + QByteArray::number(tvtest::closedPort()) + "/x.ts") << 502 << true;
}

void TestStreamRelay::statusesPassThrough()
{
    QFETCH(QByteArray, url);
    QFETCH(int, status);
    QFETCH(bool, unreachable);
    const int session = relay_->openSession({});
    RawClient page(relay_->port(), relayTarget(session, url), host());
    QCOMPARE(page.status(), status);
    QCOMPARE(page.head().contains("X-Relay-Error"), unreachable);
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
