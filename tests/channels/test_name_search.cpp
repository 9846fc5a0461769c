// The playlist search's matching rules, one table row per case: widths, case, punctuation, both
// scripts, full pinyin, initials, half-typed syllables, mixes, polyphones, channel numbers, the
// ranking and text that must not crash or freeze the matcher.
#include "channels/search/NameMatch.h"
#include "channels/search/SearchIndex.h"

#include <QElapsedTimer>
#include <QTest>

using namespace channels::search;

// Calls the matcher directly for single names and through SearchIndex for lists. It needs no
// application object, as the main macro at the end provides none.
class TestNameSearch : public QObject {
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void folding();
    void rankingInIndex();
    void narrowingKeepsTheSameResults();
    void channelNumbers();
    void badInput();
};

// Each row gives keyword, name and whether they match. Rows that must not match stand beside
// similar ones that must, so a rule made too lenient shows up as well as one too strict.
void TestNameSearch::matches_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("match");
    // case and width (NFKC)
    QTest::newRow("case") << "cctv" << "CCTV-1 综合" << true;
    QTest::newRow("full-width name") << "cctv5" << "ＣＣＴＶ－５ 体育" << true;
    QTest::newRow("full-width keyword") << "ＣＣＴＶ１" << "CCTV-1 综合" << true;
    QTest::newRow("full-width upper keyword") << "ｃｃｔｖ" << "CCTV-13 新闻" << true;
    // punctuation and spaces do not count
    QTest::newRow("hyphen in name") << "cctv1" << "CCTV-1 综合" << true;
    QTest::newRow("space in keyword") << "cctv 13" << "CCTV13" << true;
    QTest::newRow("dot and underscore") << "abc" << "a.b_c" << true;
    QTest::newRow("Chinese punctuation") << "凤凰中文" << "凤凰·中文台" << true;
    // The plus survives folding although other punctuation is dropped; otherwise CCTV-5+ and
    // CCTV-5 could not be told apart, as the next row requires.
    QTest::newRow("plus counts") << "cctv5+" << "CCTV-5+ 体育赛事" << true;
    QTest::newRow("plus is not 5 alone") << "cctv5+" << "CCTV-5 体育" << false;
    QTest::newRow("other number") << "cctv1" << "CCTV-2 财经" << false;
    // simplified and traditional
    QTest::newRow("simplified finds traditional") << "凤凰" << "鳳凰衛視中文台" << true;
    QTest::newRow("traditional finds simplified") << "鳳凰衛視" << "凤凰卫视" << true;
    QTest::newRow("台 and 臺") << "台湾" << "臺灣" << true;
    QTest::newRow("广 and 廣") << "广东" << "廣東衛視" << true;
    QTest::newRow("other character") << "湖北" << "湖南卫视" << false;
    // pinyin
    QTest::newRow("full pinyin") << "hunan" << "湖南卫视" << true;
    QTest::newRow("full pinyin whole") << "hunanweishi" << "湖南卫视" << true;
    QTest::newRow("initials") << "hnws" << "湖南卫视" << true;
    QTest::newRow("upper initials") << "HNWS" << "湖南卫视" << true;
    // The keyword uses up hu, nan and wei and leaves 视 over: a match may end before the name does.
    QTest::newRow("half-typed syllable") << "hunanwei" << "湖南卫视" << true;
    // Each character may be met by its full syllable or by its initial, independent of the others:
    // hu, nan, w, s.
    QTest::newRow("full then initials") << "hunanws" << "湖南卫视" << true;
    // A match may also begin inside the name, here at the third character.
    QTest::newRow("initials of inside") << "ws" << "湖南卫视" << true;
    QTest::newRow("Han then initials") << "湖南ws" << "湖南卫视" << true;
    QTest::newRow("initials then Han") << "hn卫视" << "湖南卫视" << true;
    QTest::newRow("pinyin of traditional") << "fenghuang" << "鳳凰衛視中文台" << true;
    QTest::newRow("initials of traditional") << "fhws" << "鳳凰衛視" << true;
    QTest::newRow("wrong initials") << "hbws" << "湖南卫视" << false;
    QTest::newRow("letters out of order") << "nhws" << "湖南卫视" << false;
    // The initial is the first letter alone, so 浙 (zhe) is met by z, not only by zh.
    QTest::newRow("zh initial") << "zj" << "浙江卫视" << true;
    QTest::newRow("zh full") << "zhejiang" << "浙江卫视" << true;
    // The letters cctv1 match literally, then z and h are the initials of 综合 (zong he).
    QTest::newRow("latin and han mixed name") << "cctv1zh" << "CCTV-1 综合" << true;
    // 旅 is lü, which a keyboard without ü types as lv or lu; both spellings must find it.
    QTest::newRow("ü as v") << "lvyou" << "旅游卫视" << true;
    QTest::newRow("ü as u") << "luyou" << "旅游卫视" << true;
    // polyphones
    QTest::newRow("重庆 cq") << "cq" << "重庆卫视" << true;
    // 重 is read chong or zhong. The matcher does not know which is right in a word, so both
    // initials are accepted.
    QTest::newRow("重庆 zq") << "zq" << "重庆卫视" << true;
    QTest::newRow("重庆 chongqing") << "chongqing" << "重庆卫视" << true;
    QTest::newRow("银行 yh") << "yh" << "银行频道" << true;
    QTest::newRow("银行 yinhang") << "yinhang" << "银行频道" << true;
    QTest::newRow("乾隆 qianlong") << "qianlong" << "乾隆王朝" << true;
    // nothing matches
    QTest::newRow("absent letters") << "xyz" << "湖南卫视" << false;
    // The whole name is used up by hunanweishi and tai is left over. Every letter of the keyword
    // must be met.
    QTest::newRow("longer than the name") << "hunanweishitai" << "湖南卫视" << false;
}

