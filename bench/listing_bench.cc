// Directory listings: a real directory of N data files made in a shuffled
// order (the search returns them sorted), and the sorted insertion alone on
// results in name order and in reverse order, its best and worst cases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "testkit/temp_dir.h"
#include "ui/item_list.h"

namespace vx {
namespace {

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "L%07d.LBN", i);
    names.push_back(name);
  }
  return names;
}

void ListRealDirectory(benchmark::State& state) {
  TempDir dir;
  std::vector<std::string> names = Names(static_cast<int>(state.range(0)));
  std::shuffle(names.begin(), names.end(), std::mt19937(1));
  for (const std::string& name : names) dir.Write(name, "");
  HostDisk disk(dir.Path());
  for (auto _ : state) {
    DirectoryListing listing(disk, "C:\\*.LBN", 0);
    benchmark::DoNotOptimize(listing.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ListRealDirectory)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void InsertSorted(benchmark::State& state, bool reversed) {
  std::vector<FindResult> results;
  for (const std::string& name : Names(static_cast<int>(state.range(0)))) {
    FindResult r;
    name.copy(r.Name, sizeof r.Name - 1);
    results.push_back(r);
  }
  if (reversed) std::reverse(results.begin(), results.end());
  for (auto _ : state) {
    size_t next = 0;
    DirectoryListing listing([&](bool first, FindResult* r) {
      if (first) next = 0;
      if (next == results.size()) return DosError::NoMoreFiles;
      *r = results[next++];
      return 0;
    });
    benchmark::DoNotOptimize(listing.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(InsertSorted, in_name_order, false)->Arg(1000)->Arg(10000);
BENCHMARK_CAPTURE(InsertSorted, reversed, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx
