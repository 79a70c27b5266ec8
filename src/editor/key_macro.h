// TKeyMacro records the key input one editor control receives — key-downs,
// characters and input-method characters, with the Shift, Ctrl and Alt states
// of the moment — and plays it back into a control later. It knows nothing of
// text: what a key does is the control's business. Recordings are saved to
// and read from ".mac" text files, one record per line.
//
// The control side is TKeyMacroControl: whoever delivers key input to an
// editor offers every message to the bound macro first (Offer), and plays
// records back by delivering them as if typed (PlayMessage).
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace qv {

// Message numbers of the records, as the files hold them.
inline constexpr std::uint32_t kWmImeChar = 646;   // an input-method character
inline constexpr std::uint32_t kCnKeyDown = 48384; // a key-down
inline constexpr std::uint32_t kCnChar = 48386;    // a character
inline constexpr std::uint8_t kKeyDown = 0x80;     // key-state byte: held down

struct TKeyMacroData {
  std::uint32_t Msg = 0;
  std::uint16_t CharCode = 0;  // virtual key, character, or lead byte << 8 | trail byte
  std::int32_t KeyData = 0;    // repeat count, scan code and flags
  std::uint8_t Shift = 0;      // key-state bytes: 0x80 held, 0x01 toggled
  std::uint8_t Ctrl = 0;
  std::uint8_t Alt = 0;
  friend bool operator==(const TKeyMacroData&, const TKeyMacroData&) = default;
};
using TKeyMacroDataList = std::vector<TKeyMacroData>;

class TKeyMacro;

// An editor control as the macro sees it.
class TKeyMacroControl {
 public:
  virtual ~TKeyMacroControl() = default;
  // Delivers one recorded message with the record's key states as the
  // states the control sees while handling it.
  virtual void PlayMessage(const TKeyMacroData& record) = 0;
  // Tells the control which macro to offer its key messages to (nullptr:
  // none). Called when recording starts and stops.
  virtual void SetKeyMacroHook(TKeyMacro* macro) = 0;
};

class TKeyMacro {
 public:
  enum TState : std::uint8_t { kmsEmpty = 0, kmsRecording = 1, kmsReady = 2, kmsPlaying = 3 };

  TKeyMacro() = default;
  ~TKeyMacro();
  TKeyMacro(const TKeyMacro&) = delete;
  TKeyMacro& operator=(const TKeyMacro&) = delete;

  std::string Name = "KeyMacro";
  bool ShowDialog = false;
  std::function<void(TKeyMacro&)> OnChange;
  // Shows a message box (information when !error) when ShowDialog is set.
  std::function<void(const std::string& text, bool error)> OnMessage;

  TKeyMacroControl* Control() const { return control_; }
  void SetControl(TKeyMacroControl* control);
  // The bound control is being destroyed: forget it without further action.
  void ControlDestroyed(TKeyMacroControl* control);

  TState State() const { return state_; }
  bool IsEmpty() const { return records_.empty(); }
  const TKeyMacroDataList& Records() const { return records_; }

  void StartRecord();
  void StopRecord();
  void CancelRecord();
  void Play();
  void StopPlay();
  void Clear();

  // Recording: a message on its way to the bound control. Input-method
  // characters produce a character message of their own, which is not
  // recorded again.
  void Offer(std::uint32_t msg, std::uint16_t charCode, std::int32_t keyData, std::uint8_t shift,
             std::uint8_t ctrl, std::uint8_t alt);

  void WriteRecords(std::ostream& out) const;
  bool ReadRecords(std::istream& in);
  // Throws std::runtime_error when the file cannot be created or opened.
  void SaveToFile(const std::string& fileName) const;
  bool LoadFromFile(const std::string& fileName);

  // One line of a macro file (without its CR LF).
  static std::string RecordLine(const TKeyMacroData& record);

 private:
  void SetState(TState state);
  void HookControl();
  void UnhookControl();

  TKeyMacroControl* control_ = nullptr;
  TState state_ = kmsEmpty;
  TKeyMacroDataList records_;
  std::int32_t pendingImeChars_ = 0;
  bool hooked_ = false;
  bool destroying_ = false;
};

}  // namespace qv
