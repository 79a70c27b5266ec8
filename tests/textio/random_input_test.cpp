// Random bytes through every decoder and encoder: fed in random pieces they
// give what one call gives, and nothing reads outside its input (the
// sanitizer build checks that).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "textio/codes.h"
#include "textio/jis.h"
#include "textio/rows.h"
#include "textio/script_codes.h"
#include "textio/text_file.h"
#include "textio/unicode.h"

namespace qv {
namespace {

using PieceFn = std::function<std::size_t(std::string_view, bool, std::string&)>;

// About one byte in three, when rng() % 3 is 0, is drawn from kSpecial; the rest are uniform over
// 0–255.
std::string RandomBytes(std::mt19937& rng, std::size_t n) {
  // Bytes weighted towards the interesting ones: escapes, line ends, leads.
  static const unsigned char kSpecial[] = {0x1B, '$', '(', 'B', 'J', '@', '\r', '\n', 0x00, 0x8E,
                                           0x82, 0xA0, 0xE3, 0x81, 0xED, 0xF0, 0xD8, 0xDC, 0xFF};
  std::string s(n, '\0');
  for (auto& c : s) {
    c = static_cast<char>(rng() % 3 ? rng() % 256 : kSpecial[rng() % sizeof kSpecial]);
  }
  return s;
}

// Works like a streaming caller. It adds 1 to 9 bytes at a time to carry and feeds carry as a
// non-final piece. Only the used prefix is erased, so any bytes held back are sent again with the
// next piece. A final call with last set flushes what remains, even when carry is empty.
std::string InPieces(std::mt19937& rng, std::string_view input, const PieceFn& feed) {
  std::string out, carry;
  std::size_t pos = 0;
  while (pos < input.size()) {
    const std::size_t len = std::min<std::size_t>(input.size() - pos, 1 + rng() % 9);
    carry.append(input.substr(pos, len));
    pos += len;
    const std::size_t used = feed(carry, false, out);
    carry.erase(0, used);
  }
  feed(carry, true, out);
  return out;
}

TEST(RandomInput, PiecesEqualTheWholeForEveryConverter) {
  // Each entry stores a factory, so every run gets a new converter state. Holding the converter by
  // shared_ptr keeps the lambda copyable, as std::function needs.
  std::vector<std::pair<const char*, std::function<PieceFn()>>> converters;
  const int codes[] = {ccJis, ccEuc, ccSjis};
  for (int from : codes) {
    for (int to : codes) {
      if (from == to) continue;
      converters.push_back({"arithmetic", [from, to] {
        auto conv = std::make_shared<ArithmeticConverter>(from, to);
        return PieceFn([conv](std::string_view in, bool last, std::string& out) {
          return conv->Convert(in, last, out);
        });
      }});
    }
  }
  converters.push_back({"utf8", [] {
    return PieceFn([](std::string_view in, bool last, std::string& out) {
      return Utf8ToCp932(in, last, out).consumed;
    });
  }});
  converters.push_back({"cp932->utf8", [] {
    return PieceFn([](std::string_view in, bool last, std::string& out) {
      return Cp932ToUtf8(in, last, out).consumed;
    });
  }});
  for (const bool big : {false, true}) {
    converters.push_back({big ? "cp932->utf16be" : "cp932->utf16le", [big] {
      return PieceFn([big](std::string_view in, bool last, std::string& out) {
        return Cp932ToUtf16(in, big, last, out).consumed;
      });
    }});
    // Decoding stops at a U+0000 unit: what follows it is taken and dropped.
    converters.push_back({big ? "utf16be" : "utf16le", [big] {
      // The flag is shared by every call of one PieceFn. After a NUL unit, the whole input is
      // reported as used, so the carry in InPieces empties and later pieces are dropped, as in the
      // one-call run.
      auto ended = std::make_shared<bool>(false);
      return PieceFn([big, ended](std::string_view in, bool last, std::string& out) {
        if (*ended) return in.size();
        const PieceResult r = Utf16ToCp932(in, big, last, out);
        *ended = r.sawNul;
        return r.sawNul ? in.size() : r.consumed;
      });
    }});
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const std::string input = RandomBytes(rng, 1 + rng() % 200);
    for (const auto& [name, make] : converters) {
      std::string whole;
      // make() is called separately for the whole run and the piece run, so the two never share
      // state.
      make()(input, true, whole);
      EXPECT_EQ(InPieces(rng, input, make()), whole) << name << " round " << round;
    }
  }
}

TEST(RandomInput, DetectionAndReadingNeverFail) {
  std::mt19937 rng(11);
  for (int round = 0; round < 500; ++round) {
    const std::string input = RandomBytes(rng, rng() % 300);
    const int code = DetectTextCode(input);
    // The detected code must be at most ccUndecided or in the range ccUtf16Le to ccUtf8N.
    EXPECT_TRUE(code <= ccUndecided || (code >= ccUtf16Le && code <= ccUtf8N)) << code;
    EXPECT_LE(ScriptDetectCode(input), scUndecided);
    VectorRows rows;
    // askSjis answers false. No row may keep a CR, LF or NUL byte, and there can be no more rows
    // than input bytes.
    const ReadResult r = ReadTextBytes(rows, input, {.askSjis = [] { return false; }});
    for (const auto& row : rows.rows) {
      EXPECT_EQ(row.text.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
    }
    EXPECT_LE(r.rows, input.size());
    // The results are discarded: these calls only run the MIME-header and Base64 decoders on
    // random input, for the sanitizer build.
    DecodeMimeHeader(input);
    Base64Decode(input);
  }
}

}  // namespace
}  // namespace qv
