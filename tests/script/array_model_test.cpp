// Script arrays against a plain vector: random operation lists with fixed
// seeds, and the shrunk lists of faults the comparison found.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "array_model.h"

namespace qv::arraymodel {
namespace {

void ExpectAgrees(const std::vector<ArrayOp>& ops) {
  const ArrayModelReport report = RunArrayModel(ops);
  EXPECT_TRUE(report.agreed) << "step " << report.step << ": " << report.difference;
}

// About four thousand operations in all; a disagreement is shrunk and
// printed as a test case for the list below.
TEST(ScriptArrayModel, RandomOperationsAgreeWithAVector) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(1600);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    const std::vector<ArrayOp> ops = DecodeArrayOps(bytes.data(), bytes.size());
    const ArrayModelReport report = RunArrayModel(ops);
    if (!report.agreed) {
      ADD_FAILURE() << "seed " << seed << ", step " << report.step << " of " << ops.size() << ": "
                    << report.difference << "\nshrunk:\n"
                    << ArrayOpsAsTestCase(ShrinkArrayOps(ops));
    }
  }
}

// The sort merged from a parked copy of the left half over whatever the
// comparator had written meanwhile: one element was lost and another
// doubled (a comparator that writes an element, or sorts the array).
TEST(ScriptArrayModel, SortComparatorWritesLostAndDoubledElements) {
  const std::vector<std::vector<ArrayOp>> cases = {
      // reset(0, 9, 1); a.sort(writes);
      {{ArrayOp::kPush, 0, 0, 0, {5, 4, 3, 2, 1, 0}}, {ArrayOp::kSort, 8, 0, 1, {9}}},
      // a.sort(nestedPlain) and a.sort(nestedDown)
      {{ArrayOp::kPush, 0, 0, 0, {3, 1, 2, 0}}, {ArrayOp::kSort, 9, 0, 1, {0}}},
      {{ArrayOp::kPush, 0, 0, 0, {0, 1, 2, 3, 4, 5}}, {ArrayOp::kSort, 10, 0, 1, {0}}},
      // objects held only by the array while the comparator overwrites them
      {{ArrayOp::kPush, 0, 0, 0, {26, 27, 28, 29}}, {ArrayOp::kSort, 19, 1, 3, {24}}},
  };
  for (const auto& ops : cases) ExpectAgrees(ops);
}

}  // namespace
}  // namespace qv::arraymodel
