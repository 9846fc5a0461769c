// Outside text of any length on screen: a list row and the guide tip whose channel name is 20,
// 256 (what the window shows of a name at most) or 100,000 characters long.
//
//   RowPaint   one item row of the list control painted into an image (as on hover or select)
//   TipShow    the balloon tip laid out, placed, shaped and shown with that name
#include <grouplist/GroupListBox.h>
#include <platform/windows/BalloonTip.h>
#include <platform/windows/ListBox.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <benchmark/benchmark.h>

namespace {

QByteArray avatar()
{
    QImage image(40, 40, QImage::Format_RGB888);
    image.fill(QColor(40, 80, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QString nameOf(int64_t length)
{
    return QString(qsizetype(length), u'台');
}

void RowPaint(benchmark::State& state)
{
    QWidget host;
    host.resize(300, 700);
    host.show();
    grouplist::GroupListBox box;
    box.create(&host, 0, 1, true);
    const grouplist::ItemHandle group = box.addGroup(QStringLiteral("分组"), true);
    grouplist::ItemInfo info;
    info.groupHandle = group;
    info.name = nameOf(state.range(0));
    info.online = true;
    info.avatarImage = avatar();
    box.addItem(info);
    box.expandGroup(group);
    QCoreApplication::processEvents();
    platform::ListBox* list = box.listWindow();
    const QRect rect = list->itemRect(1);
    if (list->count() != 2 || rect.isEmpty()) { state.SkipWithError(QStringLiteral("rows %1 rect %2x%3").arg(list->count()).arg(rect.width()).arg(rect.height()).toStdString().c_str()); return; }
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        grouplist::paintRow(list, 1, QRect(QPoint(0, 0), rect.size()), &painter);
    }
}

void TipShow(benchmark::State& state)
{
    platform::BalloonTip tip;
    const QString html = QStringLiteral("<DIV align=center><b><font color=red>双击播放:") + nameOf(state.range(0))
        + QStringLiteral("</font></b><br><hr><font color=white>\r\n暂无节目预告</font></DIV>");
    const QPoint at = QGuiApplication::primaryScreen()->availableGeometry().center();
    for (auto _ : state) {
        tip.showTip(at, html, -1);
        QCoreApplication::processEvents();
    }
}

void lengths(benchmark::internal::Benchmark* b)
{
    b->Arg(20)->Arg(256)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(RowPaint)->Apply(lengths);
BENCHMARK(TipShow)->Apply(lengths);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
