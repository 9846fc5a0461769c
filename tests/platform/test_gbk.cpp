// GBK at the program's edges: known byte pairs, round trips, and hostile bytes.

#include <platform/text/Gbk.h>

#include <QtTest>

using platform::decodeGbk;
using platform::encodeGbk;

// Checks decodeGbk and encodeGbk against fixed byte pairs, then against each other, and finally
// runs the decoder over all pairs with a lead byte from 0x80 up. Bytes that do not decode become
// U+FFFD and characters GBK lacks become a question mark, so neither direction reports an error or
// drops the text around the bad spot. The slots keep no state between them.
class TestGbk : public QObject {
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("ascii") << QByteArray("tv/qqlb.html") << QString("tv/qqlb.html");
        QTest::newRow("star") << QByteArray("\xA1\xEF") << QString("★");
        QTest::newRow("chinese") << QByteArray("\xD1\xEB\xCA\xD3") << QString("央视");
        QTest::newRow("gbk extension") << QByteArray("\x81\x40") << QString("丂");
        QTest::newRow("euro of code page 936") << QByteArray("\x80") << QString("€");
        // The literal is split after \xFF because a hex escape takes as many digits as follow, and
        // the b would be read as one of them.
        QTest::newRow("invalid byte") << QByteArray("a\xFF" "b") << QString("a\uFFFDb");
        // Only the lead byte is replaced. 0x20 cannot be a trail byte, so it is read again as a
        // space and the x after it survives.
        QTest::newRow("invalid trail byte") << QByteArray("\x81\x20x") << QString("\uFFFD x");
        // The first pair decodes, and the lead byte left without a partner at the end gives one
        // U+FFFD instead of vanishing.
        QTest::newRow("trailing lead byte") << QByteArray("\xD1\xEB\xCA") << QString("央\uFFFD");
        QTest::newRow("lone lead byte") << QByteArray("\xD1") << QString("\uFFFD");
        // The length 3 is given because the constructor would otherwise stop at the NUL and hold
        // only the a.
        QTest::newRow("nul kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + "b");
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeGbk(bytes), text);
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("channel line") << QString("★央视频道,tv/cctv1.html,cctv1");
        QTest::newRow("status") << QString("节目列表加载完毕，请点播！");
        QTest::newRow("mixed") << QString("CCTV-5 体育 (HD) 正在播放：");
    }
    void roundTrips()
    {
        QFETCH(QString, text);
        const QByteArray bytes = encodeGbk(text);
        // size() counts UTF-16 units on the right and bytes on the left: the status row has 13
        // characters, all double-byte, and so becomes 26 bytes.
        QVERIFY(bytes.size() > text.size());   // the Chinese became byte pairs
        QCOMPARE(decodeGbk(bytes), text);
    }

    void encodeReplacesWhatGbkCannotHold()
    {
        QCOMPARE(encodeGbk("★"), QByteArray("\xA1\xEF"));
        QCOMPARE(encodeGbk(QString("a") + QChar(0x0E01) + "b"), QByteArray("a?b"));   // Thai
        // The emoji takes two UTF-16 units but must give a single question mark, so a surrogate
        // pair is replaced as one character.
        QCOMPARE(encodeGbk(QString::fromUtf8("x\xF0\x9F\x93\xBAy")), QByteArray("x?y")); // emoji
        // A high surrogate with no partner is replaced alone and must not take the z with it.
        QCOMPARE(encodeGbk(QString(QChar(0xD800)) + "z"), QByteArray("?z"));          // lone surrogate
    }

    void everyBytePairDecodesWithoutTrouble()
    {
        // Each lead byte with each trail byte, then a space: the space always comes through,
        // so nothing was swallowed or looped over.
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            // One buffer for each lead byte: 256 trail bytes at three bytes a group make 768
            // bytes.
            QByteArray bytes;
            for (int trail = 0; trail <= 0xFF; ++trail)
                bytes.append(char(lead)).append(char(trail)).append(' ');
            const QString text = decodeGbk(bytes);
            // At least and not exactly 256, because the trail byte 0x20 can come through as a
            // space of its own: lead 0x81 gives 257.
            QVERIFY(text.count(' ') >= 256);
            // No byte may yield more than one UTF-16 unit on balance, which bounds the output by
            // the input.
            QVERIFY(text.size() <= bytes.size());
        }
    }
};

QTEST_GUILESS_MAIN(TestGbk)
#include "test_gbk.moc"
