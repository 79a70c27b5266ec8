#include "editor/key_macro.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qv {
namespace {

// A control that records what is played into it and can run a callback
// while a message is handled (to stop playback from inside).
class FakeControl : public TKeyMacroControl {
 public:
  void PlayMessage(const TKeyMacroData& record) override {
    played.push_back(record);
    if (onPlay) onPlay();
  }
  void SetKeyMacroHook(TKeyMacro* macro) override { hook = macro; }
  TKeyMacroDataList played;
  TKeyMacro* hook = nullptr;
  std::function<void()> onPlay;
};

TKeyMacroData Key(std::uint32_t msg, std::uint16_t code, std::uint8_t shift = 0) {
  return {msg, code, 1, shift, 0, 0};
}

void Type(TKeyMacro& m, const TKeyMacroData& d) {
  m.Offer(d.Msg, d.CharCode, d.KeyData, d.Shift, d.Ctrl, d.Alt);
}

TEST(KeyMacro, RecordsKeysAndCharactersButNotTheImeEcho) {
  FakeControl c;
  TKeyMacro m;
  std::vector<int> states;
  m.OnChange = [&](TKeyMacro& k) { states.push_back(k.State()); };
  m.SetControl(&c);
  m.StartRecord();
  EXPECT_EQ(c.hook, &m);
  // "a" and "b" with the input method off, then one committed character
  // and the character message it produces, then a shifted arrow key.
  for (const TKeyMacroData& d : {Key(kCnKeyDown, 'A'), Key(kCnChar, 'a'), Key(kCnKeyDown, 'B'),
                                 Key(kCnChar, 'b'), Key(kWmImeChar, 0x82A0), Key(kCnChar, 0x82),
                                 Key(kCnKeyDown, 0x25, kKeyDown), Key(0x101, 'A')}) {
    Type(m, d);
  }
  m.StopRecord();
  EXPECT_EQ(c.hook, nullptr);
  EXPECT_EQ(m.Records(), (TKeyMacroDataList{Key(kCnKeyDown, 'A'), Key(kCnChar, 'a'),
                                            Key(kCnKeyDown, 'B'), Key(kCnChar, 'b'),
                                            Key(kWmImeChar, 0x82A0),
                                            Key(kCnKeyDown, 0x25, kKeyDown)}));
  EXPECT_EQ(states, (std::vector<int>{1, 2}));

  m.Play();
  EXPECT_EQ(c.played, m.Records());
  EXPECT_EQ(m.State(), TKeyMacro::kmsReady);
}

TEST(KeyMacro, FileLines) {
  EXPECT_EQ(TKeyMacro::RecordLine({kWmImeChar, 0x82A0, 1, 0, 0, 0}),
            "WM_IME_CHAR: 646, CharCode: 33440, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 // \x82\xA0");
  EXPECT_EQ(TKeyMacro::RecordLine({kCnChar, 9, 983041, 0, 0, 0}),
            "CN_CHAR: 48386, CharCode: 9, KeyData: 983041, Shift: 0, Ctrl: 0, Alt: 0 // #9");
  EXPECT_EQ(TKeyMacro::RecordLine({kCnKeyDown, 0x25, -1073741823, 128, 1, 0}),
            "CN_KEYDOWN: 48384, CharCode: 37, KeyData: -1073741823, Shift: 128, Ctrl: 1, Alt: 0");
}

TEST(KeyMacro, SaveAndReadBack) {
  FakeControl c;
  TKeyMacro m;
  m.SetControl(&c);
  m.StartRecord();
  for (const TKeyMacroData& d :
       {Key(kCnKeyDown, 'A'), Key(kCnChar, '"'), Key(kCnChar, '7'), Key(kWmImeChar, 0x8A7F)}) {
    Type(m, d);
  }
  m.StopRecord();
  std::stringstream file;
  m.WriteRecords(file);
  const TKeyMacroDataList saved = m.Records();
  TKeyMacro other;
  ASSERT_TRUE(other.ReadRecords(file));
  EXPECT_EQ(other.Records(), saved);
  EXPECT_EQ(other.State(), TKeyMacro::kmsReady);
}

TEST(KeyMacro, ACodeThatIsNoDoubleByteCharacterIsWrittenAsANumber) {
  // 0x0A1B would put a line break into the record's comment.
  TKeyMacro m;
  FakeControl c;
  m.SetControl(&c);
  m.StartRecord();
  Type(m, Key(kCnChar, 0x0A1B));
  Type(m, Key(kWmImeChar, 0x1B0D));
  m.StopRecord();
  std::stringstream file;
  m.WriteRecords(file);
  EXPECT_NE(file.str().find("// #2587"), std::string::npos) << file.str();
  const TKeyMacroDataList saved = m.Records();
  TKeyMacro other;
  ASSERT_TRUE(other.ReadRecords(file));
  EXPECT_EQ(other.Records(), saved);
}

TEST(KeyMacro, ReadingNeedsSixIntegersOnEveryLine) {
  struct Case {
    const char* text;
    bool ok;
    std::size_t records;
  } const cases[] = {
      {"", true, 0},
      {"1 2 3 4 5\r\n1 2 3 4 5 6\r\n", false, 0},
      {"1 2 3 4 5 6\r\n\r\n1 2 3 4 5\r\n", false, 0},
      {"1 2 3 4 5 6 // 7 and more 8\r\n", true, 1},
      {"x: $BD00, y: $FFFF1, -5, 300, $1ff, 0\n", true, 1},
      {"1 2\n3 4 5 6\n", false, 0},  // numbers do not carry over to the next line
  };
  for (const Case& c : cases) {
    TKeyMacro m;
    std::string shown;
    m.ShowDialog = true;
    m.OnMessage = [&](const std::string& text, bool) { shown = text; };
    std::istringstream in(c.text);
    EXPECT_EQ(m.ReadRecords(in), c.ok) << c.text;
    EXPECT_EQ(m.Records().size(), c.records) << c.text;
    EXPECT_EQ(m.State(), c.ok ? TKeyMacro::kmsReady : TKeyMacro::kmsEmpty) << c.text;
    EXPECT_EQ(shown, c.ok ? "" : "Invalid data loaded.KeyMacro") << c.text;
  }
  TKeyMacro m;
  std::istringstream in("x: $BD00, y: $FFFF1, -5, 300, $1ff, 0\n");
  ASSERT_TRUE(m.ReadRecords(in));
  EXPECT_EQ(m.Records()[0], (TKeyMacroData{0xBD00, 0xFFF1, -5, 44, 0xFF, 0}));
}

TEST(KeyMacro, StateRules) {
  FakeControl a, b;
  TKeyMacro m;
  m.SetControl(&a);
  m.StartRecord();
  Type(m, Key(kCnKeyDown, 'A'));
  m.SetControl(&b);  // the recording moves to the other control
  EXPECT_EQ(a.hook, nullptr);
  EXPECT_EQ(b.hook, &m);
  Type(m, Key(kCnKeyDown, 'B'));
  m.SetControl(nullptr);  // the control goes: the recording is discarded
  EXPECT_EQ(m.State(), TKeyMacro::kmsEmpty);
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(b.hook, nullptr);

  // Stopping during playback ends it after the message in hand.
  m.SetControl(&a);
  m.StartRecord();
  for (int i = 0; i < 5; ++i) Type(m, Key(kCnKeyDown, 'X'));
  m.StopRecord();
  m.ShowDialog = true;
  std::string shown;
  m.OnMessage = [&](const std::string& text, bool) { shown = text; };
  a.onPlay = [&] {
    m.StartRecord();  // ignored while playing
    if (a.played.size() == 2) m.StopPlay();
  };
  m.Play();
  EXPECT_EQ(a.played.size(), 2u);
  EXPECT_EQ(shown, "Cancel Execute KeyMacro");
  EXPECT_EQ(m.State(), TKeyMacro::kmsReady);

  // Clear always reports a change; an empty recording is ready but plays nothing.
  int changes = 0;
  m.OnChange = [&](TKeyMacro&) { ++changes; };
  m.Clear();
  m.Clear();
  EXPECT_EQ(changes, 2);
  m.StartRecord();
  m.StopRecord();
  EXPECT_EQ(m.State(), TKeyMacro::kmsReady);
  a.played.clear();
  m.Play();
  EXPECT_TRUE(a.played.empty());
}

}  // namespace
}  // namespace qv
