/*
 * Table-driven tests for the text forms that settings values take in the INI files. These are
 * integers in decimal or with a $ hex prefix, booleans read as numbers, colours written as $ and
 * eight hex digits, comma-joined lists that must split back to the same items, and shortcut text
 * with one canonical spelling. The parameterised suites pass each case through the parser and
 * compare the result with an expected optional, where nullopt means the text is rejected.
 */
#include "app/settings_values.h"

#include <gtest/gtest.h>

#include "app/comma_text.h"

namespace qv {
namespace {

struct IntCase {
  const char* text;
  std::optional<int> value;
};

class ParseSettingsIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseSettingsIntTest, ReadsDecimalAndDollarHex) {
  // Streaming the input text names the failing case in the report.
  EXPECT_EQ(ParseSettingsInt(GetParam().text), GetParam().value) << GetParam().text;
}

// $FFFFFFFF reads as -1, so hex is taken as a 32-bit pattern. Decimal beyond the int range and hex
// longer than eight digits are rejected. Blanks around the number are allowed, but inner blanks,
// trailing letters, a lone sign or $, and a 0x prefix are not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSettingsIntTest,
    ::testing::Values(IntCase{"0", 0}, IntCase{"137", 137}, IntCase{"-1", -1},
                      IntCase{"+5", 5}, IntCase{" 12 ", 12}, IntCase{"$1F", 31},
                      IntCase{"$ff", 255}, IntCase{"$FFFFFFFF", -1},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", -2147483647 - 1},
                      IntCase{"2147483648", std::nullopt}, IntCase{"99999999999", std::nullopt},
                      IntCase{"$123456789", std::nullopt}, IntCase{"", std::nullopt},
                      IntCase{"$", std::nullopt}, IntCase{"12a", std::nullopt},
                      IntCase{"abc", std::nullopt}, IntCase{"1 2", std::nullopt},
                      IntCase{"-", std::nullopt}, IntCase{"0x10", std::nullopt}));

// Any number other than zero is true, including negatives and hex. Words such as True are not
// numbers and give nullopt.
TEST(SettingsBoolTest, NonZeroIsTrueAndTextIsNothing) {
  EXPECT_EQ(ParseSettingsBool("1"), true);
  EXPECT_EQ(ParseSettingsBool("0"), false);
  EXPECT_EQ(ParseSettingsBool("-3"), true);
  EXPECT_EQ(ParseSettingsBool("$10"), true);
  EXPECT_EQ(ParseSettingsBool("True"), std::nullopt);
  EXPECT_EQ(ParseSettingsBool(""), std::nullopt);
}

TEST(SettingsColorTest, FormatsDollarAndEightUpperCaseDigitsAndReadsThemBack) {
  const TColorValue colors[] = {kColorWindow, kColorNone, kColorBlue, 0, 0xFFFFFFFF, 0x00ABCDEF};
  // Every colour, from 0 to 0xFFFFFFFF, formats to nine characters and parses back to the same
  // value.
  for (TColorValue c : colors) {
    const std::string text = FormatSettingsColor(c);
    EXPECT_EQ(text.size(), 9u);
    EXPECT_EQ(ParseSettingsColor(text), c) << text;
  }
  EXPECT_EQ(FormatSettingsColor(kColorWindow), "$80000005");
  EXPECT_EQ(FormatSettingsColor(0x00abcdef), "$00ABCDEF");
  // Older writers stored colours as signed decimals.
  EXPECT_EQ(ParseSettingsColor("-2147483643"), kColorWindow);
  // Plain decimal is also accepted, so 255 gives 0xFF. Colour names and non-hex digits after $ are
  // rejected.
  EXPECT_EQ(ParseSettingsColor("255"), 0xFFu);
  EXPECT_EQ(ParseSettingsColor("clRed"), std::nullopt);
  EXPECT_EQ(ParseSettingsColor("$GG"), std::nullopt);
  EXPECT_TRUE(IsSystemColor(kColorBtnFace));
  EXPECT_FALSE(IsSystemColor(kColorNone));
}

TEST(JoinCommaTextTest, QuotesOnlyWhatNeedsItAndSplitsBack) {
  using Items = std::vector<std::string>;
  EXPECT_EQ(JoinCommaText({"c", "cpp", "h"}), "c,cpp,h");
  // Only items that contain a blank, comma or quote get quotes, and inner quotes are doubled. An
  // empty list joins to empty text.
  EXPECT_EQ(JoinCommaText({"a b", "x,y", "say \"hi\""}), "\"a b\",\"x,y\",\"say \"\"hi\"\"\"");
  EXPECT_EQ(JoinCommaText({}), "");
  // The round trips cover an empty item, two empty items, a tab, a lone quote, a lone comma, a
  // trailing blank, a two-byte item and a pattern with backslashes. The joined text is printed on
  // failure.
  const Items tricky[] = {{""},
                          {"", ""},
                          {"tab\there", "\"", ","},
                          {"\x95\x5c", "end "},
                          {"^(.+)\\((\\d+)\\):", "True"}};
  for (const Items& items : tricky) {
    EXPECT_EQ(SplitCommaText(JoinCommaText(items)), items) << JoinCommaText(items);
  }
}

struct ShortcutCase {
  const char* text;
  bool valid;
  const char* canonical;
};

class ShortcutTextTest : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(ShortcutTextTest, ParsesAndFormatsCanonically) {
  const auto parsed = ParseShortcutText(GetParam().text);
  ASSERT_EQ(parsed.has_value(), GetParam().valid) << GetParam().text;
  if (parsed) {
    EXPECT_EQ(FormatShortcutText(*parsed), GetParam().canonical);
  }
}

// Modifier and key names match in any case and print in the order Shift, Ctrl, Alt. Empty text is
// a valid empty shortcut. Repeated modifiers, F keys outside 1 to 12, a leading zero, a missing
// key, a comma key and unknown names are rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutTextTest,
    ::testing::Values(ShortcutCase{"", true, ""}, ShortcutCase{"Ctrl+S", true, "Ctrl+S"},
                      ShortcutCase{"ctrl+s", true, "Ctrl+S"}, ShortcutCase{"F12", true, "F12"},
                      ShortcutCase{"Shift+Ctrl+Alt+F3", true, "Shift+Ctrl+Alt+F3"},
                      ShortcutCase{"Alt+Left", true, "Alt+Left"},
                      ShortcutCase{"Shift+pgdn", true, "Shift+PgDn"},
                      ShortcutCase{"Ctrl+0", true, "Ctrl+0"}, ShortcutCase{"Del", true, "Del"},
                      ShortcutCase{"Ctrl+Shift+S", true, "Shift+Ctrl+S"},
                      ShortcutCase{"Ctrl+Ctrl+S", false, ""}, ShortcutCase{"F13", false, ""},
                      ShortcutCase{"F0", false, ""}, ShortcutCase{"F01", false, ""},
                      ShortcutCase{"Ctrl+", false, ""}, ShortcutCase{"Ctrl+Foo", false, ""},
                      ShortcutCase{"+", false, ""}, ShortcutCase{"Ctrl+,", false, ""}));

}  // namespace
}  // namespace qv
