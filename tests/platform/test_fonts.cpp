// Fonts as the list rows describe them, with "宋体" standing for a CJK face.

#include <platform/windows/Fonts.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

using platform::makeFont;

// Calls makeFont with a height, style flags and a face name, then checks both the QFont it returns
// and, through QFontInfo, the face Qt matched for it. Each slot builds its own font and shares
// nothing with the others, so their order is free. Resolved families are compared by name, so the
// WenQuanYi Zen Hei faces, the Sharp cut included, and DejaVu Sans have to be installed where this
// runs.
class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void songTiBecomesATwelvePixelCjkFace()
    {
        const QFont font = makeFont(12, 0, 0, 0, false, false, false, false, "宋体");
        // QFontInfo describes the matched font and not the request, so a face that is not
        // installed shows up here as a different family.
        const QFontInfo info(font);
        // The bitmap cut of the CJK face: 12 pixels of cell like the original, and crisp.
        QCOMPARE(info.family(), QString("WenQuanYi Zen Hei Sharp"));
        QCOMPARE(info.pixelSize(), 12);
        QCOMPARE(QFontMetrics(font).height(), 12);
        QCOMPARE(font.weight(), QFont::Weight(400));
        QVERIFY(font.styleStrategy() & QFont::NoAntialias);
        // The outline family stays in the list even though the Sharp cut is the one matched.
        QVERIFY(font.families().contains("WenQuanYi Zen Hei"));
        // The face really has the glyphs: no box for a common channel name.
        QVERIFY(QFontMetrics(font).inFont(QChar(u'央')));
    }

    void songTiOutsideTheBitmapSizesUsesOutlines()
    {
        const QFont font = makeFont(24, 0, 0, 0, false, false, false, false, "宋体");
        // The same face name at 24 pixels resolves to the family without Sharp, and smoothing
        // stays on.
        QCOMPARE(QFontInfo(font).family(), QString("WenQuanYi Zen Hei"));
        QCOMPARE(QFontInfo(font).pixelSize(), 24);
        QVERIFY(!(font.styleStrategy() & QFont::NoAntialias));
    }

    void styles_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strikeOut");
        QTest::newRow("plain") << false << false << false << false;
        QTest::newRow("bold") << true << false << false << false;
        QTest::newRow("italic underline") << false << true << true << false;
        QTest::newRow("all") << true << true << true << true;
    }
    void styles()
    {
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, strikeOut);
        const QFont font = makeFont(12, 0, 0, 0, bold, italic, underline, strikeOut, "宋体");
        // Bold means weight 600 here, not the 700 of QFont::Bold, so a check against the Qt
        // constant would fail.
        QCOMPARE(font.weight(), QFont::Weight(bold ? 600 : 400));
        QCOMPARE(font.italic(), italic);
        QCOMPARE(font.underline(), underline);
        QCOMPARE(font.strikeOut(), strikeOut);
    }

    void otherFacesKeepTheCjkFaceBehind()
    {
        const QFont font = makeFont(16, 0, 0, 0, false, false, false, false, "DejaVu Sans");
        QCOMPARE(QFontInfo(font).family(), QString("DejaVu Sans"));
        QCOMPARE(QFontInfo(font).pixelSize(), 16);
        // Order matters: Qt tries the families from the front, so the requested face has to come
        // before the CJK one.
        QCOMPARE(font.families(), QStringList({"DejaVu Sans", "WenQuanYi Zen Hei"}));

        // Chinese text in a Latin face is drawn with the CJK face.
        QTextLayout layout("央视", font);
        // Glyph runs exist only for lines created between beginLayout and endLayout; without one
        // the list below would be empty.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        // The raw font of a run is the one that supplied its glyphs, so it reveals the fallback
        // that QFontInfo cannot show.
        QCOMPARE(runs.first().rawFont().familyName(), QString("WenQuanYi Zen Hei"));
    }

    void oddHeightsStillGiveAUsableSize()
    {
        // A negative height counts by its magnitude, so -12 gives 12 pixels.
        QCOMPARE(makeFont(-12, 0, 0, 0, false, false, false, false, "宋体").pixelSize(), 12);
        // Zero cannot be a pixel size in Qt, so it has to turn into a usable default, 12.
        QCOMPARE(makeFont(0, 0, 0, 0, false, false, false, false, "宋体").pixelSize(), 12);
    }
};

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
