// The item document: reads of what was never written, the tag index through every way an
// element joins or leaves the tree, document order, and the text written out.

#include <platform/xml/Xml.h>

#include <QTemporaryDir>
#include <QtTest>

using platform::XmlDocument;
using platform::XmlElement;

// Drives XmlDocument and XmlElement through their public calls, each test building a fresh
// document so that no state passes from one to the next. An element starts detached from
// createElement and is found by tag only while its chain of parents reaches the element given to
// setRoot, so most tests set the root first and then hang children below it. Handles are compared
// with each other where it matters which element was found, and the written text is compared where
// order and escaping matter. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestXml : public QObject {
    Q_OBJECT

private:
    // root "QQ列表" holding groups Item1, Item2, each holding items ItemN, all appended in order.
    static XmlElement addUnder(XmlDocument& doc, XmlElement parent, const QString& tag)
    {
        // The new element belongs to no parent until the append, and the handle still refers to it
        // afterwards, so a caller can compare it with what a lookup by tag returns.
        XmlElement e = doc.createElement(tag);
        parent.appendChild(e);
        return e;
    }

private slots:
    void missingReads()
    {
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        QVERIFY(doc.setRoot(root));
        // A null string still creates the attribute. This is the case that separates "written but
        // empty" from "never written": both read as empty text and 0.0, and only hasAttribute
        // tells them apart.
        root.setAttribute("空", QString());

        // The narrow and the QString forms of the name are separate overloads, so each read is
        // made through both. QCOMPARE treats a null and an empty QString as equal, so these lines
        // do not settle which of the two comes back.
        QCOMPARE(root.attributeText("从未写过"), QString(""));
        QCOMPARE(root.attributeNumber("从未写过"), 0.0);
        QCOMPARE(root.attributeText(QStringLiteral("从未写过")), QString(""));
        QCOMPARE(root.attributeNumber(QStringLiteral("从未写过")), 0.0);
        QVERIFY(!root.hasAttribute("从未写过"));
        QVERIFY(root.hasAttribute("空"));
        QCOMPARE(root.attributeNumber("空"), 0.0);
        QVERIFY(doc.element("Item404").isNull());
        QVERIFY(doc.element(QString("Item404")).isNull());

        XmlElement none;                    // every operation on a null element is harmless
        QVERIFY(none.isNull());
        QCOMPARE(none.attributeText("x"), QString());
        QCOMPARE(none.childCount(), 0);
        QVERIFY(none.child(0).isNull());
        // Refusal is reported by the return value in both directions: a null parent takes no
        // child, and a real parent takes no null child.
        QVERIFY(!none.appendChild(root));
        QVERIFY(!root.appendChild(none));
    }

    // Qt Test runs numbers() once for each row. The column names must match the QFETCH names
    // there, and the values must follow the column order and types.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("integer") << "12345" << 12345.0;
        QTest::newRow("minus one") << "-1" << -1.0;
        QTest::newRow("colour") << "16777215" << 16777215.0;
        QTest::newRow("fraction") << "0.5" << 0.5;
        QTest::newRow("blanks around") << " 7 " << 7.0;
        QTest::newRow("plus") << "+3" << 3.0;
        QTest::newRow("word") << "真" << 0.0;
        // A number must fill the whole text apart from blanks around it: "12abc" gives 0.0, not
        // 12.
        QTest::newRow("number then word") << "12abc" << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << 0.0;
        QTest::newRow("infinity") << "inf" << 0.0;
        // 1e999 is beyond the range of a double. The expected result is 0.0 and not infinity, so a
        // caller cannot tell it from a written zero by the number alone.
        QTest::newRow("too large") << "1e999" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        XmlDocument doc;
        XmlElement e = doc.createElement("e");
        e.setAttribute("n", text);
        QCOMPARE(e.attributeNumber("n"), number);
        // Reading as a number must not tidy the stored text: " 7 " reads as 7.0 but comes back
        // with both blanks.
        QCOMPARE(e.attributeText("n"), text);
    }

    void integersAreDecimalText()
    {
        XmlDocument doc;
        XmlElement e = doc.createElement("e");
        e.setAttribute("a", int32_t(-1));
        // INT32_MIN is the awkward value: its magnitude, 2147483648, does not fit in int32_t, so
        // writing digits after a plain negation would overflow. A double holds every int32_t
        // exactly, which makes the comparison of the number exact too.
        e.setAttribute(QStringLiteral("b"), INT32_MIN);
        e.setAttribute("c", int32_t(42));
        e.setAttribute("c", QStringLiteral("改过"));   // the same attribute, rewritten
        QCOMPARE(e.attributeText("a"), QString("-1"));
        QCOMPARE(e.attributeText("b"), QString("-2147483648"));
        QCOMPARE(e.attributeNumber("b"), double(INT32_MIN));
        QCOMPARE(e.attributeText("c"), QString("改过"));
    }

    void detachedElementsAreNotFound()
    {
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        doc.setRoot(root);
        XmlElement group = doc.createElement("Item1");
        XmlElement item = doc.createElement("Item2");
        QVERIFY(group.appendChild(item));     // built while detached
        QVERIFY(doc.element("Item1").isNull());
        QVERIFY(doc.element("Item2").isNull());
        // Parent links work without a root: item already knows group, while group, the top of the
        // detached piece, has none.
        QVERIFY(group.parent().isNull());
        QCOMPARE(item.parent(), group);

        QVERIFY(root.appendChild(group));     // the whole subtree joins the index
        QCOMPARE(doc.element("Item1"), group);
        QCOMPARE(doc.element("Item2"), item);
        QCOMPARE(group.parent(), root);
        QVERIFY(root.parent().isNull());
    }

    void removedSubtreeLeavesTheIndex()
    {
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        doc.setRoot(root);
        XmlElement g1 = addUnder(doc, root, "Item1");
        XmlElement g2 = addUnder(doc, root, "Item2");
        addUnder(doc, g1, "Item11");
        addUnder(doc, g1, "Item12");
        XmlElement keep = addUnder(doc, g2, "Item21");

        QVERIFY(!g2.removeChild(g1));         // not its child
        // One call on g1 has to take three tags out of the index, its own and those of Item11 and
        // Item12, while Item21 under the other group stays.
        QVERIFY(root.removeChild(g1));
        QVERIFY(doc.element("Item1").isNull());
        QVERIFY(doc.element("Item11").isNull());
        QVERIFY(doc.element("Item12").isNull());
        QCOMPARE(doc.element("Item21"), keep);
        QCOMPARE(root.childCount(), 1);
        QCOMPARE(root.child(0), g2);

        // A tag freed by removal can be used again.
        XmlElement again = addUnder(doc, g2, "Item11");
        // Comparing with the new handle matters: an index entry left over from the Item11 that
        // went with g1 would give a non-null but wrong element.
        QCOMPARE(doc.element("Item11"), again);
    }

    void movingOutOfTheTreeLeavesTheIndex()
    {
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        doc.setRoot(root);
        XmlElement item = addUnder(doc, root, "Item1");
        XmlElement holder = doc.createElement("Item9");   // detached
        // Appending an element that already has a parent moves it. No removeChild is called, yet
        // root ends with no children, and the tag leaves the index because holder is itself
        // detached.
        QVERIFY(holder.appendChild(item));
        QVERIFY(doc.element("Item1").isNull());
        // Accepting this would close a loop, holder above item above holder, and a walk up or down
        // the tree would never end. The next line is the shortest such loop.
        QVERIFY(!item.appendChild(holder));               // a parent cannot go below its child
        QVERIFY(!holder.appendChild(holder));
        QCOMPARE(root.childCount(), 0);
    }

    void documentOrderIsAppendOrder()
    {
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        doc.setRoot(root);
        QStringList tags;
        for (int i = 0; i < 50; ++i) {
            // The tags run Item1000, Item999, down to Item951. This is neither ascending nor
            // descending as text, where Item1000 sorts before Item951, so children kept by name
            // would come out differently.
            tags << QStringLiteral("Item%1").arg(1000 - i);   // not sorted by name
            addUnder(doc, root, tags.last());
        }
        QCOMPARE(root.childCount(), 50);
        QStringList forward, backward;
        // Children are read by index in both directions, since code that walks back from the end
        // relies on the same positions. Prepending restores the order, so both lists can be
        // compared with tags.
        for (int i = 0; i < root.childCount(); ++i)
            forward << root.child(i).tagName();
        for (int i = root.childCount() - 1; i >= 0; --i)
            backward.prepend(root.child(i).tagName());
        QCOMPARE(forward, tags);
        QCOMPARE(backward, tags);
        QVERIFY(root.child(-1).isNull());
        QVERIFY(root.child(50).isNull());

        // Appending an element that is already a child moves it to the end.
        QVERIFY(root.appendChild(root.child(0)));
        // The move shifts everything down by one: Item1000 goes from index 0 to 49, Item999 takes
        // index 0, and the count stays 50 because nothing was added.
        QCOMPARE(root.child(49).tagName(), tags.first());
        QCOMPARE(root.child(0).tagName(), tags[1]);
        QCOMPARE(root.childCount(), 50);
    }

    void childWalkSurvivesRemovalWhileWalking()
    {
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        doc.setRoot(root);
        for (int i = 0; i < 10; ++i)
            addUnder(doc, root, QStringLiteral("Item%1").arg(i));
        // Remove every other child while walking by index, as clearing code does.
        for (int i = root.childCount() - 1; i >= 0; i -= 2)
            QVERIFY(root.removeChild(root.child(i)));
        // The walk took indexes 9, 7, 5, 3 and 1. Going downwards, a removal shifts only children
        // already passed, so the lower indexes still point at the same elements; going upwards
        // they would not.
        QStringList left;
        for (int i = 0; i < root.childCount(); ++i)
            left << root.child(i).tagName();
        QCOMPARE(left, QStringList({"Item0", "Item2", "Item4", "Item6", "Item8"}));
    }

    // Thousands of tags joining and leaving in mixed order, so that the index grows several
    // times and removals close gaps in long runs of neighbouring slots.
    void indexStaysRightThroughGrowthAndRemoval()
    {
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        doc.setRoot(root);
        constexpr int n = 5000;
        std::vector<XmlElement> groups;
        for (int g = 0; g < n / 50; ++g)
            groups.push_back(addUnder(doc, root, QStringLiteral("G%1").arg(g)));
        // With n at 5000 there are 100 groups, and item i goes to group i % 100, so neighbouring
        // numbers land under different parents and each group gets 50 items.
        for (int i = 0; i < n; ++i)
            addUnder(doc, groups[i % groups.size()], QStringLiteral("Item%1").arg(i));
        for (int i = 0; i < n; i += 3)
            QVERIFY(doc.element(QStringLiteral("Item%1").arg(i)).parent().removeChild(
                doc.element(QStringLiteral("Item%1").arg(i))));
        // Every number is checked, not just the removed ones, and survivors by their tag name, so
        // a lookup that lands on a neighbour's entry fails as surely as one that finds nothing.
        for (int i = 0; i < n; ++i) {
            const XmlElement e = doc.element(QStringLiteral("Item%1").arg(i));
            if (i % 3 == 0)
                QVERIFY2(e.isNull(), qPrintable(QString::number(i)));
            else
                QCOMPARE(e.tagName(), QStringLiteral("Item%1").arg(i));
        }
        QVERIFY(doc.element("Item5000").isNull());
        // Removes groups 99, 97 and so on down to 1, each taking its remaining items along. The
        // counter must be signed: it ends at -1, which an unsigned type would turn into a huge
        // index.
        for (int g = groups.size() - 1; g >= 0; g -= 2)
            QVERIFY(root.removeChild(groups[g]));
        for (int i = 0; i < n; ++i) {
            // An item survives both rounds if it is no multiple of 3 and sits in an even group.
            // Item4 stays; Item6 went in the first round; Item7 passed that one but went with
            // group 7.
            const bool kept = i % 3 != 0 && (i % groups.size()) % 2 == 0;
            QCOMPARE(!doc.element(QStringLiteral("Item%1").arg(i)).isNull(), kept);
        }
    }

    void textIsWrittenAsQtWritesUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("cctv1 <&\">");
        QTest::newRow("two and three bytes") << QStringLiteral("é 中文 ߿ ࠀ");
        // Two surrogate pairs, U+1F600 and U+10FFFF, the last code point there is. Each takes four
        // bytes in UTF-8.
        QTest::newRow("outside the BMP") << (QString(QChar(0xD83D)) + QChar(0xDE00) + QChar(0xDBFF) + QChar(0xDFFF));
        QTest::newRow("lone high surrogate at the end") << (QStringLiteral("a") + QChar(0xD800));
        QTest::newRow("lone low surrogate") << (QString(QChar(0xDC00)) + u'b');
        // The first unit stands alone, but the second and third form a valid pair. Skipping two
        // units after the bad one would lose that pair.
        QTest::newRow("high before a non-surrogate") << (QString(QChar(0xD800)) + QChar(0xD800) + QChar(0xDC00));
        QTest::newRow("noncharacters") << (QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xFEFF));
        QTest::newRow("longer than the stack buffer") << QString(1000, QChar(0x957F));
        // This character takes three bytes in UTF-8, so 256 of them make 768 bytes and the 1000 in
        // the row above make 3000.
        QTest::newRow("exactly the stack buffer") << QString(256, QChar(0x957F));
    }
    void textIsWrittenAsQtWritesUtf8()
    {
        QFETCH(QString, text);
        XmlDocument doc;
        XmlElement e = doc.createElement("e");
        e.setAttribute("set", text);
        QVERIFY(e.appendAttribute(doc.name("appended"), text));
        // The expected text goes through Qt's own conversion and back, because a lone surrogate
        // has no UTF-8 form and is replaced on the way. Comparing with text itself would fail for
        // those rows.
        const QString expected = QString::fromUtf8(text.toUtf8());
        QCOMPARE(e.attributeText("set"), expected);
        QCOMPARE(e.attributeText("appended"), expected);
    }

    // Interned names write what setAttribute writes, in the order appended; the shared empty
    // text and small numbers are still each element's own value once rewritten.
    void internedNamesWriteTheSameDocument()
    {
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        doc.setRoot(root);
        const platform::XmlName kind = doc.name("项目类别");
        const platform::XmlName row = doc.name("项目索引");
        QVERIFY(!kind.isNull());
        QCOMPARE(doc.name("项目类别").isNull(), false);      // asked again: the same name

        // Negative values, both sides of 100 and both ends of int32_t, so that short and long
        // numbers are written by both routes.
        const QList<int32_t> numbers{-2, -1, 0, 1, 40, 99, 100, INT32_MIN, INT32_MAX};
        XmlElement byName = addUnder(doc, root, "Item1");
        XmlElement appended = addUnder(doc, root, "Item2");
        for (int32_t v : numbers) {
            byName.setAttribute("项目类别", QStringLiteral("项目"));
            byName.setAttribute(QStringLiteral("n%1").arg(v), v);
        }
        for (int32_t v : numbers) {
            // The other element rewrites 项目类别 on every pass, which leaves one copy in first place.
            // Here it is appended on the first pass only, so both elements end with the same
            // attributes in the same order.
            if (v == numbers.first())
                QVERIFY(appended.appendAttribute(kind, QStringLiteral("项目")));
            // The temporary byte array lives until the end of the full expression, so the pointer
            // stays valid for the whole of the name() call.
            QVERIFY(appended.appendAttribute(doc.name(QStringLiteral("n%1").arg(v).toUtf8().constData()), v));
        }
        const QString text = doc.toString();
        // Cuts out what stands between "<Item1", six characters long, and the first "/>". This
        // works because Item1 is the first element without children; root has some, so its own tag
        // does not end that way.
        const QString first = text.mid(text.indexOf("<Item1") + 6, text.indexOf("/>") - text.indexOf("<Item1") - 6);
        QVERIFY(text.contains("<Item2" + first + "/>"));

        XmlElement a = addUnder(doc, root, "Item3");
        XmlElement b = addUnder(doc, root, "Item4");
        QVERIFY(a.appendAttribute(row, -1));
        QVERIFY(b.appendAttribute(row, -1));
        QVERIFY(a.appendAttribute(kind, QString()));
        a.setAttribute("项目索引", int32_t(7));
        a.setAttribute("项目类别", QStringLiteral("分组"));
        QCOMPARE(a.attributeText("项目索引"), QString("7"));
        QCOMPARE(b.attributeText("项目索引"), QString("-1"));
        // Rewriting keeps an attribute in its place: 项目索引 was appended first and stays first.
        // Item4 in the same string shows that changing a's -1 to 7 left b's alone.
        QVERIFY(doc.toString().contains("<Item3 项目索引=\"7\" 项目类别=\"分组\"/><Item4 项目索引=\"-1\"/>"));
        QVERIFY(a.attributeIs("项目类别", "分组"));
        QVERIFY(!a.attributeIs("项目类别", "项目"));
        // A missing attribute reads as empty text through attributeText, but attributeIs does not
        // count it as equal to "".
        QVERIFY(!a.attributeIs("没有", ""));

        // Rewriting and reading by the interned name, whichever way the attribute was written.
        b.setAttribute(row, 12);
        a.setAttribute(row, 8);                              // a's came in by name as text
        XmlElement c = addUnder(doc, root, "Item5");
        c.setAttribute(row, 3);                              // missing: appended
        QCOMPARE(a.attributeNumber(row), 8.0);
        QCOMPARE(b.attributeNumber(row), 12.0);
        QCOMPARE(c.attributeNumber(row), 3.0);
        QCOMPARE(c.attributeNumber(kind), 0.0);
        XmlElement d = addUnder(doc, root, "Item6");
        QVERIFY(d.appendOwnAttribute(row, -1));              // its own copy, found as text
        // The value goes from two characters to five and back to two, so digits left over from
        // 12345 would show in the number or in the written text.
        d.setAttribute(row, 12345);
        d.setAttribute(row, -1);
        QCOMPARE(d.attributeNumber(row), -1.0);
        QVERIFY(doc.toString().contains("<Item3 项目索引=\"8\" 项目类别=\"分组\"/><Item4 项目索引=\"12\"/>"
                                        "<Item5 项目索引=\"3\"/><Item6 项目索引=\"-1\"/>"));

        XmlElement none;
        QVERIFY(!none.appendAttribute(kind, 1));
        QVERIFY(!a.appendAttribute(platform::XmlName(), 1));
    }

    void namesThatAreNotXmlNamesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("blank inside") << QByteArray("a b");
        // Followed by ="1", this would still be well-formed XML, but with two attributes, a and b.
        // The next row would end the element early and open another one, m.
        QTest::newRow("with a value") << QByteArray("a=\"x\" b");
        QTest::newRow("closing markup") << QByteArray("a=\"\"/><m b");
        QTest::newRow("quote") << QByteArray("a\"");
        QTest::newRow("starts with a digit") << QByteArray("1a");
        QTest::newRow("markup") << QByteArray("<x");
    }
    void namesThatAreNotXmlNamesAreRefused()
    {
        QFETCH(QByteArray, name);
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        doc.setRoot(root);
        const platform::XmlName good = doc.name("好");
        QVERIFY(doc.name(name.constData()).isNull());
        QVERIFY(!root.appendAttribute(doc.name(name.constData()), 1));
        QVERIFY(root.appendAttribute(good, 5));             // earlier names are left alone
        QVERIFY(root.appendAttribute(doc.name("后来"), 6));
        // Comparing the whole text shows that the refused append left nothing behind, and that
        // names made before and after the refusal are both written properly.
        QCOMPARE(doc.toString(), QString("<QQ列表 好=\"5\" 后来=\"6\"/>"));
    }

    // A name used on another document's element is copied there, so that element's document
    // does not depend on the first.
    void namesFromAnotherDocumentAreCopied()
    {
        XmlDocument target;
        XmlElement root = target.createElement("QQ列表");
        target.setRoot(root);
        {
            // The inner scope destroys source before target is rewritten and written out, so a
            // name or value still held by source would be read after its end. Number, text and
            // own-copy appends are each tried.
            XmlDocument source;
            const platform::XmlName name = source.name("头像宽度");
            QVERIFY(root.appendAttribute(name, 40));
            QVERIFY(root.appendAttribute(source.name("备注信息"), QStringLiteral("备注")));
            QVERIFY(root.appendOwnAttribute(source.name("项目索引"), 3));
        }
        root.setAttribute("项目索引", int32_t(12345));
        QCOMPARE(target.toString(), QString("<QQ列表 头像宽度=\"40\" 备注信息=\"备注\" 项目索引=\"12345\"/>"));
    }

    void duplicateTagsFindTheFirstInDocumentOrder()
    {
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        doc.setRoot(root);
        XmlElement g1 = addUnder(doc, root, "G1");
        XmlElement g2 = addUnder(doc, root, "G2");
        XmlElement late = addUnder(doc, g2, "Dup");
        QCOMPARE(doc.element("Dup"), late);
        XmlElement early = addUnder(doc, g1, "Dup");   // appended later, but earlier in order
        QCOMPARE(doc.element("Dup"), early);
        // The tag still has a holder when its first one leaves, so the index has to fall back to
        // late instead of forgetting the tag.
        QVERIFY(g1.removeChild(early));
        QCOMPARE(doc.element("Dup"), late);
        QVERIFY(g2.removeChild(late));
        QVERIFY(doc.element("Dup").isNull());

        // The element the tag was first known by leaves while the order is in doubt; one that
        // is not the first leaves; the first moves behind another.
        XmlElement a = addUnder(doc, g2, "Dup");
        XmlElement b = addUnder(doc, g1, "Dup");
        // In document order the three stand b, c, a, although a came first in time. No lookup is
        // made before a is removed, so the answer has to be worked out from b and c alone.
        XmlElement c = addUnder(doc, g1, "Dup");
        QVERIFY(g2.removeChild(a));
        QCOMPARE(doc.element("Dup"), b);
        QVERIFY(g1.removeChild(c));
        QCOMPARE(doc.element("Dup"), b);
        XmlElement d = addUnder(doc, g2, "Dup");
        QCOMPARE(doc.element("Dup"), b);
        // b moves from g1 to the end of g2, behind d. Its tag and document are unchanged, yet the
        // first holder is now d.
        QVERIFY(g2.appendChild(b));
        QCOMPARE(doc.element("Dup"), d);
        QVERIFY(g2.removeChild(d));
        QCOMPARE(doc.element("Dup"), b);
    }

    void setRootReplacesTheTree()
    {
        XmlDocument doc;
        XmlElement first = doc.createElement("QQ列表");
        doc.setRoot(first);
        XmlElement inner = addUnder(doc, first, "Item1");
        addUnder(doc, inner, "Item2");
        addUnder(doc, first, "Item3");

        QVERIFY(doc.setRoot(inner));          // lifted out of the old root, which goes
        QCOMPARE(doc.root(), inner);
        QCOMPARE(doc.element("Item1"), inner);
        // Item2 travels with its parent into the new tree, while Item3, a sibling of the new root,
        // goes with the old one.
        QVERIFY(!doc.element("Item2").isNull());
        QVERIFY(doc.element("Item3").isNull());
        QCOMPARE(doc.toString(), QString("<Item1><Item2/></Item1>"));
    }

    void toStringOfARootWithAttributes()
    {
        XmlDocument doc;
        QCOMPARE(doc.toString(), QString());
        XmlElement root = doc.createElement("QQ列表");
        root.setAttribute("hwnd", int32_t(1234));
        root.setAttribute("hParent", int32_t(-1));
        root.setAttribute("名称", QStringLiteral("a<b & \"c\""));
        doc.setRoot(root);
        doc.createElement("Item5");           // detached: never written
        // Attributes set before setRoot are kept and come out in the order they were set. The
        // match is exact, so it also shows that toString writes no XML declaration, unlike save.
        QCOMPARE(doc.toString(),
                 QString("<QQ列表 hwnd=\"1234\" hParent=\"-1\" 名称=\"a&lt;b &amp; &quot;c&quot;\"/>"));
    }

    void saveWritesUtf8()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("list.xml");
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        doc.setRoot(root);
        addUnder(doc, root, "Item7").setAttribute("分组名称", QStringLiteral("央视"));
        doc.save(path);
        // Declared after dir, so the file is closed before the temporary folder is deleted. That
        // order matters on platforms where an open file cannot be removed.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        // The closing of the element is left out of the match, so the check holds whatever spacing
        // or line breaks save puts around elements.
        QVERIFY(text.contains("<Item7 分组名称=\"央视\""));

        // There is no result to compare: the folder does not exist, and the test passes if the
        // call simply returns.
        doc.save(dir.filePath("missing-folder/list.xml"));   // fails quietly
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file
// has to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestXml)
#include "test_xml.moc"
