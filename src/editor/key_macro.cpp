/*
 * Records the key messages a bound control offers while recording, plays a copy of them back into
 * that control, and turns records into text lines and back. The state runs Empty, then Recording
 * after StartRecord, then Ready after StopRecord or a successful read, then Playing during Play
 * and Ready again. Every state change goes through SetState, which fires OnChange except while the
 * macro is being destroyed. The control carries this macro as its hook only between StartRecord
 * and the end of recording. RecordLine writes labelled lines, and MacroReader reads back the first
 * six integers of each line.
 */
#include "editor/key_macro.h"
#include "textio/cp932.h"
#include "textio/scope_guard.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv {

TKeyMacro::~TKeyMacro() {
  // Set first so that the StopRecord and StopPlay calls below change state without firing OnChange
  // on a half-destroyed macro.
  destroying_ = true;
  if (state_ == kmsRecording) StopRecord();
  if (state_ == kmsPlaying) StopPlay();
}

void TKeyMacro::SetControl(TKeyMacroControl* control) {
  if (control == control_) return;
  if (state_ != kmsRecording) {
    control_ = control;
    return;
  }
  if (!control) {
    // Unbinding ends a recording: it is cancelled, and the macro is bound
    // to nothing (the control may be on its way out).
    CancelRecord();
    control_ = nullptr;
    return;
  }
  // A recording in progress moves its hook from the old control to the new one and carries on
  // there.
  UnhookControl();
  control_ = control;
  HookControl();
}

void TKeyMacro::ControlDestroyed(TKeyMacroControl* control) {
  if (control != control_) return;
  control_ = nullptr;
  // hooked_ is cleared without calling the control, so a later UnhookControl leaves the dying
  // control alone; the state, even Recording, is kept.
  hooked_ = false;
}

void TKeyMacro::SetState(TState state) {
  state_ = state;
  if (!destroying_ && OnChange) OnChange(*this);
}

void TKeyMacro::HookControl() {
  if (!control_) return;
  control_->SetKeyMacroHook(this);
  hooked_ = true;
}

void TKeyMacro::UnhookControl() {
  // Only a hook this macro set is removed.
  if (control_ && hooked_) control_->SetKeyMacroHook(nullptr);
  hooked_ = false;
}

void TKeyMacro::StartRecord() {
  // Starting from Ready or Empty throws away the old records.
  if (!control_ || state_ == kmsRecording || state_ == kmsPlaying) return;
  records_.clear();
  // Reset so that a count left over from an earlier recording cannot swallow the first characters
  // of this one.
  pendingImeChars_ = 0;
  SetState(kmsRecording);
  HookControl();
}

void TKeyMacro::StopRecord() {
  if (state_ != kmsRecording) return;
  SetState(kmsReady);
  UnhookControl();
}

void TKeyMacro::CancelRecord() {
  if (state_ != kmsRecording) return;
  // Observers see two changes: Ready from StopRecord, which also unhooks, and then Empty.
  StopRecord();
  records_.clear();
  SetState(kmsEmpty);
}

void TKeyMacro::StopPlay() {
  if (state_ == kmsPlaying) SetState(kmsReady);
}

void TKeyMacro::Clear() {
  if (state_ == kmsRecording) StopRecord();
  if (state_ == kmsPlaying) StopPlay();
  // OnChange for Empty runs before records_ is cleared.
  SetState(kmsEmpty);
  records_.clear();
}

void TKeyMacro::Offer(std::uint32_t msg, std::uint16_t charCode, std::int32_t keyData,
                      std::uint8_t shift, std::uint8_t ctrl, std::uint8_t alt) {
  if (state_ != kmsRecording) return;
  // Each input-method character lets one later CN_CHAR through unrecorded. For example, two
  // WM_IME_CHAR messages are recorded, the next two CN_CHAR messages are skipped, and a third
  // CN_CHAR is recorded. Any other message is dropped.
  if (msg == kWmImeChar) {
    ++pendingImeChars_;
  } else if (msg == kCnChar) {
    if (pendingImeChars_ > 0) {
      --pendingImeChars_;
      return;
    }
  } else if (msg != kCnKeyDown) {
    return;
  }
  records_.push_back({msg, charCode, keyData, shift, ctrl, alt});
}

// Plays every record into the bound control. The records are copied first:
// a key played back may well clear or reload the macro.
void TKeyMacro::Play() {
  if (state_ != kmsReady || !control_ || records_.empty()) return;
  const TKeyMacroDataList records = records_;
  // Taken locally so every record goes to the control bound when playing began.
  TKeyMacroControl* control = control_;
  SetState(kmsPlaying);
  // Whether the loop ends or breaks, the state goes back to Ready when Play leaves.
  const ScopeExit ready([this] { SetState(kmsReady); });
  for (const TKeyMacroData& record : records) {
    control->PlayMessage(record);
    // A played key that stopped playback, for example through StopPlay or Clear, ends the loop
    // here.
    if (state_ != kmsPlaying) {
      if (ShowDialog && OnMessage) OnMessage("Cancel Execute " + Name, false);
      break;
    }
  }
}

// --- Files ---------------------------------------------------------------------

std::string TKeyMacro::RecordLine(const TKeyMacroData& r) {
  std::string line;
  // Unknown messages get no label, only their number.
  if (r.Msg == kWmImeChar) line = "WM_IME_CHAR: ";
  else if (r.Msg == kCnKeyDown) line = "CN_KEYDOWN: ";
  else if (r.Msg == kCnChar) line = "CN_CHAR: ";
  line += std::to_string(r.Msg) + ", CharCode: " + std::to_string(r.CharCode) +
          ", KeyData: " + std::to_string(r.KeyData) + ", Shift: " + std::to_string(r.Shift) +
          ", Ctrl: " + std::to_string(r.Ctrl) + ", Alt: " + std::to_string(r.Alt);
  // Key-downs get no character comment.
  if (r.Msg == kCnKeyDown) return line;
  // The reader treats everything after the six numbers, including digits in this comment such as
  // "#13", as extra tokens and ignores it.
  line += " // ";
  // The comment shows the character; a code that is not a whole double-byte
  // character (a line break among its bytes would cut the record) is
  // written as a number instead.
  const auto high = static_cast<unsigned char>((r.CharCode >> 8) & 0xFF);
  const auto low = static_cast<unsigned char>(r.CharCode & 0xFF);
  // For example, 0x0A41 has 0x0A as its high byte, which is not a lead byte, so it is written as
  // "#2625".
  if (r.CharCode >= 256 && (!IsLeadByte(high) || !IsTrailByte(low))) {
    line += "#" + std::to_string(r.CharCode);
  } else if (r.CharCode >= 256) {
    line += static_cast<char>(high);
    line += static_cast<char>(low);
  } else if (r.CharCode < 32) {
    line += "#" + std::to_string(r.CharCode);
  } else {
    line += static_cast<char>(r.CharCode);
  }
  return line;
}

void TKeyMacro::WriteRecords(std::ostream& out) const {
  for (const TKeyMacroData& r : records_) out << RecordLine(r) << "\r\n";
}

namespace {

bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_'; }
bool IsIdentChar(unsigned char c) { return std::isalnum(c) || c == '_'; }

// The value of an integer token: decimal with an optional minus sign, or "$"
// and hexadecimal digits; 0 when it does not fit a 64-bit value.
long long IntegerValue(const std::string& token) {
  try {
    // Token never passes an empty string. "$1F" gives 31, and a lone "$" gives 0. std::stoll
    // throws on overflow, and the catch turns that into 0.
    if (token[0] == '$') return token.size() > 1 ? std::stoll(token.substr(1), nullptr, 16) : 0;
    if (token == "-") return 0;
    return std::stoll(token);
  } catch (const std::exception&) {
    return 0;
  }
}

// Reads the file's lines as tokens: each line that has any must carry six
// integers (more are ignored, as is every other token).
class MacroReader {
 public:
  // Fails when the last record has fewer than six integers. Input with no tokens at all succeeds
  // with no records.
  bool Read(std::istream& in, TKeyMacroDataList& records) {
    std::string line;
    while (std::getline(in, line)) {
      if (!ReadLine(line, records)) return false;
    }
    return !begun_ || count_ >= 6;
  }

