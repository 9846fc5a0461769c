// The web engine's flags with our features switched off join whatever the person set: the engine
// keeps only the last --disable-features, so a second one would silently drop the person's.
#include <platform/web/ChromiumFlags.h>

#include <QtTest>

class TestChromiumFlags : public QObject {
    Q_OBJECT
private slots:
    void ourFeaturesJoinThePersonsFlags_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none set") << QByteArray() << QByteArray("--disable-features=A,B");
        QTest::newRow("other flags kept") << QByteArray("--enable-logging  --v=1")
                                          << QByteArray("--enable-logging --v=1 --disable-features=A,B");
        QTest::newRow("the person's list extended")
            << QByteArray("--disable-features=X --ignore-gpu-blocklist")
            << QByteArray("--disable-features=X,A,B --ignore-gpu-blocklist");
        QTest::newRow("only the last list counts, so it is that one")
            << QByteArray("--disable-features=X --disable-features=Y,")
            << QByteArray("--disable-features=X --disable-features=Y,A,B");
        QTest::newRow("a feature already off is not listed twice") << QByteArray("--disable-features=B")
                                                                   << QByteArray("--disable-features=B,A");
    }
    void ourFeaturesJoinThePersonsFlags()
    {
        QFETCH(QByteArray, flags);
        QFETCH(QByteArray, expected);
        QCOMPARE(platform::withFeaturesDisabled(flags, {"A", "B"}), expected);
    }
};

QTEST_GUILESS_MAIN(TestChromiumFlags)
#include "test_chromium_flags.moc"
