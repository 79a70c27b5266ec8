// The file codes against the reference model of code_model.h: random texts
// of characters code page 932 holds go, in every code that holds them and
// every line-end style, through the reader and the writer the way a
// document's open and save do, and every answer must be the model's. A
// failure is shrunk to a few characters and reported with the text.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <utility>

#include "code_model.h"
#include "temp_dir.h"

namespace qv {
namespace {

using test::ModelText;
using test::RoundTrip;

class RandomSteer : public test::Steer {
 public:
  explicit RandomSteer(unsigned seed) : rng_(seed) {}
  unsigned Below(unsigned n) override { return static_cast<unsigned>(rng_() % n); }

 private:
  std::mt19937 rng_;
};

// Drops whole lines, then single characters, while the text still fails.
ModelText Shrink(ModelText t, const std::function<bool(const ModelText&)>& fails) {
  for (bool smaller = true; smaller;) {
    smaller = false;
    for (std::size_t k = t.lines.size(); k-- > 0;) {
      ModelText less = t;
      less.lines.erase(less.lines.begin() + static_cast<std::ptrdiff_t>(k));
      if (!less.lines.empty() && less.lines[0].lineBreak > 0) less.lines[0].lineBreak = test::kStyleBreak;
      if (test::WellFormed(less) && fails(less)) t = std::move(less), smaller = true;
    }
    for (std::size_t k = 0; k < t.lines.size(); ++k) {
      for (std::size_t c = t.lines[k].chars.size(); c-- > 0;) {
        ModelText less = t;
        less.lines[k].chars.erase(less.lines[k].chars.begin() + static_cast<std::ptrdiff_t>(c));
        if (test::WellFormed(less) && fails(less)) t = std::move(less), smaller = true;
      }
    }
  }
  return t;
}

// "" when the text agrees with the model in every code and style; else the
// first failure with its shrunk text. With `wholeSave` the first save
// replaces its file as a document's save does (each costs a flush to disk).
std::string CheckEveryCode(const RoundTrip& trip, const ModelText& t, bool wholeSave) {
  for (const int code : test::CodesHolding(test::HoldersOf(t))) {
    for (const int style : {leCrlf, leCr, leLf}) {
      const std::string why = trip.Check(t, code, style, std::exchange(wholeSave, false));
      if (why.empty()) continue;
      const ModelText small =
          Shrink(t, [&](const ModelText& c) { return !trip.Check(c, code, style, false).empty(); });
      return why + "\nshrunk:\n" + test::Describe(small) + "which fails as " +
             trip.Check(small, code, style, false);
    }
  }
  return "";
}

TEST(CodeRoundTrip, RandomTextsAgreeWithTheModelInEveryCodeAndLineEnd) {
  test::TempDir dir(test::MemoryFolder());
  const RoundTrip trip(dir.path().string());
  std::map<int, int> texts, sure;  // per code: texts tried, texts whose detection is certain
  for (const unsigned seed : {1u, 2u, 3u}) {
    RandomSteer steer(seed);
    test::TextMaker maker(steer);
    for (int round = 0; round < 120; ++round) {
      const ModelText t = maker.Make();
      ASSERT_TRUE(test::WellFormed(t)) << test::Describe(t);
      ASSERT_EQ(CheckEveryCode(trip, t, round % 8 == 0), "") << "seed " << seed << " round " << round;
      for (const int code : test::CodesHolding(test::HoldersOf(t))) {
        ++texts[code];
        sure[code] += test::DetectionIsSure(t, code);
      }
    }
  }
  // The texts reach every code, and detection is put to the test in each.
  for (const int code : {ccSjis, ccEuc, ccJis, ccUtf16Le, ccUtf16Be, ccUtf8, ccUtf8N}) {
    EXPECT_GT(texts[code], 60) << code;
    EXPECT_GT(sure[code], 10) << code;
  }
}

// Texts longer than the reader's block: characters cut by a block's end are
// joined again, in every code.
TEST(CodeRoundTrip, TextsLongerThanAReadBlock) {
  test::TempDir dir(test::MemoryFolder());
  const RoundTrip trip(dir.path().string());
  RandomSteer steer(5);
  test::TextMaker maker(steer);
  ModelText t;
  for (std::size_t bytes = 0; bytes < (std::size_t{1} << 20) + 4096;) {
    t.lines.push_back(maker.Line(500));
    bytes += test::EncodeFile({{t.lines.back()}}, ccSjis, leCrlf, true).size();  // the least of the codes
  }
  for (const int code : test::CodesHolding(test::HoldersOf(t))) EXPECT_EQ(trip.Check(t, code, leCrlf, false), "");
}

}  // namespace
}  // namespace qv