 private:
  // Any non-blank character starts a new record, even if it is not part of an integer. For
  // example, a line "hello" adds a record with no integers, and the next record or the end of
  // input then fails.
  bool ReadLine(const std::string& line, TKeyMacroDataList& records) {
    bool first = true;
    std::size_t i = 0;
    while (i < line.size()) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++i;
        continue;
      }
      if (first) {
        // The previous record must be complete before another begins.
        if (begun_ && count_ < 6) return false;
        records.emplace_back();
        begun_ = true;
        count_ = 0;
        first = false;
      }
      i = Token(line, i, records.back());
    }
    return true;
  }

  std::size_t Token(const std::string& line, std::size_t i, TKeyMacroData& record) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    std::size_t end = i + 1;
    // Identifiers are consumed whole, so digits inside labels such as "WM_IME_CHAR" never count as
    // numbers.
    if (IsIdentStart(c)) {
      while (end < line.size() && IsIdentChar(static_cast<unsigned char>(line[end]))) ++end;
      return end;
    }
    const bool hex = c == '$';
    // Any other single character, such as ':', ',', '/' or '#', is skipped on its own.
    if (!hex && c != '-' && !std::isdigit(c)) return end;
    while (end < line.size() &&
           (hex ? std::isxdigit(static_cast<unsigned char>(line[end]))
                : std::isdigit(static_cast<unsigned char>(line[end])))) {
      ++end;
    }
    // A lone '-' or '$' still fills a field, with the value 0.
    Fill(record, IntegerValue(line.substr(i, end - i)));
    return end;
  }

  void Fill(TKeyMacroData& r, long long v) {
    // Fields are filled in file order. Each value is cut to its field's width, so 300 read for
    // Shift becomes 44. Values past the sixth are ignored.
    switch (count_++) {
      case 0: r.Msg = static_cast<std::uint32_t>(v); break;
      case 1: r.CharCode = static_cast<std::uint16_t>(v); break;
      case 2: r.KeyData = static_cast<std::int32_t>(v); break;
      case 3: r.Shift = static_cast<std::uint8_t>(v); break;
      case 4: r.Ctrl = static_cast<std::uint8_t>(v); break;
      case 5: r.Alt = static_cast<std::uint8_t>(v); break;
      default: break;
    }
  }

  bool begun_ = false;
  int count_ = 0;
};

}  // namespace

bool TKeyMacro::ReadRecords(std::istream& in) {
  // Clearing first means a failed read still loses the old records and leaves the state Empty.
  Clear();
  TKeyMacroDataList records;
  if (MacroReader().Read(in, records)) {
    records_ = std::move(records);
    // Success sets Ready even when no records were read.
    SetState(kmsReady);
    return true;
  }
  Clear();
  if (ShowDialog && OnMessage) OnMessage("Invalid data loaded." + Name, true);
  return false;
}

void TKeyMacro::SaveToFile(const std::string& fileName) const {
  // Binary mode writes the CR LF from WriteRecords unchanged.
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("ファイル " + fileName + " を作成できません");
  WriteRecords(out);
  out.flush();
  // Checking after flush also reports a failed write, not only a failed open.
  if (!out) throw std::runtime_error("ファイル " + fileName + " を作成できません");
}

bool TKeyMacro::LoadFromFile(const std::string& fileName) {
  // Binary mode keeps each CR in the lines, and ReadLine skips it as a blank.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw std::runtime_error("ファイル " + fileName + " は開けません");
  return ReadRecords(in);
}

}  // namespace qv
