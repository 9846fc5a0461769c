// The list control at 1,000, 10,000 and 100,000 channels in groups of 50, next to a stock
// QStandardItemModel shown in a QTreeView holding the same data, in the same run.
//
//   ControlPopulate        addGroup + addItem for every channel (40 x 40 BMP avatar, online)
//   ControlExpandCollapse  expandAllGroups, then collapseAllGroups
//   ControlClear           clearItems() + removeGroups() on a fully expanded list
//   ControlAll / QtTreeAll populate + expand all + collapse all, each from an empty control
//   QtTree*                the same steps on the stock tree
//
// ControlPopulate reports the resident memory (and heap) each channel costs beyond the empty
// control as counters.
#include <grouplist/GroupListBox.h>

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using grouplist::GroupListBox;
using grouplist::ItemHandle;
using grouplist::ItemInfo;

// Channels and both populate methods divide by this, so groups[i / GroupSize] must exist for each
// channel i. At 1,000 channels there are 20 group texts, and channel 120 falls under groups[2].
constexpr int GroupSize = 50;

// Encoded on the first call and kept; later calls return a QByteArray sharing the same data, so
// the control and the tree start from identical bytes.
QByteArray avatarBytes()
{
    static const QByteArray bytes = [] {
        QImage image(40, 40, QImage::Format_RGB888);
        // The factor 6 keeps the gradient in range for QColor: at most 39 * 6 = 234, below 255.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                image.setPixelColor(x, y, QColor(x * 6, y * 6, 160));
        QByteArray b;
        QBuffer buffer(&b);
        buffer.open(QIODevice::WriteOnly);
        // The format is named because a buffer has no file suffix to take it from.
        image.save(&buffer, "BMP");
        return b;
    }();
    return bytes;
}

// The channel texts, made once so that neither side pays for formatting them.
struct Channels {
    // names, numbers and remarks run in parallel, one entry per channel; groups has one entry per
    // GroupSize channels, rounded up.
    QStringList groups, names, numbers, remarks;
    explicit Channels(int n)
    {
        for (int i = 0; i < n; ++i) {
            if (i % GroupSize == 0)
                groups << QStringLiteral("分组 %1").arg(i / GroupSize + 1);
            names << QStringLiteral("频道 %1").arg(i + 1);
            numbers << QStringLiteral("cctv%1").arg(i + 1);
            remarks << QStringLiteral("tv/play/%1.html").arg(i + 1);
        }
    }
};

// Builds the texts for n on the first request and keeps them until exit, so benchmarks with the
// same count share one set. The reference stays valid when other counts are added.
const Channels& channels(int n)
{
    static std::map<int, std::unique_ptr<Channels>> made;
    // A new n gets a null pointer here, which the test below takes as the sign to build.
    auto& c = made[n];
    if (!c)
        c = std::make_unique<Channels>(n);
    return *c;
}

// Handles the events already queued, so that work a call left to the event loop is counted with
// the step that caused it, or finished before timing resumes.
void settle() { QCoreApplication::processEvents(); }

// host is declared before box and so is destroyed after it; box is created on the raw host pointer
// and must not outlive it.
struct Control {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    GroupListBox box;
    Control()
    {
        host->resize(300, 700);
        host->show();
        box.create(host.get(), 0, 1, true);
        settle();
    }
    // Runs while host and box both still exist. Benchmarks that build a control per iteration
    // trigger it with timing paused, so this clearing stays out of their results.
    ~Control()
    {
        box.clearItems();
        box.removeGroups();
    }
    void populate(const Channels& c)
    {
        const QByteArray avatar = avatarBytes();
        // The 0 is never used as a group: i = 0 is a multiple of GroupSize, so the first pass
        // replaces it before any item is added.
        ItemHandle group = 0;
        for (qsizetype i = 0; i < c.names.size(); ++i) {
            if (i % GroupSize == 0)
                group = box.addGroup(c.groups[i / GroupSize]);
            ItemInfo info;
            info.groupHandle = group;
            info.avatarImage = avatar;
            info.name = c.names[i];
            info.number = c.numbers[i];
            info.remark = c.remarks[i];
            info.online = true;
            box.addItem(info);
        }
        settle();
    }
};

// The view does not own the model. Both are members, and the model, declared last, goes first;
// QTreeView copes with its model being destroyed.
struct Tree {
    std::unique_ptr<QTreeView> view = std::make_unique<QTreeView>();
    QStandardItemModel model;
    Tree()
    {
        view->resize(300, 700);
        view->setHeaderHidden(true);
        view->setModel(&model);
        view->show();
        settle();
    }
    void populate(const Channels& c)
    {
        // Decoded once per populate and shared by the items through QIcon, whereas Control hands
        // over the encoded bytes with each item.
        QPixmap pixmap;
        pixmap.loadFromData(avatarBytes(), "BMP");
        const QIcon avatar(pixmap);
        QStandardItem* group = nullptr;
        for (qsizetype i = 0; i < c.names.size(); ++i) {
            if (i % GroupSize == 0) {
                group = new QStandardItem(c.groups[i / GroupSize]);
                // The group joins the model before it has children, so each channel row is
                // inserted into a model the view is already showing.
                model.appendRow(group);
            }
            auto* item = new QStandardItem(avatar, c.names[i]);
            // Number and remark go under user roles, so the tree holds the same texts as the
            // control without displaying them.
            item->setData(c.numbers[i], Qt::UserRole + 1);
            item->setData(c.remarks[i], Qt::UserRole + 2);
            // Ownership passes to the group, and the group's to the model, so nothing is deleted
            // by hand.
            group->appendRow(item);
        }
        settle();
    }
};

