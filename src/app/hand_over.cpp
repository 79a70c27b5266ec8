/*
 * Turns command-line arguments into hand-over records, frames them for a byte stream, and reverses
 * both steps. MakeHandOverPayload joins the quoted arguments and appends a NUL that ByteCount
 * includes. EncodeHandOverFrame puts the two little-endian header words in front of the bytes. On
 * the receiving side, THandOverFrameReader buffers the fed bytes and Next hands out one whole
 * record at a time, which DecodeHandOver splits back into arguments.
 */
#include "app/hand_over.h"

#include "app/comma_text.h"

namespace qv {
namespace {

constexpr std::size_t kHeaderSize = 8;

void PutUint32(std::string& out, std::uint32_t value) {
  // Least significant byte first: 100 is written as 64 00 00 00.
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t GetUint32(std::string_view bytes) {
  std::uint32_t value = 0;
  // Reads bytes 3 down to 0 so that byte 0 ends lowest; the view must hold at least 4 bytes.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

std::string BuildHandOverText(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    // Commas go only between items, so no arguments give an empty text and, after the NUL,
    // ByteCount 1.
    if (!text.empty()) text += ',';
    text += QuoteCommaItem(arg);
  }
  return text;
}

THandOverPayload MakeHandOverPayload(const std::vector<std::string>& args) {
  THandOverPayload payload;
  payload.Identifier = kHandOverIdentifier;
  payload.Data = BuildHandOverText(args);
  payload.Data += '\0';
  payload.ByteCount = static_cast<std::uint32_t>(payload.Data.size());
  return payload;
}

THandOverPayload MakeActivatePayload() {
  THandOverPayload payload;
  payload.Identifier = kActivateIdentifier;
  return payload;
}

std::optional<std::vector<std::string>> DecodeHandOver(const THandOverPayload& payload) {
  if (payload.Identifier != kHandOverIdentifier) return std::nullopt;
  std::string_view text(payload.Data);
  // Both cuts keep the view inside Data even when ByteCount exceeds Data's size.
  text = text.substr(0, payload.ByteCount);
  text = text.substr(0, text.find('\0'));
  return SplitCommaText(text);
}

std::string EncodeHandOverFrame(const THandOverPayload& payload) {
  std::string frame;
  PutUint32(frame, payload.Identifier);
  PutUint32(frame, payload.ByteCount);
  frame.append(payload.Data, 0, payload.ByteCount);
  // Pads with NULs when Data is shorter than ByteCount, so the frame always has the length its
  // header announces.
  frame.resize(kHeaderSize + payload.ByteCount, '\0');
  return frame;
}

void THandOverFrameReader::Feed(std::string_view bytes) {
  if (!failed_) buffer_.append(bytes);
}

std::optional<THandOverPayload> THandOverFrameReader::Next() {
  if (failed_ || buffer_.size() < kHeaderSize) return std::nullopt;
  THandOverPayload payload;
  payload.Identifier = GetUint32(buffer_);
  payload.ByteCount = GetUint32(std::string_view(buffer_).substr(4));
  // Checked before waiting for the body, so an oversized header fails at once. The buffer is
  // cleared and Feed ignores every later byte.
  if (payload.ByteCount > kMaxHandOverBytes) {
    failed_ = true;
    buffer_.clear();
    return std::nullopt;
  }
  // An incomplete record leaves the buffer untouched; the next call parses the header again.
  if (buffer_.size() < kHeaderSize + payload.ByteCount) return std::nullopt;
  payload.Data = buffer_.substr(kHeaderSize, payload.ByteCount);
  buffer_.erase(0, kHeaderSize + payload.ByteCount);
  return payload;
}

}  // namespace qv
