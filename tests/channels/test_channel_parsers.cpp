// The channel list and programme guide parsers, on text and on GBK bytes.

#include "channels/service/ChannelListParser.h"
#include "channels/service/GuideParser.h"
#include "channels/service/ServiceText.h"
#include "platform/text/Gbk.h"

#include <QtTest>

using channels::ChannelListEntry;

namespace {

// "G:name" for a group, "C:name|path|code" for a channel.
QStringList describe(const std::vector<ChannelListEntry>& entries)
{
    // The order of entries is kept. A group shows only its name, so its path and code are not
    // compared. The three-argument arg fills all places in one pass, so a % in a name is left
    // alone.
    QStringList out;
    for (const ChannelListEntry& e : entries) {
        if (e.kind == ChannelListEntry::Kind::Group)
            out << QStringLiteral("G:") + e.name;
        else
            out << QStringLiteral("C:%1|%2|%3").arg(e.name, e.path, e.code);
    }
    return out;
}

// A guide answer as the listings service writes it: something before the first call, one
// call per programme, each programme's text starting with a line feed after its markup.
QString guideAnswer(const QStringList& programmes)
{
    // Something must stand before the first call: guideBody_data expects a call at the first byte
    // to be no guide.
    QString text = QStringLiteral("\r\n<script type=\"text/javascript\">\r\n");
    text += QStringLiteral("document.write('<b>今日节目</b>');\r\n");
    for (const QString& p : programmes)
        text += QStringLiteral("document.write('<br>\n") + p + QStringLiteral("');\r\n");
    return text + QStringLiteral("</script>\r\n");
}

QDateTime at(const QString& hhmmss, int ms = 0)
{
    // The milliseconds are added after parsing because the format has none. The fixed date keeps
    // the run's own day out of the results.
    return QDateTime(QDate(2024, 5, 1), QTime::fromString(hhmmss, QStringLiteral("hh:mm:ss")).addMSecs(ms));
}

QString tipBody(const QString& current, const QString& next)
{
    // No line feed is added between a label and its programme: the programme brings its own, and
    // an empty one leaves the label bare.
    return QStringLiteral("\r\n正在播放：") + current + QStringLiteral("\r\n\r\n即将播放：") + next;
}

} // namespace

class TestChannelParsers : public QObject {
    Q_OBJECT
private slots:
    void listLines_data();
    void listLines();
    void listBytes_data();
    void listBytes();

    void guideBody_data();
    void guideBody();
    void guideFromGbkBytes();
    void tipHtml();
};

void TestChannelParsers::listLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // The fourth field decides: exactly 首页 makes a group, anything else a channel, whose fourth
    // field is then dropped.
    QTest::newRow("group then channels")
        << QStringLiteral("央视频道★★★首页\nCCTV-1 综合★tv/play/cctv1.html★cctv1★直播\nCCTV-2★p2★c2★x\n")
        << QStringList{"G:央视频道", "C:CCTV-1 综合|tv/play/cctv1.html|cctv1", "C:CCTV-2|p2|c2"};
    // The carriage return has to go before the fourth field is compared, or 首页 would not match and
    // the group would become a channel.
    QTest::newRow("crlf line ends")
        << QStringLiteral("卫视★★★首页\r\n湖南卫视★p★hunan★直播\r\n")
        << QStringList{"G:卫视", "C:湖南卫视|p|hunan"};
    QTest::newRow("five fields with 首页 is a group named by field 1")
        << QStringLiteral("体育★a★b★首页★e") << QStringList{"G:体育"};
    QTest::newRow("首页 followed by a space is a channel")
        << QStringLiteral("体育★a★b★首页 ") << QStringList{"C:体育|a|b"};
    QTest::newRow("fields beyond the fourth are ignored")
        << QStringLiteral("A★p★c★x★y★z") << QStringList{"C:A|p|c"};
    // C has nothing after its last separator, but that empty fourth field is enough to keep it; B,
    // without the separator, is dropped.
    QTest::newRow("two and three fields are skipped")
        << QStringLiteral("G★★★首页\nA★p\nB★p★c\nC★p★c★\n") << QStringList{"G:G", "C:C|p|c"};
    QTest::newRow("lines without a separator and empty lines are skipped")
        << QStringLiteral("\n\nplain text\r\n\r\nG★★★首页\n") << QStringList{"G:G"};
    QTest::newRow("a channel before any group is kept in order")
        << QStringLiteral("A★p★c★x\nG★★★首页\nB★q★d★x") << QStringList{"C:A|p|c", "G:G", "C:B|q|d"};
    QTest::newRow("empty fields") << QStringLiteral("★★★x") << QStringList{"C:||"};
    QTest::newRow("nothing") << QString() << QStringList{};
}

