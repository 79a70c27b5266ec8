// A differential test: the same keystrokes at the same byte offsets must give
// the same text and the same caret offset whether the rows are wrapped or
// not. It pins the caret placement after edits (computed from byte offsets
// and re-wrapped rows) and the edits at wrap boundaries.
#include <random>

#include "control_fixture.h"

namespace qv::test {
namespace {

void Configure(TEditor& ed, bool wrap) {
  ed.Caret().AutoIndent = false;
  ed.Caret().BackSpaceUnIndent = false;
  ed.Caret().FreeCaret = false;
  if (wrap) {
    ed.List().WrapOption().SetWrapByte(20);
    ed.SetWordWrap(true);
  }
}

TEST(WrapEquivalenceTest, KeystrokesGiveTheSameTextWrappedOrNot) {
  TEditor plain, wrapped;
  Configure(plain, false);
  Configure(wrapped, true);
  const std::string start = "short\r\n" + std::string(45, 'x') + "\r\n" + kDb + kDb + "\tab" +
                            std::string(30, 'y') + "\r\nend";
  plain.Lines().SetText(start);
  wrapped.Lines().SetText(start);
  ASSERT_GT(wrapped.ListCount(), plain.ListCount());
  const std::string keys[] = {"k", kDb, "\r", "\b", "\b", "\t", "k", kDb2};
  std::mt19937 rng(12345);
  for (int step = 0; step < 3000; ++step) {
    const int length = static_cast<int>(plain.Lines().Text().size());
    const int offset = std::uniform_int_distribution<int>(0, length)(rng);
    plain.SetSelStart(offset);
    wrapped.SetSelStart(offset);
    ASSERT_EQ(plain.SelStart(), wrapped.SelStart()) << "step " << step << " offset " << offset;
    const int action = std::uniform_int_distribution<int>(0, 8)(rng);
    for (TEditor* ed : {&plain, &wrapped}) {
      if (action == 8) {
        ed->KeyDown(vkDelete, 0);
      } else {
        ed->KeyPress(keys[action]);
      }
    }
    ASSERT_EQ(plain.Lines().Text(), wrapped.Lines().Text()) << "step " << step << " action " << action;
    ASSERT_EQ(plain.SelStart(), wrapped.SelStart()) << "step " << step << " action " << action;
  }
}

}  // namespace
}  // namespace qv::test
