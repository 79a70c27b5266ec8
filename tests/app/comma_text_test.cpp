/*
 * Tests that SplitCommaText splits comma-separated text in which double quotes group an item, and
 * that items quoted with QuoteCommaItem and joined with commas split back into the same items.
 */
#include "app/comma_text.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Items = std::vector<std::string>;

struct SplitCase {
  const char* text;
  Items items;
};

class SplitCommaTextTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommaTextTest, GivesTheItems) {
  EXPECT_EQ(SplitCommaText(GetParam().text), GetParam().items) << GetParam().text;
}

// Each case traces one rule: empty text gives no items, a trailing comma adds an empty item, a
// doubled quote inside quotes is one quote, text after a closing quote joins the item ("ab"c gives
// abc), an unterminated quote runs to the end, and blanks outside quotes stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommaTextTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a,b", {"a", "b"}},
                      SplitCase{"a,", {"a", ""}}, SplitCase{",", {"", ""}}, SplitCase{"\"\"", {""}},
                      SplitCase{"\"a,b\",c", {"a,b", "c"}},
                      SplitCase{"\"a b\",\" c \"", {"a b", " c "}},
                      SplitCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}},
                      SplitCase{"\"ab\"c,d", {"abc", "d"}},
                      SplitCase{"\"unterminated, still one", {"unterminated, still one"}},
                      SplitCase{"a b,c", {"a b", "c"}}));

TEST(QuoteCommaItemTest, EveryItemSurvivesAJoinAndASplit) {
  // Empty, blank, comma, quote-only and raw byte items, so quoting has to cover each kind.
  const Items items{"plain",      "",   "with blank",       "com,ma",
                    "\"quoted\"", "\"", "\x93\xfa\x96\x7b", "\x95\x5c,\"",
                    ","};
  std::string text;
  for (const std::string& item : items) {
    // Comparing addresses puts a comma before every item but the first.
    if (&item != &items.front()) text += ',';
    text += QuoteCommaItem(item);
  }
  EXPECT_EQ(SplitCommaText(text), items);
}

}  // namespace
}  // namespace qv
