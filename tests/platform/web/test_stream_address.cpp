// The guard in front of the stream player: only absolute http and https addresses with a host
// reach the web engine.
#include "platform/web/StreamAddress.h"

#include <QtTest>

// Feeds a table of address strings to playableStreamAddress, one test run per row, and compares
// only whether a value comes back, not what that value is.
class TestStreamAddress : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with the test by its _data suffix, so the two must be renamed together.
    void onlyWebStreamsArePlayable_data();
    void onlyWebStreamsArePlayable();
};

void TestStreamAddress::onlyWebStreamsArePlayable_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("playable");
    QTest::newRow("http") << "http://s.example/live/1.m3u8" << true;
    QTest::newRow("https, upper-case scheme") << "HTTPS://s.example/a.mp4" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("data") << "data:text/html,<script>1</script>" << false;
    QTest::newRow("rtmp") << "rtmp://s.example/live" << false;
    QTest::newRow("relative") << "live/1.m3u8" << false;
    // The scheme passes here, but nothing stands between the second and third slash, so the host
    // is empty and /x is the path.
    QTest::newRow("no host") << "http:///x" << false;
    QTest::newRow("empty") << "" << false;
}

void TestStreamAddress::onlyWebStreamsArePlayable()
{
    QFETCH(QString, address);
    QFETCH(bool, playable);
    QCOMPARE(platform::playableStreamAddress(address).has_value(), playable);
}

QTEST_GUILESS_MAIN(TestStreamAddress)
#include "test_stream_address.moc"
