// A channel key (channel up or down) at 10,000 and 100,000 channels: finding the channel playing
// again and the next one, as the model answers them. Beside it, what the model costs once per
// layout (built from what the loader fed it, at the first key after a load) and its bytes per
// channel, and what the feed holds while the list stands.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_channel_step
#include "channels/ChannelModelFeed.h"
#include "channels/model/ChannelModel.h"
#include "grouplist/GroupListBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <malloc.h>
#include <memory>

namespace {

struct Fixture {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    grouplist::GroupListBox box;
    channels::ChannelModelFeed feed;
    std::vector<int32_t> sourceRows;
    size_t feedBytes = 0;

    // Groups of 500 under 我的收藏 (20 of the channels again), as a big playlist is laid out.
    explicit Fixture(int channels)
    {
        host->resize(260, 600);
        host->show();
        box.create(host.get());
        QImage avatar(40, 40, QImage::Format_ARGB32);
        avatar.fill(Qt::darkCyan);
        const auto add = [&](grouplist::ItemHandle group, int i) {
            grouplist::ItemInfo info;
            info.groupHandle = group;
            info.name = u"频道 "_qs + QString::number(i);
            info.remark = u"http://127.0.0.1/live/"_qs + QString::number(i) + u".m3u8"_qs;
            if (!box.addItem(info, avatar))
                return 0;
            const size_t before = mallinfo2().uordblks;
            feed.channelAdded(group, info, QString());
            feedBytes += mallinfo2().uordblks - before;
            return info.handle;
        };
        const auto addGroup = [&](const QString& name) {
            const grouplist::ItemHandle group = box.addGroup(name);
            feed.groupAdded(group, name);
            return group;
        };
        const grouplist::ItemHandle favourites = addGroup(u"我的收藏"_qs);
        for (int i = 0; i < 20; ++i)
            add(favourites, i * 37 % channels);
        grouplist::ItemHandle group = 0;
        for (int i = 0; i < channels; ++i) {
            if (i % 500 == 0)
                group = addGroup(u"分组 "_qs + QString::number(i / 500));
            sourceRows.push_back(add(group, i));
        }
        box.collapseAllGroups();
        QApplication::processEvents();
    }

    std::vector<channels::ChannelModel::Row> rows() const { return feed.rows(); }
};

void BM_ChannelStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    Fixture f(count);
    channels::ChannelModel model;
    model.reset(f.rows());
    int32_t playing = f.sourceRows[size_t(count) / 2];
    const channels::ChannelModel::Row first = *model.row(playing);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // What a key press asks: the channel playing (by its row and key), then the next.
        const channels::ChannelModel::Row* now = model.row(playing);
        const int32_t at = model.find(playing, now ? now->key : first.key, channels::ChannelRing::Source);
        playing = model.step(at, 1);
        benchmark::DoNotOptimize(model.numberOf(playing));
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_ChannelStep)->Arg(10000)->Arg(100000)->Iterations(2000);

// Once per layout: read out of the list and built. Each key press paid this before.
void BM_ModelBuild(benchmark::State& state)
{
    const int count = int(state.range(0));
    Fixture f(count);
    size_t bytes = 0;
    double readMs = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto model = std::make_unique<channels::ChannelModel>();
        QElapsedTimer t;
        t.start();
        std::vector<channels::ChannelModel::Row> rows = f.rows();
        readMs = double(t.nsecsElapsed()) / 1e6;
        model->reset(std::move(rows));
        bytes = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(model->size());
    }
    state.counters["bytes_per_channel"] = double(bytes) / count;
    state.counters["rows_from_feed_ms"] = readMs;
    state.counters["feed_bytes_per_channel"] = double(f.feedBytes) / count;
}
BENCHMARK(BM_ModelBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