void TestChannelParsers::listLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(channels::parseChannelList(text)), expected);
}

void TestChannelParsers::listBytes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    const QByteArray group = platform::encodeGbk(QStringLiteral("G★★★首页\r\n"));
    // The explicit length is needed: QByteArray would read the literal alone as an empty string
    // and the zero byte would be lost.
    QTest::newRow("zero byte ends the text")
        << group + platform::encodeGbk(QStringLiteral("A★p★c★x\r\n")) + QByteArray("\0", 1)
               + platform::encodeGbk(QStringLiteral("B★p★c★x\r\n"))
        << QStringList{"G:G", "C:A|p|c"};
    // "啊" is B0 A1 and "锟" is EF BF: together they hold the bytes of "★" (A1 EF) across two
    // characters, which must not split the line.
    const QByteArray straddling = platform::encodeGbk(QStringLiteral("X啊锟Y★★★首页"));
    // Checks the premise: without A1 EF in the encoded bytes the next row would pass without
    // testing anything.
    QVERIFY(straddling.contains("\xA1\xEF"));
    QTest::newRow("star bytes across two characters") << straddling << QStringList{"G:X啊锟Y"};
    // 0x81 opens a two-byte character that a carriage return cannot finish. The channel on the
    // next line must still come out as plain A.
    QTest::newRow("broken GBK does not stop the list")
        << group + QByteArray("\x81\r\n") + platform::encodeGbk(QStringLiteral("A★p★c★x"))
        << QStringList{"G:G", "C:A|p|c"};
    QTest::newRow("empty body") << QByteArray() << QStringList{};
}

void TestChannelParsers::listBytes()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(channels::parseChannelList(channels::serviceText(body))), expected);
}

void TestChannelParsers::guideBody_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");

    const QString day = guideAnswer({"08:00 朝闻天下", "09:00 新闻直播间", "10:00 今日说法"});
    QTest::newRow("on air and next") << day << at("08:30:00")
                                     << tipBody("\n08:00 朝闻天下", "\n09:00 新闻直播间");
    QTest::newRow("first programme still to come: nothing on air")
        << day << at("07:00:00") << tipBody("", "\n08:00 朝闻天下");
    // A programme is on air only after its start second has passed: at 09:00:00 the 09:00 line is
    // still next.
    QTest::newRow("at the start second a programme is still next")
        << day << at("09:00:00") << tipBody("\n08:00 朝闻天下", "\n09:00 新闻直播间");
    // Fractions of a second are ignored, so 09:00:00.999 counts as 09:00:00.
    QTest::newRow("within the start second too")
        << day << at("09:00:00", 999) << tipBody("\n08:00 朝闻天下", "\n09:00 新闻直播间");
    QTest::newRow("one second later it is on air")
        << day << at("09:00:01") << tipBody("\n09:00 新闻直播间", "\n10:00 今日说法");
    // With nothing left to come the body is empty, which is not the same as noGuideBody.
    QTest::newRow("every programme started") << day << at("23:59:59") << QString();

    // Lines are ordered by the clock, not by the broadcasting night: 01:30 goes before 23:00
    // although the service sends it after.
    const QString wrapped = guideAnswer({"23:00 晚间新闻", "01:30 午夜剧场"});
    QTest::newRow("01:30 comes before 23:00") << wrapped << at("00:10:00") << tipBody("", "\n01:30 午夜剧场");
    QTest::newRow("after 01:30 the next is 23:00")
        << wrapped << at("02:00:00") << tipBody("\n01:30 午夜剧场", "\n23:00 晚间新闻");

    // Passing over the lines once per hour took the 03:00 line at 2 for its "2:1" too, so it
    // stood before 02:00 and hid it.
    const QString score = guideAnswer({"01:00 体育新闻", "03:00 足球之夜 2:1 回顾", "02:00 篮球公园"});
    QTest::newRow("a time in a title neither duplicates nor moves a line")
        << score << at("02:30:00") << tipBody("\n02:00 篮球公园", "\n03:00 足球之夜 2:1 回顾");
    // Only the hour orders the lines: 00:30, 05:30, 05:00, 10:00. At 05:10 the first not yet
    // started is 05:30, and the line just before it, 00:30, is shown as on air although 05:00 has
    // begun.
    QTest::newRow("early hours ordered, same hour kept in service order")
        << guideAnswer({"10:00 C", "05:30 B2", "05:00 B1", "00:30 A"}) << at("05:10:00")
        << tipBody("\n00:30 A", "\n05:30 B2");

    // 08:60 is no time, so at 08:00 it is not still to come; standing just before 09:00, the first
    // valid later line, it is shown as on air.
    QTest::newRow("times that are not hh:mm count as started")
        << guideAnswer({"7:30 一位小时", "08:60 六十分", "24:00 二十四点", "09:00 正常"}) << at("08:00:00")
        << tipBody("\n08:60 六十分", "\n09:00 正常");
    // Without the line feed the time is not where it is looked for, so 08:00 counts as started
    // although it is only 07:00.
    QTest::newRow("a programme without its leading byte counts as started")
        << QStringLiteral("x\r\n<script>document.write('08:00 A');document.write('<br>\n09:00 B');")
        << at("07:00:00") << tipBody("08:00 A", "\n09:00 B");
    QTest::newRow("lines are HTML-escaped")
        << guideAnswer({"08:00 A&B >C", "09:00 \"D\""}) << at("08:30:00")
        << tipBody("\n08:00 A&amp;B &gt;C", "\n09:00 &quot;D&quot;");
    // The service writes for a browser: its references stand for characters, which are then
    // escaped once for the tip, never shown as "&nbsp;" and never turned into markup.
    QTest::newRow("character references are decoded, then escaped")
        << guideAnswer({"08:00 A&amp;B&nbsp;C &#20013;&#x6587;", "09:00 &lt;b&gt;D&quot;"}) << at("08:30:00")
        << tipBody(QStringLiteral("\n08:00 A&amp;B\u00A0C 中文"), "\n09:00 &lt;b&gt;D&quot;");
    // Zero, a surrogate, a number beyond Unicode and a reference without its semicolon name no
    // character to put in, so their & is escaped as plain text.
    QTest::newRow("what is not a reference stays as written")
        << guideAnswer({"08:00 R&D &bogus; &#0; &#xD800; &#99999999; &amp", "09:00 B"}) << at("08:30:00")
        << tipBody("\n08:00 R&amp;D &amp;bogus; &amp;#0; &amp;#xD800; &amp;#99999999; &amp;amp", "\n09:00 B");
    QTest::newRow("spaces stay in the lines")
        << guideAnswer({"08:00  双  空格", "09:00 B"}) << at("07:00:00") << tipBody("", "\n08:00  双  空格");

    QTest::newRow("no call is no guide") << QStringLiteral("\r\n// 暂无\r\n") << at("08:00:00")
                                         << channels::noGuideBody;
    QTest::newRow("a call at the first byte is no guide")
        << QStringLiteral("document.write('<br>\n08:00 A');") << at("07:00:00") << channels::noGuideBody;
    QTest::newRow("empty answer is no guide") << QString() << at("07:00:00") << channels::noGuideBody;
    // The markup never closes, so it is kept as text and escaped instead of swallowing what
    // follows.
    QTest::newRow("unclosed markup keeps the rest")
        << QStringLiteral("\r\ndocument.write('\n08:00 A <b');document.write('\n09:00 B');") << at("07:00:00")
        << tipBody("", "\n08:00 A &lt;b");
}

