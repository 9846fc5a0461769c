// The item document: reads of what was never written, the tag index through every way an
// element joins or leaves the tree, document order, and the text written out.

#include <platform/Xml.h>

#include <QTemporaryDir>
#include <QtTest>

using platform::XmlDocument;
using platform::XmlElement;

class TestXml : public QObject {
    Q_OBJECT

private:
    // root "QQ列表" holding groups Item1, Item2, each holding items ItemN, all appended in order.
    static XmlElement addUnder(XmlDocument& doc, XmlElement parent, const QString& tag)
    {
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
        root.setAttribute("空", QString());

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
        QVERIFY(!none.appendChild(root));
        QVERIFY(!root.appendChild(none));
    }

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
        QTest::newRow("number then word") << "12abc" << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << 0.0;
        QTest::newRow("infinity") << "inf" << 0.0;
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
        QCOMPARE(e.attributeText("n"), text);
    }

    void integersAreDecimalText()
    {
        XmlDocument doc;
        XmlElement e = doc.createElement("e");
        e.setAttribute("a", int32_t(-1));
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
        QVERIFY(root.removeChild(g1));
        QVERIFY(doc.element("Item1").isNull());
        QVERIFY(doc.element("Item11").isNull());
        QVERIFY(doc.element("Item12").isNull());
        QCOMPARE(doc.element("Item21"), keep);
        QCOMPARE(root.childCount(), 1);
        QCOMPARE(root.child(0), g2);

        // A tag freed by removal can be used again.
        XmlElement again = addUnder(doc, g2, "Item11");
        QCOMPARE(doc.element("Item11"), again);
    }

    void movingOutOfTheTreeLeavesTheIndex()
    {
        XmlDocument doc;
        XmlElement root = doc.createElement("QQ列表");
        doc.setRoot(root);
        XmlElement item = addUnder(doc, root, "Item1");
        XmlElement holder = doc.createElement("Item9");   // detached
        QVERIFY(holder.appendChild(item));
        QVERIFY(doc.element("Item1").isNull());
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
            tags << QStringLiteral("Item%1").arg(1000 - i);   // not sorted by name
            addUnder(doc, root, tags.last());
        }
        QCOMPARE(root.childCount(), 50);
        QStringList forward, backward;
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
        QStringList left;
        for (int i = 0; i < root.childCount(); ++i)
            left << root.child(i).tagName();
        QCOMPARE(left, QStringList({"Item0", "Item2", "Item4", "Item6", "Item8"}));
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
        QVERIFY(g1.removeChild(early));
        QCOMPARE(doc.element("Dup"), late);
        QVERIFY(g2.removeChild(late));
        QVERIFY(doc.element("Dup").isNull());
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
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(text.contains("<Item7 分组名称=\"央视\""));

        doc.save(dir.filePath("missing-folder/list.xml"));   // fails quietly
    }
};

QTEST_GUILESS_MAIN(TestXml)
#include "test_xml.moc"
