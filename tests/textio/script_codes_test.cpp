/*
 * Tests script-code detection from raw bytes, conversion between the detected code and a chosen
 * one, Base64 with the RFC 2045 alphabet, and MIME header words. Detection, conversion and the
 * header functions are checked only through inputs and outputs, with the `sc` constants as the
 * expected results.
 */
#include "textio/script_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(ScriptDetectCode, OwnNumberingAndEscapes) {
  const std::pair<std::string, int> cases[] = {
      {"abc", scAscii},
      {std::string("a\x01z", 3), scBinary},
      {"\x1B$B$\"\x1B(Bx", scJis},
      {"\x1B$@$\"\x1B(Jx", scJisOld},
      {"\x1B$A\x82\xA0x", scSjis},  // ESC $ and another byte announces nothing
      {"\xA4\xA2\xFE\xA1x", scEuc},
      {"\x82\xA0x", scSjis},
      {"\xB1\xB2x", scUndecided},
      {"abc\x82", scAscii},  // the last byte is never looked at
  };
  // Each case is checked on its own, and the input text is printed when the detected code differs.
  for (const auto& [text, code] : cases) EXPECT_EQ(ScriptDetectCode(text), code) << text;
}

TEST(AutoConvert, ConvertsFromTheDetectedCode) {
  const std::string sjis = "\x82\xA0\x82\xA2x";
  const std::string euc = "\xA4\xA2\xA4\xA4x";
  const std::string jis = "\x1B$B$\"$$\x1B(Jx";
  // The source code is not given; AutoConvert detects it from the bytes and then converts to the
  // target.
  EXPECT_EQ(AutoConvert(sjis, scEuc), euc);
  EXPECT_EQ(AutoConvert(sjis, scJis), jis);
  EXPECT_EQ(AutoConvert(jis, scSjis), sjis);
  // Input in the older JIS escape form is returned byte for byte when JIS is asked for, not
  // rewritten with the other escapes.
  EXPECT_EQ(AutoConvert("\x1B$@$\"\x1B(Jx", scJis), "\x1B$@$\"\x1B(Jx");  // any JIS stays JIS
  EXPECT_EQ(AutoConvert(sjis, scSjis), sjis);
  // Text that detection cannot settle is returned unchanged, even though the target differs.
  EXPECT_EQ(AutoConvert("\xB1\xB2x", scEuc), "\xB1\xB2x");  // undecided: unchanged
  EXPECT_EQ(AutoConvert("plain", scEuc), "plain");
}

TEST(Base64, Rfc2045Alphabet) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
      {"\xFF\xFE\xFD", "//79"}};
  // Each pair is checked in both directions, so encoding and decoding must be inverses on these
  // inputs, padding included.
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    EXPECT_EQ(Base64Decode(encoded), plain);
  }
  // Decoding skips CR LF breaks inside the data, and a break after the padding does not end the
  // result early.
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), "foobar");
  EXPECT_EQ(Base64Decode("Zm8=\r\n"), "fo");
}

TEST(MimeHeader, EncodesDoubleByteRunsAndDecodesThemBack) {
  const std::string subject = "Re: \x82\xA0\x82\xA2 test";
  const std::string encoded = EncodeMimeHeader(subject);
  // Only the double-byte run becomes an encoded word, and its Base64 carries JIS bytes; the ASCII
  // around it stays as written.
  EXPECT_EQ(encoded, "Re: =?ISO-2022-JP?B?GyRCJCIkJA==?= test");
  EXPECT_EQ(DecodeMimeHeader(encoded), "Re: \x1B$B$\"$$ test");  // stays JIS
  // The charset and encoding letters match in any case, and text between two encoded words is
  // kept.
  EXPECT_EQ(DecodeMimeHeader("=?iso-2022-jp?b?Zm9v?=-=?ISO-2022-JP?B?YmFy?="), "foo-bar");
  // An encoded word with no closing `?=` is left as literal text.
  EXPECT_EQ(DecodeMimeHeader("=?ISO-2022-JP?B?Zm9v"), "=?ISO-2022-JP?B?Zm9v");  // not closed
}

}  // namespace
}  // namespace qv
