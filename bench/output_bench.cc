// The text export and the worksheet export of the largest data set (65535
// records of 4 channels), each beside a plain buffered write of the same
// bytes to the same drive: stdio alone, and stdio with the fsync and rename
// that every file the program writes also gets.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/data_set.h"
#include "data/statistics.h"
#include "output/report.h"
#include "output/stream.h"
#include "output/worksheet.h"
#include "testkit/engine_rig.h"

namespace vx {
namespace {

struct Largest {
  Largest() {
    DataSet& data = rig.data;
    const uint8_t types[4] = {1, 4, 5, 0xFB};
    for (int c = 0; c < 4; ++c) data.ChannelType[c] = types[c];
    data.RawHigh[3] = 4000;
    data.ScaleSpan[3] = 200;
    data.ChannelCount = 4;
    testing::FillLargest(data, 30);
    ComputeStatistics(data, 32767, -32768);
  }
  testing::DataRig rig{MaxStoreBytes, "BENCH.LBN"};
};

Largest& Data() {
  static Largest largest;
  return largest;
}

std::string HostPath(const char* name) {
  return (Data().rig.drive.Root() / name).string();
}

// The same bytes written with stdio's own buffer; synced and renamed over
// the target as the Disk does when asked to.
void PlainWrite(const std::string& bytes, const std::string& path, bool synced) {
  std::string temporary = path + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  const size_t chunk = 64;  // the size of one report line or a few cells
  for (size_t at = 0; at < bytes.size(); at += chunk)
    std::fwrite(bytes.data() + at, 1, std::min(chunk, bytes.size() - at), f);
  std::fflush(f);
  if (synced) ::fsync(fileno(f));
  std::fclose(f);
  std::rename(temporary.c_str(), path.c_str());
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The exports without their file name prompt: the report on a file stream,
// and the worksheet writer on a file stream.
void ExportText() {
  DataSet& data = Data().rig.data;
  FileStream stream(Data().rig.disk.Create("C:\\BENCH.TXT").Value);
  WriteReport(data, stream);
  stream.Close();
}

void ExportWorksheet() {
  DataSet& data = Data().rig.data;
  WorksheetStream stream(Data().rig.disk.Create("C:\\BENCH.WKS").Value);
  WriteWorksheet(data, stream);
  stream.Close();
}

void BM_TextExport(benchmark::State& state) {
  ExportText();
  size_t size = ReadAll(HostPath("BENCH.TXT")).size();
  for (auto _ : state) ExportText();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond);

// The report's formatting alone: onto a stream that drops its bytes.
class DiscardStream : public OutputStream {
 protected:
  bool Deliver(const char*, size_t size) override {
    benchmark::DoNotOptimize(size);
    return true;
  }
};

void BM_TextFormatting(benchmark::State& state) {
  DataSet& data = Data().rig.data;
  DiscardStream stream;
  for (auto _ : state) {
    WriteReport(data, stream);
    stream.Flush();
  }
  ExportText();
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * ReadAll(HostPath("BENCH.TXT")).size()));
}
BENCHMARK(BM_TextFormatting)->Unit(benchmark::kMillisecond);

void BM_TextPlainWrite(benchmark::State& state) {
  ExportText();
  std::string bytes = ReadAll(HostPath("BENCH.TXT"));
  bool synced = state.range(0) != 0;
  for (auto _ : state) PlainWrite(bytes, HostPath("PLAIN.TXT"), synced);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_TextPlainWrite)->ArgName("synced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WorksheetExport(benchmark::State& state) {
  ExportWorksheet();
  size_t size = ReadAll(HostPath("BENCH.WKS")).size();
  for (auto _ : state) ExportWorksheet();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WorksheetExport)->Unit(benchmark::kMillisecond);

void BM_WorksheetPlainWrite(benchmark::State& state) {
  ExportWorksheet();
  std::string bytes = ReadAll(HostPath("BENCH.WKS"));
  bool synced = state.range(0) != 0;
  for (auto _ : state) PlainWrite(bytes, HostPath("PLAIN.WKS"), synced);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_WorksheetPlainWrite)->ArgName("synced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx
