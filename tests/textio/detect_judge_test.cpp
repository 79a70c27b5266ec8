// The second look at texts the detection scan leaves undecided between
// Shift_JIS and EUC-JP, on real Japanese text written in both codes, and the
// word-at-a-time passes over plain bytes.
#include <gtest/gtest.h>

#include <string>

#include "textio/codes.h"
#include "textio/jis.h"
#include "textio/unicode.h"

namespace qv {
namespace {

std::string InCode(const std::string& utf8, int code) {
  std::size_t lost = 0;
  const std::string sjis = Utf8ToCp932(utf8, &lost);
  EXPECT_EQ(lost, 0u) << utf8;
  return ConvertCode(sjis, ccSjis, code);
}

struct JudgeCase {
  const char* text;  // UTF-8
  int code;          // written in this code
  int scan;          // what the scan alone says
  int expected;      // what the whole detection says
};

TEST(JudgeSjisOrEuc, DecidesRealTextTheScanLeavesOpen) {
  const JudgeCase cases[] = {
      // EUC-JP words and commit-message lines whose every byte pair also
      // fits Shift_JIS (as strings of half-width katakana).
      {"ルール", ccEuc, ccUndecided, ccEuc},
      {"ファイル", ccEuc, ccUndecided, ccEuc},
      {"カタカナ", ccEuc, ccUndecided, ccEuc},
      {"保存しました", ccEuc, ccUndecided, ccEuc},
      {"コメントを追加しました", ccEuc, ccUndecided, ccEuc},
      {"コメントを追加しました\nカーソルの移動を速くした\nマクロの記録を止める\n"
       "メニューの並びを変えた\n新しいキーの割り当て\nヘルプの説明を書き直した\n",
       ccEuc, ccUndecided, ccEuc},
      // Two-kanji EUC-JP words whose Shift_JIS reading breaks half-width
      // kana spelling: a voiced mark after ｵ, a semi-voiced mark after ｸ,
      // a run opening with the long-vowel mark, a small ｭ after ｿ.
      {"緊急", ccEuc, ccUndecided, ccEuc},
      {"互換", ccEuc, ccUndecided, ccEuc},
      {"暗黙", ccEuc, ccUndecided, ccEuc},
      {"伸張", ccEuc, ccUndecided, ccEuc},
      // EUC-JP with half-width katakana (0x8E pairs).
      {"ｺﾒﾝﾄ行", ccEuc, ccUndecided, ccEuc},
      {"ﾃﾞｰﾀﾍﾞｰｽ ﾉ ｾﾂｿﾞｸ ﾆ ｼｯﾊﾟｲ ｼﾏｼﾀ", ccEuc, ccUndecided, ccEuc},
      // Shift_JIS half-width katakana in runs of even length, which the
      // scan cannot tell from EUC-JP kanji.
      {"ｸﾛｰｼﾞｬ", ccSjis, ccUndecided, ccSjis},
      {"ﾃﾞｰﾀﾍﾞｰｽ", ccSjis, ccUndecided, ccSjis},
      {"ｺﾒﾝﾄ\r\nﾌｧｲﾙ\r\nｸﾛｰｼﾞｬ\r\nﾃｽﾄｹｰｽ\r\nﾃﾞｰﾀﾍﾞｰｽ\r\nｲﾝｽﾄｰﾙ\r\nｶﾀｶﾅ\r\nﾒﾆｭｰ\r\n"
       "ﾁｬﾈﾙ\r\nﾊﾞｯｸｱｯﾌﾟ\r\n",
       ccSjis, ccUndecided, ccSjis},
      // Valid and plausible in both codes: left to the caller.
      {"ｱｲ", ccSjis, ccUndecided, ccUndecided},
      {"ｺﾒﾝﾄ", ccSjis, ccUndecided, ccUndecided},
      {"ﾒﾆｭｰ ｶﾗ ｾﾝﾀｸ", ccSjis, ccUndecided, ccUndecided},
      {"音量", ccEuc, ccUndecided, ccUndecided},  // ｲｻﾎﾌ in Shift_JIS
      // Where the scan decides, its result stands.
      {"設定ファイルを読み込めません", ccEuc, ccEuc, ccEuc},
      {"ﾌｧｲﾙを開けません", ccEuc, ccEuc, ccEuc},
      {"ﾌﾟﾛｸﾞﾗﾑ", ccSjis, ccSjis, ccSjis},
      {"この関数は、与えられた文字列の中から最初に現れる全角文字の位置を返します。",
       ccSjis, ccSjis, ccSjis},
  };
  for (const auto& c : cases) {
    const std::string bytes = InCode(c.text, c.code);
    EXPECT_EQ(DetectCode(bytes), c.scan) << c.text;
    EXPECT_EQ(DetectTextCode(bytes), c.expected) << c.text;
    if (c.scan == ccUndecided) {
      EXPECT_EQ(JudgeSjisOrEuc(bytes), c.expected) << c.text;
    }
  }
}

TEST(JudgeSjisOrEuc, BytesThatFormNoCharacterCountAgainstTheReading) {
  // 0xA5 0xEB: "ル" in EUC-JP; in Shift_JIS 0xEB 0xA1 is an unassigned lead.
  EXPECT_EQ(JudgeSjisOrEuc("\xA5\xEB\xA1\xBC\xA5\xEB"), ccEuc);
  // 0x88 0xA0: a kanji in Shift_JIS; 0x88 starts nothing in EUC-JP.
  EXPECT_EQ(JudgeSjisOrEuc("\x88\xA0\x88\xA0"), ccSjis);
  EXPECT_EQ(JudgeSjisOrEuc(""), ccUndecided);
  EXPECT_EQ(JudgeSjisOrEuc("plain"), ccUndecided);
}

// Well-formed UTF-8 made only of two-byte characters stays UTF-8 unless its
// characters come from different scripts while every byte also pairs up as
// EUC-JP: "分離" in EUC-JP reads as an IPA letter and a Greek one.
TEST(DetectTextCode, TwoByteUtf8MixingScriptsIsReadAsEuc) {
  const struct {
    const char* bytes;
    int expected;
  } cases[] = {
      {"\xCA\xAC\xCE\xA5", ccEuc},            // 分離 in EUC-JP
      {"caf\xC3\xA9", ccUtf8N},               // café: Latin only
      {"\xCE\xB1\xCE\xB2\xCE\xB3", ccUtf8N},  // αβγ: Greek only
      {"25\xC2\xB0\xCE\xBC", ccUtf8N},        // 25°μ: the sign goes with any script
      {"\xD0\x9F\xCE\xB1", ccUtf8N},          // Cyrillic Pe and alpha, but 0x9F pairs no EUC-JP
  };
  for (const auto& c : cases) EXPECT_EQ(DetectTextCode(c.bytes), c.expected) << c.bytes;
}

// A decisive byte at every offset within and across eight-byte words, after
// a run of plain bytes, is found by the word-at-a-time passes.
TEST(DetectCode, FindsTheDecisiveByteAtEveryOffset) {
  const std::string lead(600, 'a');  // past the binary pre-scan
  for (std::size_t k = 0; k < 24; ++k) {
    const std::string pad = lead + std::string(k, 'x');
    EXPECT_EQ(DetectCode(pad + "\x82\xA0"), ccSjis) << k;
    EXPECT_EQ(DetectCode(pad + "\x1B$B"), ccJis) << k;
    EXPECT_EQ(DetectCode(pad + "\x07"), ccBinary) << k;
    EXPECT_EQ(DetectCode(pad + "\x1B(J"), ccAscii) << k;
    EXPECT_EQ(DetectTextCode(pad + "\xE3\x81\x82"), ccUtf8N) << k;
    EXPECT_EQ(DetectTextCode(pad + "\xA4\xA2\xFE\xA1"), ccEuc) << k;
    EXPECT_EQ(DetectTextCode(pad + "\x7F\x08"), ccAscii) << k;
  }
}

}  // namespace
}  // namespace qv
