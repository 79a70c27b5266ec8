/*
 * Checks the hand-over message that one run passes to another. MakeHandOverPayload wraps each
 * argument in double quotes, joins them with commas and stores that text with a trailing NUL under
 * identifier 100. DecodeHandOver turns such a payload back into the argument list. It rejects any
 * other identifier and stops at the first NUL or at the byte count, whichever comes first.
 * EncodeHandOverFrame and THandOverFrameReader carry payloads over a byte stream: the reader must
 * return whole records however the stream is split, and must fail on a byte count above
 * kMaxHandOverBytes.
 */
#include "app/hand_over.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Items = std::vector<std::string>;

TEST(HandOverTextTest, QuotesEachArgumentAndJoinsWithCommas) {
  const THandOverPayload payload = MakeHandOverPayload({"a.txt", "my file.txt"});
  const std::string text = "\"a.txt\",\"my file.txt\"";
  EXPECT_EQ(BuildHandOverText({"a.txt", "my file.txt"}), text);
  EXPECT_EQ(payload.Identifier, 100u);
  // The count includes the trailing NUL: the 21 text bytes give 22.
  EXPECT_EQ(payload.ByteCount, text.size() + 1);
  EXPECT_EQ(payload.Data, text + '\0');
}

TEST(HandOverTextTest, DecodingGivesBackTheArgumentsInOrder) {
  // Commas, quotes inside an argument, a lone quote, an empty argument and bytes outside ASCII
  // must all come back unchanged from the round trip.
  const Items cases[] = {
      {"a.txt"},
      {"/home/u/a.txt/120/main", "-v", " -z "},
      {"com,ma.txt", "say \"hi\".txt", "\"", ""},
      {"/tmp/\xe6\x97\xa5\xe6\x9c\xac.txt",
       "\x95\x5c/3/\x83\x5c"},  // UTF-8 and code-page-932 bytes
  };
  for (const Items& args : cases) {
    EXPECT_EQ(DecodeHandOver(MakeHandOverPayload(args)), args) << BuildHandOverText(args);
  }
}

TEST(DecodeHandOverTest, OtherIdentifiersAreNotAHandOver) {
  THandOverPayload payload = MakeHandOverPayload({"a"});
  for (std::uint32_t id : {0u, 1u, 99u, 101u}) {
    payload.Identifier = id;
    EXPECT_FALSE(DecodeHandOver(payload).has_value()) << id;
  }
}

struct TruncationCase {
  std::string data;
  std::uint32_t byteCount;
  Items items;
};

TEST(DecodeHandOverTest, TextEndsAtTheNulOrTheByteCount) {
  // In the first case the NUL at offset 7 ends the text before the count of 12 does. In the third
  // case a count of 1000 runs past the 3 data bytes, and decoding stops at the data's end.
  const TruncationCase cases[] = {
      {std::string("\"a\",\"b\"\0junk", 12), 12, {"a", "b"}},  // NUL first
      {"\"a\",\"b\"", 3, {"a"}},                               // count first
      {"\"a\"", 1000, {"a"}},                                  // count beyond the data
      {"", 0, {}},
  };
  for (const TruncationCase& c : cases) {
    const THandOverPayload payload{kHandOverIdentifier, c.byteCount, c.data};
    EXPECT_EQ(DecodeHandOver(payload), c.items) << c.data;
  }
}

TEST(HandOverFrameReaderTest, RecordsArriveWholeWhateverThePieces) {
  const THandOverPayload first = MakeActivatePayload();
  const THandOverPayload second = MakeHandOverPayload({"x y.txt", "-ve"});
  const std::string stream = EncodeHandOverFrame(first) + EncodeHandOverFrame(second);
  // Pieces of 1 and 3 bytes split records inside their header and inside their text, and the last
  // size hands over the whole stream in one Feed.
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, stream.size()}) {
    THandOverFrameReader reader;
    std::vector<THandOverPayload> got;
    for (std::size_t pos = 0; pos < stream.size(); pos += piece) {
      reader.Feed(std::string_view(stream).substr(pos, piece));
      while (auto record = reader.Next()) got.push_back(*record);
    }
    ASSERT_EQ(got.size(), 2u) << piece;
    EXPECT_EQ(got[0].Identifier, kActivateIdentifier);
    EXPECT_EQ(got[0].ByteCount, 0u);
    EXPECT_EQ(DecodeHandOver(got[1]), (Items{"x y.txt", "-ve"}));
  }
}

TEST(HandOverFrameReaderTest, AnOversizedRecordFailsTheStream) {
  THandOverFrameReader reader;
  // Identifier 100, byte count 0x01000001: one byte over the limit.
  const std::string frame("\x64\x00\x00\x00\x01\x00\x00\x01", 8);
  ASSERT_EQ(0x01000001u, kMaxHandOverBytes + 1);
  reader.Feed(frame);
  // The frame holds only the identifier and the count, with no text after them, so the reader has
  // to refuse the record on the count alone.
  EXPECT_FALSE(reader.Next().has_value());
  EXPECT_TRUE(reader.Failed());
}

}  // namespace
}  // namespace qv