void TestChannelParsers::guideBody()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QCOMPARE(channels::guideTipBody(text, now), expected);
}

void TestChannelParsers::guideFromGbkBytes()
{
    const QByteArray body = platform::encodeGbk(guideAnswer({"08:00 朝闻天下", "09:00 新闻"}));
    QByteArray withZero = body;
    // The zero byte goes in front of the line feed before 09:00, inside that programme's call.
    withZero.insert(body.indexOf("09:00") - 1, QByteArray("\0", 1));
    QCOMPARE(channels::guideTipBody(channels::serviceText(body), at("08:10:00")),
             tipBody("\n08:00 朝闻天下", "\n09:00 新闻"));
    // The text ends at the zero byte, so 08:00 is the only programme left; at 08:10 it has started
    // and nothing is next.
    QCOMPARE(channels::guideTipBody(channels::serviceText(withZero), at("08:10:00")), QString());
}

void TestChannelParsers::tipHtml()
{
    QCOMPARE(channels::guideTipHtml(QStringLiteral("CCTV-1 综合"), channels::noGuideBody),
             QStringLiteral("<DIV align=center><b><font color=red>双击播放:CCTV-1 综合</font></b><br><hr>"
                            "<font color=white>\r\n暂无节目预告</font></DIV>"));
    // A channel name comes from the service's list, so markup in it must show as text.
    QCOMPARE(channels::guideTipHtml(QStringLiteral("<i>&</i>"), QString()),
             QStringLiteral("<DIV align=center><b><font color=red>双击播放:&lt;i&gt;&amp;&lt;/i&gt;</font></b><br><hr>"
                            "<font color=white></font></DIV>"));
}

QTEST_GUILESS_MAIN(TestChannelParsers)
#include "test_channel_parsers.moc"
