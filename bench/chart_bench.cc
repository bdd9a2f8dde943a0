// The chart's work on the largest data set (65535 records, 4 channels):
// the columns of every channel at full zoom-out, as each key of the chart
// screen builds them again, and the series taken once when it opens.
#include <benchmark/benchmark.h>

#include "data/data_set.h"
#include "data/series.h"
#include "testkit/engine_rig.h"
#include "view/chart_layout.h"

namespace vx {
namespace {

struct Largest {
  Largest() {
    for (int c = 0; c < 4; ++c) data.ChannelType[c] = static_cast<uint8_t>(c + 1);
    data.ChannelCount = 4;
    testing::FillLargest(data, 60);
    series = ExtractSeries(data);
  }
  testing::DataRig rig{MaxStoreBytes, "CHART.LBN"};
  DataSet& data = rig.data;
  Series series;
};

Largest& Data() {
  static Largest largest;
  return largest;
}

void BM_ChartColumnsAllChannels(benchmark::State& state) {
  Largest& d = Data();
  const double resolution[4] = {0.1, 0.1, 0.1, 0.1};
  const ChartView view = OpenChartView(d.data.RecordCount, 0, AllChannels);
  for (auto _ : state) {
    ChartLayout layout = LayOutChart(d.series, view, BraillePlot, resolution, d.data.StartTime);
    benchmark::DoNotOptimize(layout.Bands.data());
  }
  state.counters["records"] = d.data.RecordCount;
}
BENCHMARK(BM_ChartColumnsAllChannels)->Unit(benchmark::kMillisecond);

void BM_ExtractSeries(benchmark::State& state) {
  Largest& d = Data();
  for (auto _ : state) {
    Series s = ExtractSeries(d.data);
    benchmark::DoNotOptimize(s.Seconds.data());
  }
}
BENCHMARK(BM_ExtractSeries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx
