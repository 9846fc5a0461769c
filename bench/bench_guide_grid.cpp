// 节目指南's arithmetic at size: one step of the view (a wheel notch down the channels, a half
// hour along time) at 100,000 channels, laying out the cells and the header in view; and making
// the rows of 10,000 channels with three days of 30 programmes each from what their guides give
// (each channel's programmes copied in, as an answer brings them).
//
//   build/bench/bench_guide_grid
#include "channels/grid/GridCursor.h"
#include "channels/grid/GuideGrid.h"

#include <benchmark/benchmark.h>

#include <QTimeZone>

namespace {

constexpr qint64 dayStart = 1767571200;   // 2026-01-05 00:00 UTC
constexpr int perDay = 30;
constexpr int days = 3;

// Programmes of uneven lengths (20 to 76 minutes) that fill the days, some without a stop.
std::vector<channels::Programme> channelProgrammes(int channel)
{
    std::vector<channels::Programme> out;
    out.reserve(perDay * days);
    qint64 t = dayStart - 3600 * (channel % 5);
    const QString title = QStringLiteral("节目 %1").arg(channel % 97);
    for (int i = 0; i < perDay * days; ++i) {
        const qint64 length = 1200 + 120 * ((channel + i * 7) % 29);
        out.push_back({t, i % 4 == 0 ? std::nullopt : std::optional(t + length), title});
        t += length;
    }
    return out;
}

std::vector<channels::GridRow> rowsOf(int count, int loadedFrom, int loadedTo)
{
    std::vector<channels::GridRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows[size_t(i)].handle = i + 1;
        if (i >= loadedFrom && i < loadedTo) {
            rows[size_t(i)].programmes = channels::gridProgrammes(channelProgrammes(i));
            rows[size_t(i)].loaded = true;
        }
    }
    return rows;
}

// The window grid asks for the rows near the view only; here the 20,000 the steps pass over
// hold three days each, as if a person had scrolled through them all.
void BM_ViewStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<channels::GridRow> rows = rowsOf(count, count / 2 - 10000, count / 2 + 10000);
    const QTimeZone zone("Asia/Shanghai");
    channels::GridViewport view{count / 2 - 10000, 40, 800, 1200, dayStart + 36 * 3600, 4.0};
    size_t cells = 0;
    int step = 0;
    for (auto _ : state) {
        // Three rows down a notch, and every tenth a half hour along.
        view.firstRow = count / 2 - 10000 + (step * 3) % 19970;
        view.start = dayStart + 24 * 3600 + qint64((step / 10) % 48) * 1800;   // within the second day
        ++step;
        const channels::GridLayout layout = channels::layoutGrid(rows, view);
        const std::vector<channels::GridColumn> columns = channels::gridColumns(view, zone);
        cells += layout.cells.size();
        benchmark::DoNotOptimize(columns.data());
    }
    state.counters["cells"] = double(cells) / double(state.iterations());
}
BENCHMARK(BM_ViewStep)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_BuildRows(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<std::vector<channels::Programme>> guides;
    guides.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        guides.push_back(channelProgrammes(i));
    for (auto _ : state) {
        std::vector<channels::GridRow> rows(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            rows[size_t(i)].handle = i + 1;
            rows[size_t(i)].programmes = channels::gridProgrammes(guides[size_t(i)]);
            rows[size_t(i)].loaded = true;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["programmes"] = double(count) * perDay * days;
}
BENCHMARK(BM_BuildRows)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
