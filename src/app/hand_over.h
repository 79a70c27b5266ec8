// The hand-over of a second start's command line to the running instance.
//
// The payload record has an identifier (100 for a hand-over), a byte count
// (the text's length plus the terminating NUL) and the bytes. The text is
// every argument, in order, in double quotes, joined by commas with no comma
// after the last. A double quote inside an argument is doubled, so that every
// file name survives the trip; arguments without one are sent as they are.
//
// On the wire (a local socket) a record is framed as the identifier and the
// byte count, each 4 bytes little-endian, followed by the bytes. The running
// instance answers every record with one acknowledgement byte after it has
// handled it, which keeps the hand-over synchronous.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr std::uint32_t kHandOverIdentifier = 100;
// Sent first by every second start: bring the running instance to the front.
inline constexpr std::uint32_t kActivateIdentifier = 1;
// The acknowledgement byte the running instance sends back per record.
inline constexpr char kHandOverAck = '\x06';
// Records larger than this are refused (command lines are far smaller).
inline constexpr std::uint32_t kMaxHandOverBytes = 16u * 1024u * 1024u;

struct THandOverPayload {
  std::uint32_t Identifier = 0;
  std::uint32_t ByteCount = 0;
  std::string Data;  // ByteCount bytes, NUL included
};

// The argument text: "a","b c" for the arguments a and b c.
std::string BuildHandOverText(const std::vector<std::string>& args);

// The hand-over record for the arguments (identifier 100).
THandOverPayload MakeHandOverPayload(const std::vector<std::string>& args);

// The record that only asks the running instance to come to the front.
THandOverPayload MakeActivatePayload();

// The argument items of a hand-over record, or nothing when the identifier
// is not 100. The text ends at the first NUL or after ByteCount bytes,
// whichever comes first; bytes beyond Data are never read.
std::optional<std::vector<std::string>> DecodeHandOver(const THandOverPayload& payload);

// The bytes of one framed record.
std::string EncodeHandOverFrame(const THandOverPayload& payload);

// Collects framed records from a byte stream that arrives in pieces.
class THandOverFrameReader {
 public:
  // Appends received bytes.
  void Feed(std::string_view bytes);
  // The next complete record, or nothing while one is still incomplete.
  std::optional<THandOverPayload> Next();
  // True once a header announced more than kMaxHandOverBytes; the stream is
  // then useless and the connection should be dropped.
  bool Failed() const { return failed_; }

 private:
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace qv
