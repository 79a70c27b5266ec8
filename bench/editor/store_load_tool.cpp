// Loads a file into a row store and prints the time taken and the peak
// memory of the process, for comparison with other editors on the same file.
//   editor_store_load FILE file   - LoadFromFile (reads in 8 KB blocks)
//   editor_store_load FILE text   - the whole file as one string, LoadText
//   editor_store_load FILE wrap   - LoadFromFile, then word wrap on and off
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "store_bench_support.h"

namespace {

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE file|text|wrap\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const std::string mode = argv[2];
  qv::bench::QuietView view;
  auto store = std::make_shared<qv::TEditorScreenStrings>();
  store->AttachView(&view);
  auto start = std::chrono::steady_clock::now();
  try {
    if (mode == "text") {
      // The text is read first; the time counts LoadText only, the peak
      // includes the text itself (which the caller holds).
      std::ifstream in(path, std::ios::binary | std::ios::ate);
      std::string text(static_cast<std::size_t>(in.tellg()), '\0');
      in.seekg(0);
      in.read(text.data(), static_cast<std::streamsize>(text.size()));
      start = std::chrono::steady_clock::now();
      store->LoadText(text);
    } else {
      store->LoadFromFile(path);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const double loadMs = Ms(start);
  std::printf("load(%s) rows=%d time=%.0f ms peak=%ld KB\n", mode.c_str(), store->RowCount(), loadMs,
              PeakKb());
  if (mode == "wrap") {
    auto t = std::chrono::steady_clock::now();
    store->SetWordWrap(true);
    std::printf("wrap on  rows=%d time=%.0f ms peak=%ld KB\n", store->RowCount(), Ms(t), PeakKb());
    t = std::chrono::steady_clock::now();
    store->SetWordWrap(false);
    std::printf("wrap off rows=%d time=%.0f ms peak=%ld KB\n", store->RowCount(), Ms(t), PeakKb());
  }
  store->DetachView(&view);
  return 0;
}
