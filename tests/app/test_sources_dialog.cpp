// The channel-source dialogs on real widgets, driven by keys: what they refuse and why, and the
// list they hand back.
#include "app/sources/SourceEditDialog.h"
#include "app/sources/SourcesDialog.h"
#include "support/MessageAnswerer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using app::SourceEditDialog;
using app::SourcesDialog;
using channels::store::ChannelSource;

namespace {

// Runs act on the next modal dialog of type T once it shows (a dialog's exec() does not return
// until it is closed, so the test answers it from the event loop).
template <typename T>
void whenDialogShows(std::function<void(T*)> act)
{
    // On the heap and without a parent because this function returns before the dialog opens; the
    // ticks then come from the dialog's own event loop. It frees itself once it has found its
    // dialog.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // The cast gives null both when no modal dialog is open and when the open one is of
        // another type, so such a tick just waits for the next.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before act runs: act may let events through, and a further tick would answer the
        // dialog twice. Deletion is deferred because this lambda, with the act it holds, belongs
        // to the timer's connection and is still running.
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start(10);
}

const ChannelSource service{ChannelSource::Kind::Service, QStringLiteral("http://127.0.0.1:8808/"), {}, {}};

} // namespace

class TestSourcesDialog : public QObject {
    Q_OBJECT

private slots:
    // The temporary folder does not exist yet when the rows are built, so "@file" and "@dir" stand
    // in for its paths until problems() replaces them.
    void problems_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("guide");
        QTest::addColumn<QString>("problem");   // a piece of the text; empty: accepted
        const int playlist = int(ChannelSource::Kind::Playlist), svc = int(ChannelSource::Kind::Service);
        QTest::newRow("playlist address") << playlist << "https://tv.example/a.m3u" << "" << "";
        QTest::newRow("playlist file") << playlist << "@file" << "" << "";
        // The folder is there and only the file is missing; the next row names something that
        // exists but is no file, and expects a different message.
        QTest::newRow("missing file") << playlist << "@dir/none.m3u" << "" << "找不到文件";
        QTest::newRow("a folder") << playlist << "@dir" << "" << "无法读取文件";
        QTest::newRow("empty") << playlist << "" << "" << "请填写地址";
        QTest::newRow("guide file") << playlist << "https://tv.example/a.m3u" << "@file" << "";
        // The address is one already accepted above, so the refusal can only come from the guide.
        QTest::newRow("guide nowhere") << playlist << "https://tv.example/a.m3u" << "ftp://g/x.xml" << "节目指南";
        QTest::newRow("service") << svc << "http://tv.example/" << "http://g.example/" << "";
        QTest::newRow("service not web") << svc << "/srv/tv/" << "" << "http 或 https";
        // The scheme is right here, so this row shows that a scheme without a host is not enough.
        QTest::newRow("service no host") << svc << "http:///" << "" << "http 或 https";
        QTest::newRow("service guide not web") << svc << "http://tv.example/" << "file:/x/" << "节目预告服务";
    }

    void problems()
    {
        QFETCH(int, kind);
        QFETCH(QString, address);
        QFETCH(QString, guide);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.m3u"));
        QFile list(file);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("#EXTM3U\n");
        list.close();
        // Takes its text by value since replace() edits in place: "@dir/none.m3u" becomes the
        // folder's path followed by "/none.m3u", and text without a placeholder comes back
        // unchanged.
        const auto place = [&](QString text) {
            return text.replace(QStringLiteral("@file"), file).replace(QStringLiteral("@dir"), dir.path());
        };
        const ChannelSource source{ChannelSource::Kind(kind), place(address), place(guide), {}};
        const QString found = SourceEditDialog::problemWith(source);
        // Acceptance needs its own exact comparison: every string contains the empty string, so
        // contains() would pass whatever was found.
        if (problem.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.contains(problem), qPrintable(found));
    }

    void editorRefusesAndNormalises()
    {
        SourceEditDialog editor({ChannelSource::Kind::Playlist, {}, {}, {}});
        // show() rather than exec(), so the test goes on while the editor is open and can try it
        // twice: refused first, then accepted.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        auto* address = editor.findChild<QLineEdit*>(QStringLiteral("sourceAddress"));
        auto* problem = editor.findChild<QLabel*>(QStringLiteral("sourceProblem"));
        QVERIFY(address->hasFocus());
        QTest::keyClicks(address, QStringLiteral("/no/such/list.m3u"));
        QTest::keyClick(address, Qt::Key_Return);
        QVERIFY(editor.isVisible());                 // refused, and says why
        QVERIFY(problem->isVisible());
        QVERIFY(problem->text().contains(QStringLiteral("找不到文件")));

        // The service's base address is joined with its paths: a missing "/" is added.
        auto* kind = editor.findChild<QComboBox*>(QStringLiteral("sourceKind"));
        // Looked up by the stored kind, so the order of the entries in the box does not matter.
        kind->setCurrentIndex(kind->findData(int(ChannelSource::Kind::Service)));
        address->setText(QStringLiteral(" http://tv.example/base "));
        QTest::keyClick(address, Qt::Key_Return);
        QVERIFY(!editor.isVisible());
        // A cancelled editor would be hidden too; only the result tells the two apart.
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.source().address, QStringLiteral("http://tv.example/base/"));
    }

    // The hours a playlist's guide is off are set beside it, by keys; a service has no such row.
    void guideHoursOff()
    {
        SourceEditDialog editor({ChannelSource::Kind::Playlist, QStringLiteral("https://tv.example/a.m3u"), {}, {}, 2});
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        auto* shift = editor.findChild<QSpinBox*>(QStringLiteral("sourceGuideShift"));
        QVERIFY(shift && shift->isVisible());
        QCOMPARE(shift->value(), 2);
        QTest::keyClick(&editor, Qt::Key_H, Qt::AltModifier);
        QVERIFY(shift->hasFocus());
        // Without this the typed "-8" would join the 2 already there instead of replacing it.
        shift->selectAll();
        QTest::keyClicks(shift, QStringLiteral("-8"));
        QTest::keyClick(shift, Qt::Key_Return);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.source().guideShiftHours, -8);

        auto* kind = editor.findChild<QComboBox*>(QStringLiteral("sourceKind"));
        kind->setCurrentIndex(kind->findData(int(ChannelSource::Kind::Service)));
        // The editor closed on Return, so isVisible() would be false for any of its widgets;
        // isVisibleTo() asks whether the row itself is hidden. The hours read 0 for a service
        // although -8 was accepted just before.
        QVERIFY(!shift->isVisibleTo(&editor));
        QCOMPARE(editor.source().guideShiftHours, 0);
    }

    void addAndOpenByKeys()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("家里.m3u"));
        QFile list(file);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.close();

        SourcesDialog dialog({service}, service.key());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.list()->count(), 1);
        QVERIFY(dialog.list()->item(0)->text().contains(QStringLiteral("当前")));

        // Set up before Alt+A is pressed, since that key press may not return until the editor it
        // opens has been closed.
        whenDialogShows<SourceEditDialog>([file](SourceEditDialog* editor) {
            auto* address = editor->findChild<QLineEdit*>(QStringLiteral("sourceAddress"));
            // Typed through an input method (QTest types ASCII only); a file: address works too.
            address->insert(QUrl::fromLocalFile(file).toString());
            QTest::keyClick(address, Qt::Key_Return);
        });
        QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);   // 添加(&A)…
        QTRY_COMPARE(dialog.sources().size(), 2);
        QCOMPARE(dialog.sources().at(1).kind, ChannelSource::Kind::Playlist);
        // The editor was given a file: address, but the source keeps the plain local path.
        QCOMPARE(dialog.sources().at(1).address, file);
        QCOMPARE(dialog.list()->currentRow(), 1);   // the new source is selected, ready to open

        // Return goes to the list, where the new row is current, so the key handed back is the new
        // source's and not that of the service the dialog started with.
        QTest::keyClick(dialog.list(), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.chosenKey(), dialog.sources().at(1).key());
    }

    void removeAsksFirst()
    {
        SourcesDialog dialog({service, {ChannelSource::Kind::Playlist, QStringLiteral("https://a/x.m3u"), {}, {}}},
                             service.key());
        dialog.list()->setCurrentRow(1);
        auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("removeSource"));
        {
            // The braces end this answerer before the one that says yes is made.
            tvtest::Answerer no({platform::MessageAnswer::No});
            remove->click();
            // Shows that the click did reach the question; otherwise an unchanged list could just
            // mean that the button did nothing.
            QCOMPARE(no.asked.size(), 1);
            QCOMPARE(dialog.sources().size(), 2);
        }
        tvtest::Answerer yes({platform::MessageAnswer::Yes});
        remove->click();
        QCOMPARE(dialog.sources(), QList<ChannelSource>{service});
        // Removing a source chooses none, so there is nothing for the caller to open.
        QCOMPARE(dialog.chosenKey(), QString());
    }
};

QTEST_MAIN(TestSourcesDialog)
#include "test_sources_dialog.moc"