// The second field of statm is the resident size in pages, hence the multiplication: 25,000 pages
// of 4,096 bytes give 102,400,000. Gives 0 if the file can't be opened or parsed.
long residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Counts bytes in allocations still in use, so unlike the resident size it leaves out freed memory
// the allocator keeps.
size_t heapBytes() { return mallinfo2().uordblks; }

// Resident memory and heap per channel that a populate adds to an empty control. Measured once,
// outside the timed loop: the allocator first hands back to the system what earlier runs freed,
// so the growth is the populate's own.
void measureMemory(benchmark::State& state, const Channels& c)
{
    // Built before both baselines are read, so the empty control's own cost is not charged to the
    // channels.
    auto control = std::make_unique<Control>();
    malloc_trim(0);
    const long rss = residentBytes();
    const size_t heap = heapBytes();
    control->populate(c);
    state.counters["rss_B_per_channel"] = double(residentBytes() - rss) / c.names.size();
    state.counters["heap_B_per_channel"] = double(heapBytes() - heap) / c.names.size();
}

void ControlPopulate(benchmark::State& state)
{
    const Channels& c = channels(int(state.range(0)));
    // The library may call this function several times while it settles the iteration count; the
    // memory is then measured anew on each call.
    measureMemory(state, c);
    for (auto _ : state) {
        state.PauseTiming();
        auto control = std::make_unique<Control>();
        state.ResumeTiming();

        control->populate(c);

        state.PauseTiming();
        // Destroyed explicitly while timing is paused; left to the end of the scope, the
        // destructor would run after ResumeTiming and be counted.
        control.reset();
        state.ResumeTiming();
    }
    // Makes the report give channels per second: 30 iterations over 1,000 channels count as 30,000
    // items.
    state.SetItemsProcessed(state.iterations() * c.names.size());
}

void ControlExpandCollapse(benchmark::State& state)
{
    const Channels& c = channels(int(state.range(0)));
    // One populated control serves all iterations, since each ends with the groups collapsed,
    // ready for the next expand.
    Control control;
    control.populate(c);
    for (auto _ : state) {
        control.box.expandAllGroups();
        // Lets the expanded state be processed before it is undone; otherwise work deferred by the
        // expand could be merged with the collapse.
        settle();
        control.box.collapseAllGroups();
        settle();
    }
    state.SetItemsProcessed(state.iterations() * c.names.size());
}

void ControlClear(benchmark::State& state)
{
    const Channels& c = channels(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto control = std::make_unique<Control>();
        control->populate(c);
        control->box.expandAllGroups();
        // Finishes the expand while timing is paused, so that its pending events don't fall into
        // the timed clear.
        settle();
        state.ResumeTiming();

        control->box.clearItems();
        control->box.removeGroups();
        settle();

        state.PauseTiming();
        // The destructor clears once more, but by now the list has been emptied and the timer is
        // stopped.
        control.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * c.names.size());
}

void ControlAll(benchmark::State& state)
{
    const Channels& c = channels(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto control = std::make_unique<Control>();
        state.ResumeTiming();

        // populate ends with its own settle, so each of the three steps is completed before the
        // next starts.
        control->populate(c);
        control->box.expandAllGroups();
        settle();
        control->box.collapseAllGroups();
        settle();

        state.PauseTiming();
        control.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * c.names.size());
}

// Timed like ControlPopulate, but without the memory counters.
void QtTreePopulate(benchmark::State& state)
{
    const Channels& c = channels(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<Tree>();
        state.ResumeTiming();

        tree->populate(c);

        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * c.names.size());
}

void QtTreeExpandCollapse(benchmark::State& state)
{
    const Channels& c = channels(int(state.range(0)));
    Tree tree;
    tree.populate(c);
    for (auto _ : state) {
        tree.view->expandAll();
        settle();
        tree.view->collapseAll();
        settle();
    }
    state.SetItemsProcessed(state.iterations() * c.names.size());
}

void QtTreeClear(benchmark::State& state)
{
    const Channels& c = channels(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<Tree>();
        tree->populate(c);
        tree->view->expandAll();
        settle();
        state.ResumeTiming();

        // Deletes groups and channels in one call, the counterpart of clearItems plus
        // removeGroups.
        tree->model.clear();
        settle();

        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * c.names.size());
}

void QtTreeAll(benchmark::State& state)
{
    const Channels& c = channels(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<Tree>();
        state.ResumeTiming();

        tree->populate(c);
        tree->view->expandAll();
        settle();
        tree->view->collapseAll();
        settle();

        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * c.names.size());
}

// Wall time, not CPU time, decides the iteration count and the rates.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

// Benchmarks run in the order registered, which puts each control result directly beside its tree
// counterpart.
BENCHMARK(ControlPopulate)->Apply(sizes);
BENCHMARK(QtTreePopulate)->Apply(sizes);
BENCHMARK(ControlExpandCollapse)->Apply(sizes);
BENCHMARK(QtTreeExpandCollapse)->Apply(sizes);
BENCHMARK(ControlClear)->Apply(sizes);
BENCHMARK(QtTreeClear)->Apply(sizes);
BENCHMARK(ControlAll)->Apply(sizes);
BENCHMARK(QtTreeAll)->Apply(sizes);

int main(int argc, char** argv)
{
    // Must come before QApplication, which loads the platform plugin in its constructor. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv; anything left over ends the program
    // before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