void TestNameSearch::matches()
{
    QFETCH(QString, keyword);
    QFETCH(QString, name);
    QFETCH(bool, match);
    // matchName takes the name first and the keyword second, the reverse of the table's columns.
    // Only match or no match is checked here; the ranks have their own test.
    QCOMPARE(matchName(name, keyword) != NoMatch, match);
}

// Names and keywords are not prepared alike: both lose case, width and punctuation, but only the
// keyword is turned into simplified characters.
void TestNameSearch::folding()
{
    QCOMPARE(foldName(u"ＣＣＴＶ－５ 体育"), std::u16string(u"cctv5体育"));
    QCOMPARE(foldName(u"CCTV-1 综合"), std::u16string(u"cctv1综合"));
    // Text made of separators alone folds to nothing.
    QCOMPARE(foldName(u" ._-,!?\t"), std::u16string());
    QCOMPARE(foldName(u"鳳凰·衛視"), std::u16string(u"鳳凰衛視"));   // the name keeps its script
    QCOMPARE(prepareKeyword(u"鳳凰衛視").units, std::u16string(u"凤凰卫视"));
    QCOMPARE(prepareKeyword(u"ＣＣＴＶ").units, std::u16string(u"cctv"));
}

void TestNameSearch::rankingInIndex()
{
    SearchIndex index;
    // A group must exist before channels are added; they belong to the group added last, which is
    // number 0 here.
    index.addGroup();
    index.addChannel(u"湖南都市");        // 0: inside? no: starts with 湖南 -> start
    index.addChannel(u"金鹰卡通 湖南");   // 1: inside
    index.addChannel(u"湖南卫视");        // 2: whole name (initials)
    index.addChannel(u"CCTV-1 综合");
    // 湖南都市 would be hnds, so hnws leaves only channel 2. Its four initials cover the whole name,
    // hence WholeName.
    const std::vector<Found> found = index.find(prepareKeyword(u"hnws"));
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found[0].channel, 2u);
    QCOMPARE(found[0].rank, WholeName);
    // The results stay in the order the channels were added, each with its rank: start, inside,
    // start. They are not sorted by rank, so a caller that wants the best first has to do that
    // itself.
    const std::vector<Found> hn = index.find(prepareKeyword(u"hn"));
    QCOMPARE(hn.size(), size_t(3));
    QCOMPARE(hn[0].rank, NameStart);
    QCOMPARE(hn[1].rank, Inside);
    QCOMPARE(hn[2].rank, NameStart);
    QCOMPARE(matchName(u"CCTV-1", u"cctv1"), WholeName);
    QCOMPARE(matchName(u"CCTV-13 新闻", u"cctv1"), NameStart);
    QCOMPARE(matchName(u"央视 CCTV-1", u"cctv1"), Inside);
    QCOMPARE(index.groupOf(3), 0);
}

