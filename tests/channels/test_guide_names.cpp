// The names a playlist and a guide call one channel by: pairs that must meet and pairs that must
// stay apart, as a table of both names.
#include "channels/guides/GuideNames.h"

#include <QtTest>

using channels::guideNameKey;

// Qt Test pairs a slot with the table named after it plus _data, so the two names must change
// together. Two tables compare the keys of two names with each other; the third pins exact keys,
// because a change that altered both sides of a pair alike would go unnoticed in the first two.
class TestGuideNames : public QObject {
    Q_OBJECT

private slots:
    void sameChannel_data();
    void sameChannel();
    void otherChannels_data();
    void otherChannels();
    void keys_data();
    void keys();
};

void TestGuideNames::sameChannel_data()
{
    QTest::addColumn<QString>("playlist");
    QTest::addColumn<QString>("guide");
    QTest::newRow("CCTV suffix and a resolution") << "CCTV-1综合 (1080p)" << "CCTV1";
    QTest::newRow("CCTV suffix with a space") << "CCTV-13 新闻" << "CCTV13";
    QTest::newRow("CCTV words apart") << "CCTV 1" << "CCTV-1 综合";
    QTest::newRow("CCTV with a leading zero") << "CCTV01" << "CCTV1";
    QTest::newRow("CCTV-5+ with its suffix") << "CCTV-5+体育赛事" << "CCTV5+";
    QTest::newRow("CCTV-5+ apart") << "CCTV-5 + HD" << "CCTV5+";
    QTest::newRow("CCTV with 频道") << "CCTV-6电影频道" << "CCTV6";
    QTest::newRow("CCTV tag after the number") << "CCTV-1 1080P" << "cctv1";
    QTest::newRow("CCTV 4K and its tag") << "CCTV-4K 超高清" << "CCTV4K";
    QTest::newRow("CCTV tag glued on") << "CCTV1HD" << "CCTV-1";
    QTest::newRow("CCTV traditional suffix") << "CCTV-1綜合" << "CCTV1";
    QTest::newRow("full width, case") << "ＣＣＴＶ１" << "cctv1";
    QTest::newRow("traditional and simplified") << "湖南衛視" << "湖南卫视";
    QTest::newRow("HD as a word") << "湖南卫视 HD" << "湖南卫视";
    QTest::newRow("HD glued on") << "湖南卫视HD" << "湖南卫视";
    // 4K is a tag here and goes, while in CCTV-4K it is the channel's number and must stay; a tag
    // stripper that runs before the number is read would break the latter.
    QTest::newRow("FHD and 4K") << "东方卫视 FHD 4K" << "东方卫视";
    QTest::newRow("Chinese tags") << "浙江卫视高清" << "浙江卫视";
    QTest::newRow("超清 and 标清") << "北京卫视超清" << "北京卫视标清";
    QTest::newRow("square note") << "江苏卫视[备用]" << "江苏卫视";
    QTest::newRow("full-width and lenticular notes") << "【回看】江苏卫视［1］" << "江苏卫视";
    QTest::newRow("resolution in full-width parentheses") << "深圳卫视（1080p）" << "深圳卫视";
    QTest::newRow("resolution glued on") << "深圳卫视1080p" << "深圳卫视";
    QTest::newRow("frames per second") << "深圳卫视 (1080p 50fps)" << "深圳卫视";
    QTest::newRow("punctuation and spaces") << "Channel  News · Asia" << "channel-news-asia";
    // The parentheses go but the words in them stay, unlike those around a resolution; dropping
    // both would merge this feed with plain 凤凰卫视.
    QTest::newRow("a part of the name in parentheses") << "凤凰卫视(香港)" << "凤凰卫视 香港";
}

void TestGuideNames::sameChannel()
{
    QFETCH(QString, playlist);
    QFETCH(QString, guide);
    QCOMPARE(guideNameKey(playlist), guideNameKey(guide));
    // Two empty keys are equal, so without this a function that returned nothing would pass the
    // whole table.
    QVERIFY(!guideNameKey(playlist).isEmpty());
}

void TestGuideNames::otherChannels_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    QTest::newRow("CCTV-5+ is not CCTV-5") << "CCTV-5+体育赛事" << "CCTV-5体育";
    QTest::newRow("CCTV-4K is not CCTV-4") << "CCTV-4K" << "CCTV-4";
    QTest::newRow("CCTV-1 is not CCTV-10") << "CCTV-1" << "CCTV-10";
    QTest::newRow("regional feeds") << "CCTV-4 欧洲" << "CCTV-4";
    QTest::newRow("numbers of a name") << "湖南卫视1" << "湖南卫视2";
    // HD glued to a Chinese character or a digit is a tag; after a Latin letter it may be the end
    // of a word.
    QTest::newRow("a word ending in hd") << "Shd" << "S";
    QTest::newRow("parentheses that name a place") << "凤凰卫视(香港)" << "凤凰卫视";
}

void TestGuideNames::otherChannels()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    // The keys are equal when this fails, so printing one shows what both names fell together to.
    QVERIFY2(guideNameKey(one) != guideNameKey(other), qPrintable(guideNameKey(one)));
}

void TestGuideNames::keys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("CCTV-5+") << "CCTV-5+体育" << "cctv5+";
    QTest::newRow("CCTV-1 综合") << "CCTV-1 综合" << "cctv1";
    QTest::newRow("CCTV without a number") << "CCTV娱乐" << "cctv娱乐";
    // Stripping the tag would leave nothing, so the tag itself becomes the key.
    QTest::newRow("nothing but a tag") << "HD" << "hd";
    QTest::newRow("nothing but a note") << "[备用]" << "备用";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("spaces") << "   " << "";
    QTest::newRow("a bracket left open") << "江苏卫视[备用" << "江苏卫视备用";
    QTest::newRow("a closing bracket alone") << "江苏卫视]" << "江苏卫视";
    QTest::newRow("an empty note") << "江苏卫视[]" << "江苏卫视";
    QTest::newRow("notes and tags one after the other") << "江苏卫视(高清)[备用](1080p)【2】" << "江苏卫视";
    // The closed pair (HD) goes with its tag; the three brackets left open are dropped as
    // punctuation and the "a" behind one stays.
    QTest::newRow("brackets left open, then closed") << "((江苏卫视[a(HD)" << "江苏卫视a";
    // Looking for a closing bracket afresh from each of 20000 open ones would cost the square of
    // the length.
    QTest::newRow("a long run of open brackets") << QString(20000, u'(') + "江苏卫视" << "江苏卫视";
}

void TestGuideNames::keys()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(guideNameKey(name), key);
}

QTEST_APPLESS_MAIN(TestGuideNames)
#include "test_guide_names.moc"
