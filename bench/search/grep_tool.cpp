// Runs the grep core over a folder tree, for timing beside other grep tools.
//   search_grep_tool [--plain] [--case] [--print] PATTERN FOLDER MASKS
// Prints the number of matching lines (and with --print every result row).
#include <cstdio>
#include <cstring>
#include <string>

#include "search/grep_command.h"

int main(int argc, char** argv) {
  qv::TGrepRequest request;
  request.subDirectories = true;
  bool print = false;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    if (!std::strcmp(argv[i], "--plain")) request.autoCode = false;
    if (!std::strcmp(argv[i], "--case")) request.matchCase = true;
    if (!std::strcmp(argv[i], "--print")) print = true;
  }
  if (argc - i != 3) {
    std::fprintf(stderr, "usage: %s [--plain] [--case] [--print] PATTERN FOLDER MASKS\n", argv[0]);
    return 2;
  }
  request.searchText = argv[i];
  request.folder = argv[i + 1];
  request.masks = argv[i + 2];
  qv::TGrepRun run(request);
  run.OnHit = [&](const std::string& row, const qv::TGrepHit&) {
    if (print) std::printf("%s\n", row.c_str());
  };
  qv::TGrepOutcome outcome = run.Execute();
  if (outcome.status == qv::TGrepStatus::gsFailed) {
    std::fprintf(stderr, "%s\n", outcome.message.c_str());
    return 1;
  }
  std::printf("%d\n", outcome.hits);
  return 0;
}