// Types each keyword letter by letter and compares a search within the last results against a
// search of the whole index. For hnws the steps are h, hn, hnw, hnws.
void TestNameSearch::narrowingKeepsTheSameResults()
{
    const QStringList names = {u"湖南卫视"_qs, u"湖北卫视"_qs, u"CCTV-1 综合"_qs, u"重庆卫视"_qs,
                               u"鳳凰衛視中文台"_qs, u"黑龙江卫视"_qs, u"河南卫视"_qs, u"海南卫视"_qs};
    SearchIndex index;
    index.addGroup();
    for (const QString& n : names)
        index.addChannel(n);
    for (const QString& typed : {u"hnws"_qs, u"hunanweishi"_qs, u"cctv1"_qs, u"fhws"_qs, u"hljws"_qs}) {
        std::vector<Found> narrowed = index.find(prepareKeyword(typed.left(1)));
        for (int i = 2; i <= typed.size(); ++i) {
            const Keyword k = prepareKeyword(typed.left(i));
            // Narrowing is only allowed when the longer keyword can find nothing the shorter one
            // missed; narrows() is what tells this.
            QVERIFY(k.narrows(prepareKeyword(typed.left(i - 1))));
            // The old results are the candidates for the new search. They are replaced only after
            // find has returned.
            narrowed = index.find(k, &narrowed);
            const std::vector<Found> whole = index.find(k);
            QCOMPARE(narrowed.size(), whole.size());
            for (size_t j = 0; j < whole.size(); ++j)
                QCOMPARE(narrowed[j].channel, whole[j].channel);
        }
    }
}

// The third argument is the channel's number as text, matched beside the name with the same ranks:
// 105 is whole, 10 is its start, 106 is nothing.
void TestNameSearch::channelNumbers()
{
    QCOMPARE(matchName(u"湖南卫视", u"105", u"105"), WholeName);
    QCOMPARE(matchName(u"湖南卫视", u"10", u"105"), NameStart);
    QCOMPARE(matchName(u"湖南卫视", u"106", u"105"), NoMatch);
    QCOMPARE(matchName(u"湖南卫视", u"１０５", u"105"), WholeName);   // full-width digits
    QCOMPARE(matchName(u"CCTV-5", u"5", u"12"), Inside);            // the name's digit still counts
    // An empty number matches nothing, so a channel without one is not found by digits.
    QCOMPARE(matchName(u"湖南卫视", u"5", u""), NoMatch);
    QCOMPARE(channelNumber(u"x1"), -1);
}

void TestNameSearch::badInput()
{
    QString pasted;
    for (int i = 0; i < 10000; ++i)
        pasted += QChar(u'a' + i % 26);
    // Symbols outside the basic plane, half a surrogate pair, a control character and a zero-width
    // space: text that can arrive by pasting and need not be valid Unicode.
    const QString emoji = QString::fromUtf8("📺🎬") + QChar(0xD800) + QChar(0x0001) + QChar(0x200B);
    QElapsedTimer t;
    t.start();
    // 重 has two readings, so 2000 of them would give 2^2000 combinations to a matcher that tried
    // every one.
    for (const QString& k : {pasted, emoji, QString(QChar(0xDC00)), QString(2000, QChar(u'重')),
                             QString(63, QChar(u'z')), QString(64, QChar(u'a'))}) {
        // A keyword of nothing that counts (an unpaired surrogate) is no keyword: the whole list.
        if (prepareKeyword(k).empty())
            continue;
        QCOMPARE(matchName(u"湖南卫视 CCTV-1 综合"_qs, k), NoMatch);
        // Matched against itself, each text must be found whole, however long or odd it is.
        QCOMPARE(matchName(k, k), WholeName);
    }
    QCOMPARE(matchName(u"a"_qs + emoji, u"📺"_qs), Inside);
    // One limit for all the cases together, so a search time that explodes with the length fails
    // the test.
    QVERIFY(t.elapsed() < 2000);
}

QTEST_APPLESS_MAIN(TestNameSearch)
#include "test_name_search.moc"
