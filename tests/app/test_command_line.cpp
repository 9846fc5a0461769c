// The program's command line: good arguments become options, bad ones a clear error.

#include "app/startup/BuiltInAddresses.h"
#include "app/startup/CommandLine.h"

#include <QtTest>

// Checks the command-line parser through tables of argument lists. Qt Test calls each function
// ending in _data first and then runs the test of the same name once for each row it added. Each
// test puts a program name before the row's arguments, parses them and looks at the result:
// options are present when the arguments are accepted, and absent, with an error text, when they
// are refused. Nothing here opens the files or addresses named in the rows, so they need not
// exist.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void goodArguments_data();
    void goodArguments();
    void badArguments_data();
    void badArguments();
    void playlistSources_data();
    void playlistSources();
    void positionalSource_data();
    void positionalSource();
};

void TestCommandLine::goodArguments_data()
{
    // Columns must be added before the first row, and each row streams its values in this same
    // order with matching types.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");   // serviceBase, guideBase, search, exportList, printGuide, screenshot
    QTest::addColumn<bool>("help");

    // The defaults come from the program's own functions, so the rows still hold if the built-in
    // addresses change.
    const QString service = app::builtInServiceBase(), guide = app::builtInGuideBase();
    QTest::newRow("nothing: the built-in bases") << QStringList{} << QStringList{service, guide, "", "", "", ""} << false;
    QTest::newRow("every option")
        << QStringList{"--service-base", "https://tv.example.com/base/", "--guide-base", "http://g.example/",
                       "--search", "湖南 & 卫视", "--export-list", "/tmp/list.xml"}
        << QStringList{"https://tv.example.com/base/", "http://g.example/", "湖南 & 卫视", "/tmp/list.xml", "", ""}
        << false;
    // Only the first "=" separates name from value: "--search=a=b" gives the keyword "a=b".
    QTest::newRow("values after =")
        << QStringList{"--service-base=http://127.0.0.1:9000/", "--print-guide=cctv1", "--search=a=b"}
        << QStringList{"http://127.0.0.1:9000/", guide, "a=b", "", "cctv1", ""} << false;
    // Two spaces count as a value and are kept untrimmed; only a truly empty one is refused, as
    // the "empty value" row below shows.
    QTest::newRow("screenshot with search") << QStringList{"--search", "  ", "--screenshot", "s.png"}
                                            << QStringList{service, guide, "  ", "", "", "s.png"} << false;
    QTest::newRow("help") << QStringList{"--help"} << QStringList{service, guide, "", "", "", ""} << true;
}

void TestCommandLine::goodArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QFETCH(bool, help);
    // The list starts with the program name, as argv does, so the parser does not take the first
    // real argument for it.
    const app::ParseResult result = app::parseCommandLine(QStringList{"chengyu-tv"} + arguments);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QVERIFY(result.options.has_value());
    const app::Options& o = *result.options;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The order must match the "expected" column.
    QCOMPARE((QStringList{o.serviceBase, o.guideBase, o.search, o.exportList, o.printGuide, o.screenshot}), expected);
    QCOMPARE(o.help, help);
    // The help text is filled in after any accepted parse, not only when --help was given.
    QVERIFY(result.helpText.contains(QStringLiteral("--print-guide")));
}

