// The data set's work on the largest data set: a full 1 048 575-byte store
// with 4 channels (65535 records, the most a data set holds): one
// statistics pass, one CompleteFill, one save and one load. The statistics
// pass also reports how many allocations it made (it must make none).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "data/data_set.h"
#include "data/statistics.h"
#include "screens/data_file_screens.h"
#include "testkit/engine_rig.h"

namespace {

size_t allocations = 0;

}  // namespace

// Counts every allocation of the benchmark binary. GCC takes the malloc and
// free inside these replacements for a mismatch with new and delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}

namespace vx {
namespace {

// The data set filled to the record limit, shared by the benchmarks.
struct Largest {
  Largest() {
    DataSet& data = rig.data;
    for (int c = 0; c < 4; ++c) data.ChannelType[c] = static_cast<uint8_t>(c + 1);
    data.ChannelCount = 4;
    testing::FillLargest(data, 60);
  }
  testing::DataRig rig{MaxStoreBytes, "BENCH.LBN"};
  DataSet& data = rig.data;
};

Largest& Data() {
  static Largest largest;
  return largest;
}

void BM_ComputeStatistics(benchmark::State& state) {
  DataSet& data = Data().data;
  size_t before = allocations;
  for (auto _ : state) {
    ComputeStatistics(data, 32767, -32768);
    benchmark::DoNotOptimize(data.ChannelAverage);
  }
  state.counters["allocations_per_pass"] =
      static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
  state.counters["records"] = data.RecordCount;
}
BENCHMARK(BM_ComputeStatistics)->Unit(benchmark::kMillisecond);

void BM_CompleteFill(benchmark::State& state) {
  DataSet& data = Data().data;
  for (auto _ : state) {
    data.CompleteFill(data.StartTime, 60);
    benchmark::DoNotOptimize(data.RecordCount);
  }
  state.counters["records"] = data.RecordCount;
}
BENCHMARK(BM_CompleteFill)->Unit(benchmark::kMillisecond);

void BM_SaveDataFile(benchmark::State& state) {
  DataSet& data = Data().data;
  for (auto _ : state) {
    data.Unsaved = 1;
    SaveDataFile(Data().rig.shell, data);
    if (data.Unsaved) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * (65535 * 8 + 21));
}
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond);

void BM_LoadDataFile(benchmark::State& state) {
  DataSet& data = Data().data;
  data.Unsaved = 1;
  SaveDataFile(Data().rig.shell, data);
  for (auto _ : state) {
    LoadDataFile(Data().rig.shell, data);
    if (data.RecordCount != 65535) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(state.iterations() * (65535 * 8 + 21));
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx
