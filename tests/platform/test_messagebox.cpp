// Message boxes: the answerer stands in for the user, and the real box speaks Chinese with Qt's
// own translations.
#include "platform/windows/MessageBox.h"
#include "platform/windows/Translations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace platform;

// Each row shows the real message box in a nested event loop. A timer queued beforehand reads the
// button labels from inside that loop and closes the box, and only then are the answer and the
// collected labels compared with the row.
class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void standardButtonsReadChinese_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("yes/no") << int(MessageButtons::YesNo) << QStringList{QStringLiteral("是"), QStringLiteral("否")};
        QTest::newRow("ok") << int(MessageButtons::Ok) << QStringList{QStringLiteral("确定")};
    }
    void standardButtonsReadChinese()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, labels);
        QVERIFY(installQtTranslations());

        // The real box: read its buttons while it is up, then press Escape.
        QStringList seen;
        // It must be queued before showMessage, which returns only once the box is closed. The
        // captured locals outlive the callback for the same reason.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton* b : box->buttons())
                seen << b->text().remove(QLatin1Char('&'));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        const MessageAnswer answer =
            showMessage(nullptr, {QStringLiteral("问题"), QStringLiteral("标题"), MessageButtons(buttons)});
        // Escape has to give the cautious answer: No when there is a choice, Ok when that is the
        // sole button.
        QCOMPARE(answer, MessageButtons(buttons) == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok);
        QCOMPARE(seen.size(), labels.size());
        for (const QString& label : labels)
            QVERIFY2(seen.filter(label).size() == 1, qPrintable(seen.join(u',')));
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"