void TestCommandLine::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");   // a part of the message

    QTest::newRow("unknown option") << QStringList{"--verbose"} << "unknown option \"--verbose\"";
    QTest::newRow("two sources") << QStringList{"a.m3u", "b.m3u"} << "unexpected argument \"b.m3u\": only one SOURCE";
    QTest::newRow("source and --playlist") << QStringList{"a.m3u", "--playlist", "b.m3u"} << "SOURCE and --playlist";
    QTest::newRow("source by another protocol") << QStringList{"smb://x/a.m3u"} << "SOURCE \"smb://x/a.m3u\" is neither";
    // 4 + 17000 + 4 = 17008 ASCII characters, one byte each in UTF-8, which is over the limit of
    // 16384.
    QTest::newRow("source no hand-over can carry")
        << QStringList{"/tv/" + QString(17000, u'a') + ".m3u"} << "SOURCE is longer than 16384 bytes";
    QTest::newRow("source with a control character") << QStringList{"a\x1b[2J.m3u"} << "SOURCE holds a control character";
    QTest::newRow("missing value") << QStringList{"--export-list"} << "--export-list needs a value";
    QTest::newRow("empty value") << QStringList{"--search="} << "--search needs a value that is not empty";
    QTest::newRow("twice") << QStringList{"--search", "a", "--search", "b"} << "--search is given twice";
    QTest::newRow("not http") << QStringList{"--service-base", "ftp://x/"} << "not an absolute http";
    QTest::newRow("relative") << QStringList{"--guide-base", "tv/"} << "--guide-base \"tv/\" is not an absolute";
    QTest::newRow("no host") << QStringList{"--service-base", "http:///tv/"} << "not an absolute";
    QTest::newRow("no final slash") << QStringList{"--service-base", "http://x/tv"} << "must end in \"/\"";
    // This address ends in "/", so it meets the final slash rule and only the query makes it fail.
    QTest::newRow("query") << QStringList{"--service-base", "http://x/?a=/"} << "query or a fragment";
    QTest::newRow("guide without playlist") << QStringList{"--epg", "guide.xml"} << "--epg needs --playlist";
    QTest::newRow("playlist by another protocol")
        << QStringList{"--playlist", "ftp://x/tv.m3u"} << "neither an http:// or https:// address nor a file";
    // --playlist is given too, so that the error is about the guide's protocol and not about a
    // missing playlist.
    QTest::newRow("guide by another protocol") << QStringList{"--playlist", "a.m3u", "--epg", "smb://x/g.xml"}
                                               << "--epg \"smb://x/g.xml\" is neither";
    QTest::newRow("two ways to end")
        << QStringList{"--export-list", "a.xml", "--screenshot", "b.png"} << "cannot be combined";
}

void TestCommandLine::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const app::ParseResult result = app::parseCommandLine(QStringList{"chengyu-tv"} + arguments);
    // A refused command line yields no options at all, so a caller cannot go on with half-parsed
    // ones.
    QVERIFY(!result.options.has_value());
    // Only a part of the message is compared, so its other wording may change; on failure the full
    // message is printed.
    QVERIFY2(result.error.contains(error), qPrintable(result.error));
}

void TestCommandLine::playlistSources_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("playlist");
    QTest::addColumn<QString>("epg");
    QTest::newRow("an address and a file") << QStringList{"--playlist", "https://x.example/tv.m3u", "--epg=/tmp/g.xml.gz"}
                                           << "https://x.example/tv.m3u" << "/tmp/g.xml.gz";
    // With no --epg the guide is an empty string, not an error: a playlist may stand alone, though
    // a guide may not.
    QTest::newRow("a relative file, no guide") << QStringList{"--playlist", "我的频道.m3u"} << "我的频道.m3u" << "";
    QTest::newRow("a file: address") << QStringList{"--playlist", "file:///home/a/tv.m3u8"} << "file:///home/a/tv.m3u8" << "";
}

void TestCommandLine::positionalSource_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("source");
    QTest::newRow("a file") << QStringList{"我的频道.m3u"} << "我的频道.m3u";
    // --search takes the argument right after it as its value, so only the last one is left to be
    // the source.
    QTest::newRow("after options") << QStringList{"--search", "湖南", "https://x.example/tv.m3u"} << "https://x.example/tv.m3u";
    // The parser hands the address on as given: "%20" is not decoded to a space here.
    QTest::newRow("a file: address, as a file manager passes %U") << QStringList{"file:///home/a/b%20c.m3u8"}
                                                                  << "file:///home/a/b%20c.m3u8";
    QTest::newRow("none") << QStringList{} << "";
}

void TestCommandLine::positionalSource()
{
    QFETCH(QStringList, arguments);
    const app::ParseResult result = app::parseCommandLine(QStringList{"chengyu-tv"} + arguments);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    // QTEST compares with the row's column of that name, so "source" needs no QFETCH.
    QTEST(result.options->source, "source");
    QCOMPARE(result.options->playlist, QString());   // --playlist alone is for one run
}

void TestCommandLine::playlistSources()
{
    QFETCH(QStringList, arguments);
    const app::ParseResult result = app::parseCommandLine(QStringList{"chengyu-tv"} + arguments);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QTEST(result.options->playlist, "playlist");
    QTEST(result.options->epg, "epg");
}

// Runs with a QCoreApplication only, so this test needs no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
