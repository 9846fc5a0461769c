// The blocking GET against a real server on loopback: bodies, error statuses, peers that
// refuse, never answer or stall, size caps, redirects and cancellation.

#include "support/LoopbackServer.h"

#include <platform/net/Http.h>

#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using platform::HttpOptions;
using platform::httpGetEx;

namespace {

using Clock = std::chrono::steady_clock;

// 100,000 letters running through the alphabet again and again, so a cut, lost or shifted piece
// shows up in a comparison. It is built once before the tests start and is const, so the server's
// handlers can read it without a lock.
const std::string kBig = [] {
    std::string s;
    for (int i = 0; i < 100000; ++i)
        s.push_back(char('a' + i % 26));
    return s;
}();

// Uses the steady clock, so a change of the system time during a test cannot bend the limits
// checked against it.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

// Runs httpGetEx, httpGet and httpGetStream against one loopback server that all slots share. Its
// routes are registered once in initTestCase, and its request counts carry over from test to test,
// so a slot that counts has to compare with the value it started from. The /hang and /stall
// handlers park inside the server until cleanup releases them. The two encoding tests at the end
// are plain function calls and send nothing.
class TestHttp : public QObject {
    Q_OBJECT

    tvtest::LoopbackServer server_;

private slots:
    void initTestCase()
    {
        server_.route("/ok", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("hello", "text/plain");
        });
        server_.route("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("nope", "text/plain");
        });
        // A 200 without a body. The client is expected to report this as a failure, although the
        // status is a success.
        server_.route("/empty", [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
        server_.route("/big", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(kBig, "text/plain");
        });
        // Answers only once let go; a client that waits gets "late", which no check accepts.
        server_.route("/hang", [this](const httplib::Request&, httplib::Response& r) {
            server_.hold(20s);
            r.set_content("late", "text/plain");
        });
        // Headers and a few bytes, then nothing.
        server_.route("/stall", [this](const httplib::Request&, httplib::Response& r) {
            // The provider is called again with the number of bytes already sent: at offset 0 it
            // writes three bytes, and at offset 3 it holds. Returning false afterwards ends the
            // response without completing it.
            r.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                if (offset == 0)
                    return sink.write("abc", 3);
                server_.hold(20s);
                return false;
            });
        });
        // A relative target, which the client has to resolve against the address it asked for.
        server_.route("/redirect", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok"); });
        server_.route("/to-file", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("file:///etc/hostname");
        });
        // It redirects to itself, so only a limit on the client's side can end the chain.
        server_.route("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
        server_.start();
    }
    // A test that gave up on a held answer leaves it to the next one otherwise.
    void cleanup() { server_.release(); }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<long>("status");
        QTest::addColumn<QString>("reason");   // a word of the failure's reason; empty on success
        QTest::newRow("200") << QByteArray("/ok") << QByteArray("hello") << 200L << QString();
        // The server does send "nope" with this status. The empty body expected here means an
        // error page is never handed on as content.
        QTest::newRow("404 gives no body") << QByteArray("/missing") << QByteArray() << 404L << "status 404";
        QTest::newRow("empty body") << QByteArray("/empty") << QByteArray() << 200L << "empty body";
        QTest::newRow("redirect followed") << QByteArray("/redirect") << QByteArray("hello") << 200L << QString();
        // The status stays 302 because the redirect was the last HTTP answer received; the file
        // target is not fetched, so it brings no status.
        QTest::newRow("redirect to a file refused") << QByteArray("/to-file") << QByteArray() << 302L << "file";
        QTest::newRow("redirect loop ends") << QByteArray("/loop") << QByteArray() << 302L << "redirects";
    }
    void answers()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(long, status);
        QFETCH(QString, reason);
        const platform::HttpResult r = httpGetEx(server_.url(path.constData()));
        QCOMPARE(r.body, body);
        QCOMPARE(r.status, status);
        // Needed beside the next check: every string contains the empty string, so on a success
        // row that check alone would let an unexpected error pass.
        QCOMPARE(r.error.isEmpty(), reason.isEmpty());
        QVERIFY2(r.error.contains(reason, Qt::CaseInsensitive), qPrintable(r.error));
        QVERIFY(!r.truncated);
        // The short form gives the body alone. It makes a second request to the same route and has
        // to agree with the full form, failures included.
        QCOMPARE(platform::httpGet(server_.url(path.constData())), body);
    }

    void refusedConnectionIsQuick()
    {
        const auto start = Clock::now();
        const auto r = httpGetEx("http://127.0.0.1:" + QByteArray::number(tvtest::closedPort()) + "/ok");
        QVERIFY(r.body.isEmpty());
        // Zero stands for no HTTP status at all, since no server ever answered.
        QCOMPARE(r.status, 0L);
        QVERIFY2(r.error.contains("connect", Qt::CaseInsensitive), qPrintable(r.error));
        QVERIFY2(secondsSince(start) < 3, "a refused connection must not wait for the time-out");
    }

    void badAddressesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a url") << QByteArray("::::");
        QTest::newRow("file") << QByteArray("file:///etc/hostname");
        // The address before the NUL is 17 bytes, so the length 19 takes in the NUL and the x.
        // Without the length, the array would end at the slash and be a valid address.
        QTest::newRow("embedded nul") << QByteArray("http://127.0.0.1/\0x", 19);
    }
    void badAddressesGiveNothing()
    {
        QFETCH(QByteArray, url);
        const platform::HttpResult r = httpGetEx(url);
        QVERIFY(r.body.isEmpty());
        // The wording differs from case to case, so only the presence of a reason is checked.
        QVERIFY(!r.error.isEmpty());
    }

    void silentPeersAreAbandoned_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("never answers") << QByteArray("/hang");
        QTest::newRow("stops mid-body") << QByteArray("/stall");
    }
    void silentPeersAreAbandoned()
    {
        QFETCH(QByteArray, path);
        HttpOptions options;
        // One second is far below the 20 seconds the server holds, and the limit of 5 seconds
        // further down lies between the two. Only the client's own time-out can therefore meet it.
        options.stallTimeout = 1s;
        const auto start = Clock::now();
        const auto r = httpGetEx(server_.url(path.constData()), options);
        // For /stall three bytes had already arrived. An abandoned transfer discards them, so a
        // caller never mistakes a fragment for the whole body.
        QVERIFY(r.body.isEmpty());
        QVERIFY2(r.error.startsWith("stalled"), qPrintable(r.error));
        QVERIFY2(secondsSince(start) < 5, "a stalled transfer must end soon after the stall time-out");
    }

    void bodyIsCutAtTheCap()
    {
        HttpOptions options;
        // A cut at the cap is a success with a flag: the status is still 200 and the first 1000 of
        // the 100,000 bytes are kept.
        options.maxBodyBytes = 1000;
        const auto cut = httpGetEx(server_.url("/big"), options);
        QVERIFY(cut.truncated);
        QCOMPARE(cut.status, 200L);
        QCOMPARE(cut.body, QByteArray::fromStdString(kBig.substr(0, 1000)));

        // With default options the same body comes through whole, so the default cap lies no lower
        // than 100,000 bytes.
        const auto whole = httpGetEx(server_.url("/big"));
        QVERIFY(!whole.truncated);
        QCOMPARE(whole.body.size(), qsizetype(kBig.size()));
    }

    void cancelFromAnotherThread()
    {
        // Cancelled once the server holds the request: the transfer is under way by then.
        std::atomic<bool> cancel{false};
        // Taken before the thread starts. Earlier tests have asked for /hang too, so the thread
        // has to wait for the count to change and not for it to be nonzero.
        const int before = server_.requests("/hang");
        std::thread canceller([&] {
            // The deadline lets the thread finish even if the request never reaches the server;
            // otherwise the join below could wait forever.
            const auto giveUp = Clock::now() + 10s;
            while (server_.requests("/hang") == before && Clock::now() < giveUp)
                std::this_thread::sleep_for(1ms);
            cancel = true;
        });
        const auto start = Clock::now();
        // Blocks this thread until the other one sets the flag, which is passed by pointer and so
        // has to outlive the call.
        const auto r = httpGetEx(server_.url("/hang"), HttpOptions{}, &cancel);
        const double seconds = secondsSince(start);
        // Join before any check. A failed check returns from the slot, and destroying a thread
        // that is still joinable ends the whole program.
        canceller.join();
        QVERIFY(r.body.isEmpty());
        QCOMPARE(r.error, QStringLiteral("cancelled"));
        // Two seconds is well under the 20 the server holds, so the call cannot have ended by
        // waiting for the answer.
        QVERIFY2(seconds < 2, qPrintable(QString("cancelled after %1 s").arg(seconds)));

        cancel = true;                       // already set: nothing is fetched
        QVERIFY(httpGetEx(server_.url("/ok"), HttpOptions{}, &cancel).body.isEmpty());
    }

    // The streaming GET hands the body on in pieces and keeps none; the size cap is the
    // receiver's business, not applied to a stream.
    void streamHandsPiecesOn()
    {
        HttpOptions options;
        // Far below the 100,000 bytes sent, so a cap applied to the stream would show at once in
        // what is received.
        options.maxBodyBytes = 10;
        std::string received;
        int pieces = 0;
        QList<QPair<qint64, qint64>> progress;
        // The null pointer is the cancel flag: this transfer runs without one.
        const auto r = platform::httpGetStream(
            server_.url("/big"), options, nullptr,
            [&](const char* data, size_t size) {
                // The data comes as a pointer and a size with no promise of a terminator, so both
                // are passed to append.
                received.append(data, size);
                ++pieces;
                return true;
            },
            [&](qint64 done, qint64 total) { progress << qMakePair(done, total); });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.status, 200L);
        QVERIFY(r.body.isEmpty());
        QVERIFY(received == kBig);
        // More than one piece shows that the body was not gathered first and handed over in one
        // go.
        QVERIFY(pieces > 1);
        // Counted on the wire (the server compresses text), ending at the announced length.
        QVERIFY(!progress.isEmpty());
        // Without this the next check could pass with both numbers at zero.
        QVERIFY(progress.last().first > 0);
        QCOMPARE(progress.last().first, progress.last().second);
        // The count may repeat between two reports but must never go back.
        for (qsizetype i = 1; i < progress.size(); ++i)
            QVERIFY(progress[i].first >= progress[i - 1].first);
    }

    void streamFailures_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("stopAfter");   // bytes the receiver takes before it says stop; -1: all
        QTest::addColumn<QString>("reason");
        // The receiver refuses once it has taken 1000 bytes, and the error has to name the
        // receiver, not the network.
        QTest::newRow("receiver stops") << QByteArray("/big") << 1000 << "stopped by the receiver";
        QTest::newRow("404") << QByteArray("/missing") << -1 << "status 404";
        QTest::newRow("empty body") << QByteArray("/empty") << -1 << "empty body";
        QTest::newRow("redirect to a file refused") << QByteArray("/to-file") << -1 << "file";
        QTest::newRow("stops mid-body") << QByteArray("/stall") << -1 << "stalled";
    }
    void streamFailures()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, stopAfter);
        QFETCH(QString, reason);
        HttpOptions options;
        // Matters only for the /stall row, which would otherwise wait for the default time-out.
        options.stallTimeout = 1s;
        qint64 taken = 0;
        const auto r = platform::httpGetStream(server_.url(path.constData()), options, nullptr,
                                               [&](const char*, size_t size) {
                                                   taken += qint64(size);
                                                   // A negative limit takes everything. With 1000, the
                                                   // piece that brings the total to 1000 or more is
                                                   // still counted and then answered with false.
                                                   return stopAfter < 0 || taken < stopAfter;
                                               });
        QVERIFY2(r.error.contains(reason, Qt::CaseInsensitive), qPrintable(r.error));
        QVERIFY(r.body.isEmpty());
        // Pieces come in sizes the test does not choose, so the total may overshoot 1000. It only
        // has to stay short of the full body.
        if (stopAfter >= 0)
            QVERIFY(taken < qint64(kBig.size()));
    }

    // The download traces each failure with its reason, as debug: whether it is a fault worth a
    // warning is for the caller to say (see test_fault_journal). Silent by default.
    void failuresAreTracedWhenAsked()
    {
        // Static because a message handler is a plain function pointer: the lambda can capture
        // nothing, yet it has to reach this list.
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                // Other categories are dropped, so unrelated messages cannot disturb the count.
                if (QByteArray(context.category) == "tv.http")
                    lines << (type == QtDebugMsg ? message : QStringLiteral("not as debug: ") + message);
            });
        httpGetEx(server_.url("/missing"));
        // A copy taken before the category is switched on, to tell the silent first run from the
        // second.
        const QStringList byDefault = lines;
        QLoggingCategory::setFilterRules(QStringLiteral("tv.http.debug=true"));
        httpGetEx(server_.url("/missing"));
        // The filter rules and the handler belong to the whole process. Both are put back before
        // the checks, because a failed check returns at once and would leave them set for later
        // tests.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);

        QVERIFY(byDefault.isEmpty());
        // Two failed downloads but one line: nothing from the first, and exactly one trace from
        // the second.
        QCOMPARE(lines.size(), 1);
        // A message of another type was stored with a prefix, so startsWith also proves that it
        // came as debug.
        QVERIFY2(lines[0].startsWith("download of") && lines[0].contains("/missing")
                     && lines[0].contains("HTTP status 404"),
                 qPrintable(lines[0]));
    }

    void requestLineEncoding_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<bool>("keepEscapes");
        // An escape is a percent sign with two hex digits after it: %20 and %e4 pass as they are,
        // letter case included. In %2x the x is no hex digit, so its percent sign becomes %25, as
        // does the lone one at the end.
        QTest::newRow("escapes kept once asked")
            << QByteArray("a%20b/%e4%2x%") << QByteArray("a%20b/%e4%252x%25") << true;
        QTest::newRow("query kept") << QByteArray("tv/qqtvso.asp?keyword=a&b=c/d:e") << QByteArray("tv/qqtvso.asp?keyword=a&b=c/d:e") << false;
        // The function works on bytes and knows no character set: each byte above ASCII becomes
        // its own escape, in upper-case digits.
        QTest::newRow("gbk bytes") << QByteArray("k=\xD1\xEB\xCA\xD3") << QByteArray("k=%D1%EB%CA%D3") << false;
        QTest::newRow("space and percent") << QByteArray("a b%") << QByteArray("a%20b%25") << false;
        // The # is escaped here. Dropping a fragment is left to requestLine.
        QTest::newRow("specials") << QByteArray("\"<>\\^`{|}#") << QByteArray("%22%3C%3E%5C%5E%60%7B%7C%7D%23") << false;
        // Escaping CR and LF keeps the address from breaking out of its line in the request.
        QTest::newRow("controls") << QByteArray("\r\n\x7F", 3) << QByteArray("%0D%0A%7F") << false;
        QTest::newRow("unreserved kept") << QByteArray("-._~!$'()*+,;=@[]") << QByteArray("-._~!$'()*+,;=@[]") << false;
    }
    void requestLineEncoding()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        QFETCH(bool, keepEscapes);
        QCOMPARE(platform::encodeForRequestLine(in, keepEscapes ? platform::Escapes::Keep : platform::Escapes::Encode), out);
    }

    // Every download turns its address into a request line here: the service's (GBK, its base
    // written, the rest added by the program) and the web's (UTF-8, written whole).
    void requestLineForAddress_data()
    {
        QTest::addColumn<QString>("address");
        // The leading part of the address that was written by hand. Its escapes are kept, while a
        // percent sign after it is taken literally.
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("gbk");
        QTest::addColumn<QByteArray>("line");
        // The base matches, so its %20 stays. In the rest, the keyword becomes GBK bytes, the
        // space %20 and the # %23, since a # here is part of the keyword.
        QTest::newRow("service keyword after its base")
            << QStringLiteral("http://h/p%20q/tv/so.asp?keyword=央视 #1") << QStringLiteral("http://h/p%20q/") << true
            << QByteArray("http://h/p%20q/tv/so.asp?keyword=%D1%EB%CA%D3%20%231");
        // With no written part nothing counts as escaped already, so the percent sign itself is
        // encoded and %20 turns into %2520.
        QTest::newRow("service without a base") << QStringLiteral("a%20b") << QString() << true << QByteArray("a%2520b");
        // The address does not begin with the base, so the base lends it no protection and its %20
        // is encoded again.
        QTest::newRow("address outside the base")
            << QStringLiteral("http://other/x%20y") << QStringLiteral("http://h/") << true << QByteArray("http://other/x%2520y");
        QTest::newRow("web address written whole")
            << QStringLiteral("http://h/频道 list.m3u?x=%41") << QStringLiteral("http://h/频道 list.m3u?x=%41") << false
            << QByteArray("http://h/%E9%A2%91%E9%81%93%20list.m3u?x=%41");
        // The opposite of the service case above: in a web address the # starts a fragment, which
        // belongs to the client, so it is cut off.
        QTest::newRow("fragment never sent")
            << QStringLiteral("https://h/list.m3u#top") << QStringLiteral("https://h/list.m3u#top") << false
            << QByteArray("https://h/list.m3u");
        // A host name goes into its Punycode form, not into percent escapes, while the user before
        // it and the port after it stay in place.
        QTest::newRow("host outside ASCII")
            << QStringLiteral("http://me@电视.中国:8080/g.xml") << QStringLiteral("http://me@电视.中国:8080/g.xml") << false
            << QByteArray("http://me@xn--wnys25b.xn--fiqs8s:8080/g.xml");
        // The brackets and colons of an IPv6 host have to survive; only the space in the path is
        // encoded.
        QTest::newRow("bracketed address host")
            << QStringLiteral("http://[::1]:8808/a b") << QStringLiteral("http://[::1]:8808/a b") << false
            << QByteArray("http://[::1]:8808/a%20b");
    }
    void requestLineForAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, written);
        QFETCH(bool, gbk);
        QFETCH(QByteArray, line);
        QCOMPARE(platform::requestLine(address, written, gbk ? platform::AddressCharset::Gbk : platform::AddressCharset::Utf8),
                 line);
    }
};

QTEST_GUILESS_MAIN(TestHttp)
#include "test_http.moc"
