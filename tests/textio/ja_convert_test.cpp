#include "textio/ja_convert.h"

#include <gtest/gtest.h>

#include <string>

#include "textio/unicode.h"

namespace qv {
namespace {

// Cases are written in UTF-8 for reading and converted to code page 932.
struct Case {
  const char* in;
  const char* out;
};

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8); }
std::string Utf8(const std::string& sjis) { return Cp932ToUtf8(sjis); }

void Check(std::string (*convert)(std::string_view), std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(Utf8(convert(Sjis(c.in))), c.out) << c.in;
}

TEST(JaConvert, ToZenkaku) {
  Check(ToZenkaku, {
                       {"abc XYZ 019", "ａｂｃ　ＸＹＺ　０１９"},
                       {"!~\\", "！～＼"},
                       {"ｱｲｳｴｵ", "アイウエオ"},
                       {"ｶﾞｷﾞﾊﾟﾎﾟｳﾞ", "ガギパポヴ"},
                       {"ｱﾞﾟ", "ア゛゜"},  // marks after a syllable that takes none stay marks
                       {"ﾊﾞﾊﾟﾊ", "バパハ"},
                       {"ｧｯｰ｡｢｣､･ｦﾝ", "ァッー。「」、・ヲン"},
                       {"漢字かなカナ", "漢字かなカナ"},  // already full width
                       {"", ""},
                   });
}

TEST(JaConvert, ToHankaku) {
  Check(ToHankaku, {
                       {"ａｂｃ　ＸＹＺ　０１９", "abc XYZ 019"},
                       {"！～＼", "!~\\"},
                       {"ガギパポヴ", "ｶﾞｷﾞﾊﾟﾎﾟｳﾞ"},
                       {"ァッー。「」、・ヲン゛゜", "ｧｯｰ｡｢｣､･ｦﾝﾞﾟ"},
                       {"ひらがな漢字ヮヵ", "ひらがな漢字ヮヵ"},  // no half-width form: kept
                       {"ascii ｶﾅ", "ascii ｶﾅ"},
                   });
}

TEST(JaConvert, WidthRoundTrip) {
  const std::string text = Sjis("Hello, ﾜｰﾙﾄﾞ! ﾃﾞｰﾀ=42 (ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ)");
  EXPECT_EQ(ToHankaku(ToZenkaku(text)), text);
}

TEST(JaConvert, KanaConversions) {
  Check(ToKatakana, {
                        {"ひらがなとカタカナ", "ヒラガナトカタカナ"},
                        {"ぁゃっゎをんゝゞ", "ァャッヮヲンヽヾ"},
                        {"ｱ漢a", "ｱ漢a"},
                    });
  Check(ToHiragana, {
                        {"カタカナとひらがな", "かたかなとひらがな"},
                        {"ァャッヮヲンヽヾ", "ぁゃっゎをんゝゞ"},
                        {"ヴヵヶｱ", "ヴヵヶｱ"},  // no hiragana in the code page, or half width: kept
                    });
}

TEST(JaConvert, LetterCase) {
  Check(ToUpperCase, {{"abcＡｂｃαωжё表z", "ABCＡＢＣΑΩЖЁ表Z"}});
  Check(ToLowerCase, {{"ABCａＢＣΑΩЖЁ表Z", "abcａｂｃαωжё表z"}});
}

TEST(JaConvert, TrailBytesAndBrokenTextAreKept) {
  // 0x95 0x5C is a kanji whose trail byte is a backslash, 0x83 0x61 one whose
  // trail byte is "a": neither trail byte may be converted on its own.
  const std::string kanji = "\x95\x5C\x83\x61";
  EXPECT_EQ(ToZenkaku(kanji), kanji);
  EXPECT_EQ(ToUpperCase(kanji), kanji);
  const std::string broken = std::string("a\x82", 2);  // lead byte cut by the end
  EXPECT_EQ(ToZenkaku(broken), Sjis("ａ") + "\x82");
  EXPECT_EQ(ToHankaku(broken), broken);
}

}  // namespace
}  // namespace qv
