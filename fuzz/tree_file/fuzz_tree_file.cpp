// The script tree-file (".krc") reader, through the file: a cached tree
// file is read back from disk, so its bytes are outside data. The input,
// behind the file header, is written to a file and read with ReadTreeFile;
// a tree it accepts is well formed, is written again with WriteTreeFile and
// reads back as the same tree. The input as a whole (header included) is
// read as well, so damaged headers are covered.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_check.h"
#include "script/tree.h"
#include "script/tree_file.h"

namespace {

using qv::fuzz::Check;

// A folder of its own for each run, removed afterwards.
struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/qv-fuzz-krc-XXXXXX";
    Check(::mkdtemp(tmpl) != nullptr, "temporary folder");
    path = tmpl;
  }
  ~TempDir() {
    ::unlink((path + "/in.krc").c_str());
    ::unlink((path + "/out.krc").c_str());
    ::rmdir(path.c_str());
  }
};

void ReadBack(const TempDir& dir, std::string_view image) {
  const std::string in = dir.path + "/in.krc";
  std::ofstream(in, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
  qv::TJExprFactory exprs;
  qv::TJStatementFactory statements;
  const qv::TJStatement* root = qv::ReadTreeFile(in, exprs, statements);
  if (!root) return;
  Check(qv::IsWellFormedTree(root), "a tree read is well formed");
  const std::string out = dir.path + "/out.krc";
  Check(qv::WriteTreeFile(out, root), "a tree read can be written");
  qv::TJExprFactory exprs2;
  qv::TJStatementFactory statements2;
  const qv::TJStatement* again = qv::ReadTreeFile(out, exprs2, statements2);
  Check(again != nullptr && qv::SameTree(root, again), "written tree reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TempDir dir;
  std::string image(qv::kTreeFileMagic);
  image.push_back(static_cast<char>(qv::kTreeFileVersion));
  image.append(bytes);
  ReadBack(dir, image);
  ReadBack(dir, bytes);
  return 0;
}
