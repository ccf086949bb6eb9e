// Reading a manifest of 100,000 sections (some 1.3 MB): the profile text parsed and every key
// of the show's schema read from it, as the show's start-up does once. The target is well under
// a second; a section lookup that walks every section made this some 40 seconds.
#include <benchmark/benchmark.h>

#include <string>

#include "package/Manifest.h"
#include "platform/IniFile.h"

namespace {

std::string ManifestOfSections(int sections) {
  std::string text = "[Picture]\r\nImageCount=99\r\n[Pictures]\r\n";
  for (int i = 0; i < 99; ++i)
    text += "File" + std::to_string(i) + "DiskSize=1000\r\nFile" + std::to_string(i) + "Type=.jpg\r\n";
  // Sections the schema never asks for, each with a key: 13 bytes a section on average.
  for (int s = 0; s < sections; ++s) text += "[S" + std::to_string(s) + "]\r\nKey=1\r\n";
  return text;
}

void BM_ReadManifestOfManySections(benchmark::State& state) {
  const std::string text = ManifestOfSections(int(state.range(0)));
  for (auto _ : state) {
    const morvale::Manifest manifest =
        morvale::ReadManifest(morvale::ProfileText(text), morvale::ManifestKind::Package);
    benchmark::DoNotOptimize(manifest.Pictures.size());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
  state.counters["sections"] = double(state.range(0));
}
BENCHMARK(BM_ReadManifestOfManySections)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
