// A keystroke in the search box at 10,000 and 100,000 channels: the filter (matching the index
// built once per load) and the list's update (its rows laid out and painted), typed letter by
// letter the way a person does, then Escape. Reports the median and 99th percentile per
// keystroke, the index's bytes per channel and the time to build it (on the loader's worker).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_search
#include "channels/ChannelFilter.h"
#include "channels/search/SearchIndex.h"
#include "grouplist/GroupListBox.h"
#include "platform/windows/ListBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {

// Names like those of big IPTV lists: provinces' and cities' stations, CCTV in both widths,
// Hong Kong and Taiwan names in traditional characters, English names, with tags and numbers.
const QStringList bases = {
    u"湖南卫视"_qs, u"湖北卫视"_qs, u"浙江卫视"_qs, u"江苏卫视"_qs, u"东方卫视"_qs, u"北京卫视"_qs,
    u"重庆卫视"_qs, u"广东卫视"_qs, u"深圳卫视"_qs, u"黑龙江卫视"_qs, u"河南卫视"_qs, u"山东卫视"_qs,
    u"CCTV-1 综合"_qs, u"CCTV-5+ 体育赛事"_qs, u"ＣＣＴＶ－５ 体育"_qs, u"CCTV-13 新闻"_qs,
    u"鳳凰衛視中文台"_qs, u"翡翠台"_qs, u"台視"_qs, u"中視新聞台"_qs, u"民視"_qs, u"東森綜合台"_qs,
    u"金鹰卡通"_qs, u"卡酷少儿"_qs, u"银行理财频道"_qs, u"都市频道"_qs, u"新闻综合"_qs, u"影视频道"_qs,
    u"BBC News"_qs, u"CNN International"_qs, u"Discovery Channel"_qs, u"HBO Hits"_qs,
};
const QStringList tags = {u""_qs, u" HD"_qs, u" 高清"_qs, u" 1080p"_qs, u" (备用)"_qs, u" 4K"_qs};
const QStringList cities = {u"长沙"_qs, u"武汉"_qs, u"杭州"_qs, u"南京"_qs, u"上海"_qs, u"成都"_qs, u"西安"_qs,
                            u"郑州"_qs, u"济南"_qs, u"沈阳"_qs, u"哈尔滨"_qs, u"昆明"_qs, u"香港"_qs, u"臺北"_qs};

QString channelName(int i)
{
    QString name = i % 3 == 0 ? cities[(i / 3) % cities.size()] + bases[i % bases.size()] : bases[i % bases.size()];
    return name + tags[(i / 7) % tags.size()] + (i % 5 == 0 ? u" "_qs + QString::number(i % 97) : QString());
}

// What a person types: each keyword letter by letter from an empty box, then Escape.
const QStringList typed = {u"hnws"_qs, u"cctv5"_qs, u"湖南"_qs, u"fenghuang"_qs, u"zqws"_qs, u"hbo"_qs,
                           u"hunanweishi"_qs, u"卫视"_qs, u"cs"_qs, u"1080"_qs};

struct Fixture {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    grouplist::GroupListBox box;
    channels::ChannelFilter filter;
    double indexMs = 0;
    size_t indexBytes = 0;

    explicit Fixture(int channels)
    {
        host->resize(260, 600);
        host->show();
        box.create(host.get());
        std::vector<channels::ChannelListEntry> entries;
        for (int i = 0; i < channels; ++i) {
            if (i % 500 == 0)
                entries.push_back({channels::ChannelListEntry::Kind::Group, u"分组 "_qs + QString::number(i / 500),
                                   {}, {}, {}, -1, true, {}});
            entries.push_back({channels::ChannelListEntry::Kind::Channel, channelName(i), {}, {}, {}, -1, true, {}});
        }
        QElapsedTimer t;
        t.start();
        std::shared_ptr<const channels::search::SearchIndex> index = channels::buildSearchIndex({}, entries, nullptr);
        indexMs = double(t.nsecsElapsed()) / 1e6;
        indexBytes = index->memoryBytes();
        filter.reset(index);
        QImage avatar(40, 40, QImage::Format_ARGB32);
        avatar.fill(Qt::darkCyan);
        grouplist::ItemHandle group = 0;
        for (const channels::ChannelListEntry& e : entries) {
            if (e.kind == channels::ChannelListEntry::Kind::Group) {
                group = box.addGroup(e.name);
                filter.groupAdded(group);
            } else {
                grouplist::ItemInfo info;
                info.groupHandle = group;
                info.name = e.name;
                filter.channelAdded(box.addItem(info, avatar) ? info.handle : 0);
            }
        }
        box.collapseAllGroups();
        QApplication::processEvents();
    }

    // One keystroke: the box's text changed; the filter runs and the list is painted.
    void keystroke(const QString& text)
    {
        filter.apply(text, box);
        box.listWindow()->viewport()->repaint();
    }
};

void BM_Keystroke(benchmark::State& state)
{
    const int channels = int(state.range(0));
    Fixture f(channels);
    std::vector<double> ms;
    for (auto _ : state) {
        for (const QString& word : typed) {
            for (int n = 1; n <= word.size() + 1; ++n) {
                const QString text = n <= word.size() ? word.left(n) : QString();   // the last: Escape
                QElapsedTimer t;
                t.start();
                f.keystroke(text);
                ms.push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["keystrokes"] = double(ms.size());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    state.counters["max_ms"] = ms.back();
    state.counters["index_bytes_per_channel"] = double(f.indexBytes) / channels;
    state.counters["with_handles_bytes_per_channel"] = double(f.filter.memoryBytes()) / channels;
    state.counters["index_build_ms"] = f.indexMs;
}
BENCHMARK(BM_Keystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first keystroke alone, from the whole list: every channel is matched.
void BM_FirstLetter(benchmark::State& state)
{
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        f.keystroke(u"h"_qs);
        state.PauseTiming();
        f.keystroke(QString());
        state.ResumeTiming();
    }
    // Its two halves: matching every channel, and showing the rows.
    channels::ChannelFilter alone = f.filter;
    QElapsedTimer t;
    t.start();
    const std::vector<grouplist::ItemHandle> rows = alone.rowsFor(channels::search::prepareKeyword(u"h"));
    state.counters["match_ms"] = double(t.nsecsElapsed()) / 1e6;
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_FirstLetter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
