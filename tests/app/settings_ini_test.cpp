/*
 * Tests TIniFile, an in-memory ini document that is filled by Parse or Load, changed through typed
 * Read/Write calls and turned back into text by Text() or Save, together with DecodeSettingsBytes.
 * Reads take the caller's variable as the default and leave it unchanged when the key is missing
 * or its text does not parse. Writes change only the value they target, so comments, odd lines and
 * spacing elsewhere survive a rewrite. Section and key names match without regard to case unless
 * the constructor gets true. Text is held as CP932 inside the program and written to the file as
 * UTF-8, while paths pass through as raw bytes.
 */
#include "app/settings_ini.h"

#include <gtest/gtest.h>

#include "app/settings_storage.h"
#include "settings_temp_dir.h"

using namespace std::string_literals;

namespace qv {
namespace {

TEST(IniFileTest, KeepsOrderUntouchedKeysAndOddLinesOnRewrite) {
  TIniFile ini;
  // The input uses CRLF line ends, but Text() below ends every line with a bare "\n". The comment
  // and the "garbage line" without "=" are kept in place, and KeyNames does not list the garbage
  // line as a key.
  ini.Parse("; comment\r\n[A]\r\nx=1\r\ngarbage line\r\ny= spaced \r\n[B]\r\nz=\r\n");
  ini.WriteInt("a", "X", 5);    // names match without regard to case
  ini.WriteInt("B", "new", 7);  // added at the end of its section
  ini.WriteInt("C", "k", 1);    // new section at the end
  EXPECT_EQ(ini.Text(),
            "; comment\n[A]\nx=5\ngarbage line\ny= spaced \n[B]\nz=\nnew=7\n[C]\nk=1\n");
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(ini.KeyNames("a"), (std::vector<std::string>{"x", "y"}));
}

// The writer keeps the layout it does not own: a comment after "]", blanks
// around a header and around a key, also on the keys it changes.
TEST(IniFileTest, RewriteKeepsHeaderCommentsAndBlanksAroundKeys) {
  TIniFile ini;
  // The header carries a trailing comment, the keys carry blanks and a tab around their names, and
  // the [Other] header has blanks on both sides; all of this must come back unchanged.
  ini.Parse("[Editor] ; written by hand\n  Width = 80\n\tTabs\t=4\nplain=1\n [Other]  \nk=v\n");
  ini.WriteInt("Editor", "Width", 100);
  ini.WriteInt("Editor", "tabs", 8);
  ini.WriteInt("Editor", "added", 1);
  // Only the text after "=" is replaced, so "  Width = 80" becomes "  Width =100": the blanks
  // before "=" stay and the old blank after it goes. "added" is placed after the last key of
  // Editor, ahead of the indented [Other] header.
  EXPECT_EQ(ini.Text(),
            "[Editor] ; written by hand\n  Width =100\n\tTabs\t=8\nplain=1\nadded=1\n"
            " [Other]  \nk=v\n");
  int width = 0;
  ini.ReadInt("editor", "WIDTH", width);
  EXPECT_EQ(width, 100);
  // A section erased and written again is the writer's own: plain layout.
  ini.EraseSection("Editor");
  ini.WriteInt("Editor", "Width", 1);
  // After EraseSection the section is new to the writer, so it is appended after [Other] with a
  // plain "[Editor]" header and a plain "Width=1" line.
  EXPECT_EQ(ini.Text(), " [Other]  \nk=v\n[Editor]\nWidth=1\n");
}

TEST(IniFileTest, ReadsTakeTheCurrentValueAsDefault) {
  TIniFile ini;
  // Each key tests one parse rule: an int, an int with trailing junk, a 0 flag, a word flag, a "$"
  // hex colour, a colour name and an empty value.
  ini.Parse("[S]\nnum=12\nbad=1x\nflag=0\nnotbool=yes\ncol=$000000FF\nbadcol=red\nempty=\n");
  int num = 3, bad = 4, missing = 5;
  ini.ReadInt("s", "NUM", num);
  ini.ReadInt("S", "bad", bad);
  ini.ReadInt("S", "missing", missing);
  ini.ReadInt("NoSection", "num", missing);
  EXPECT_EQ(num, 12);
  // "1x" is not a whole number, so bad keeps its 4. A missing key, or a missing section, leaves
  // missing at 5.
  EXPECT_EQ(bad, 4);
  EXPECT_EQ(missing, 5);
  bool flag = true, notBool = true;
  ini.ReadBool("S", "flag", flag);
  ini.ReadBool("S", "notbool", notBool);
  EXPECT_FALSE(flag);
  // "yes" is not taken as a bool, so notBool keeps its true.
  EXPECT_TRUE(notBool);
  TColorValue col = kColorNone, badCol = kColorWindow;
  ini.ReadColor("S", "col", col);
  ini.ReadColor("S", "badcol", badCol);
  EXPECT_EQ(col, 0xFFu);
  // The "$000000FF" form gives 0xFF, while "red" is refused and badCol keeps kColorWindow.
  EXPECT_EQ(badCol, kColorWindow);
  std::string text = "keep";
  ini.ReadText("S", "empty", text);  // present but empty: a real value
  EXPECT_EQ(text, "");
}

TEST(IniFileTest, TextIsCp932InsideAndUtf8InTheFilePathsStayAsTheyAre) {
  TIniFile ini;
  const std::string nihongo = "\x93\xfa\x96\x7b";  // 日本 in code page 932
  // WriteText converts CP932 to UTF-8 in the file, WritePath stores its bytes as given, and
  // WriteTextList joins its items with commas and quotes the item that holds a blank.
  ini.WriteText("S", "t", nihongo);
  ini.WritePath("S", "p", "/home/u/\xE6\x97\xA5.txt");
  ini.WriteTextList("S", "l", {nihongo, "a b"});
  EXPECT_EQ(ini.Text(), "[S]\nt=日本\np=/home/u/日.txt\nl=日本,\"a b\"\n");
  std::string t, p;
  std::vector<std::string> l;
  ini.ReadText("S", "t", t);
  ini.ReadPath("S", "p", p);
  ini.ReadTextList("S", "l", l);
  // Reading converts the UTF-8 back, so t returns to the CP932 bytes it was written with.
  EXPECT_EQ(t, nihongo);
  EXPECT_EQ(p, "/home/u/\xE6\x97\xA5.txt");
  EXPECT_EQ(l, (std::vector<std::string>{nihongo, "a b"}));
}

TEST(IniFileTest, FontStylesAreThreeKeys) {
  TIniFile ini;
  // A style becomes three keys: the given prefix plus Bold, Italic and Underline, each written as
  // 1 or 0.
  ini.WriteStyle("E", "ViewCommentStyle", {.Bold = true, .Italic = false, .Underline = true});
  EXPECT_EQ(ini.Text(),
            "[E]\nViewCommentStyleBold=1\nViewCommentStyleItalic=0\nViewCommentStyleUnderline=1\n");
  TFontStyle style;
  ini.ReadStyle("E", "ViewCommentStyle", style);
  EXPECT_EQ(style, (TFontStyle{true, false, true}));
}

TEST(IniFileTest, ValuesAndNamesCannotInjectLines) {
  TIniFile ini;
  // Line breaks in a value become blanks: "\r\n" gives two blanks and "\n" gives one, so "[Evil]"
  // stays inside the value of k.
  ini.WriteText("S", "k", "one\r\n[Evil]\nx=1");
  // A key holding "=", an empty key and a section name with a line break are not written, as the
  // expected text shows.
  ini.WriteInt("S", "bad=key", 1);
  ini.WriteInt("S", "", 1);
  ini.WriteInt("two\nlines", "k", 1);
  EXPECT_EQ(ini.Text(), "[S]\nk=one  [Evil] x=1\n");
  TIniFile back;
  back.Parse(ini.Text());
  EXPECT_FALSE(back.SectionExists("Evil"));
}

TEST(IniFileTest, EraseSectionAndDeleteKey) {
  TIniFile ini;
  ini.Parse("[A]\nk=1\n[b]\nk=2\n[C]\nk=3\nj=4\n");
  // "B" erases [b] because names ignore case; DeleteKey removes only k from [C] and leaves j.
  ini.EraseSection("B");
  ini.DeleteKey("c", "K");
  EXPECT_EQ(ini.Text(), "[A]\nk=1\n[C]\nj=4\n");
}

TEST(IniFileTest, CaseSensitiveSectionsForFilePaths) {
  // true makes section names case-sensitive so that paths differing only in case stay apart; key
  // names still ignore case, as the "row" and "ROW" reads show.
  TIniFile ini(true);
  ini.WriteInt("/tmp/A.txt", "Row", 1);
  ini.WriteInt("/tmp/a.txt", "Row", 2);
  int upper = 0, lower = 0;
  ini.ReadInt("/tmp/A.txt", "row", upper);
  ini.ReadInt("/tmp/a.txt", "ROW", lower);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(lower, 2);
  // The section name runs to the last "]" of the header line, so a "]" inside a path is kept.
  ini.Parse("[/x/b]c.txt]\nRow=9\n");  // a "]" inside a path section name
  int row = 0;
  ini.ReadInt("/x/b]c.txt", "Row", row);
  EXPECT_EQ(row, 9);
}

TEST(IniFileTest, DamagedTextLoadsWhatItCan) {
  TIniFile ini;
  // The leading NUL and high bytes, the unclosed "[Broken" header and "=novalue" are skipped.
  // Blanks around "key" are trimmed, and the last line is read even though it has no line end.
  ini.Parse("\0\xff\xfe junk\n[Broken\n=novalue\n[Good]\n  key  =v\n[]\nx=1\n[Tail]\nlast=trunc"s);
  std::string v;
  ini.ReadPath("Good", "key", v);
  EXPECT_EQ(v, "v");
  ini.ReadPath("Tail", "last", v);
  EXPECT_EQ(v, "trunc");
  EXPECT_FALSE(ini.SectionExists("Broken"));
}

TEST(SettingsStorageTest, DecodesUtf8AndCp932Files) {
  const std::string utf8 = "[S]\nk=日本語\n";
  // Valid UTF-8 comes back unchanged, and a UTF-8 byte-order mark is removed.
  EXPECT_EQ(DecodeSettingsBytes(utf8), utf8);
  EXPECT_EQ(DecodeSettingsBytes("\xEF\xBB\xBF" + utf8), utf8);
  // Bytes that are not valid UTF-8 are decoded as CP932. The CRLF line ends are kept, because only
  // Parse drops them.
  EXPECT_EQ(DecodeSettingsBytes("[S]\r\nk=\x93\xfa\x96\x7b\x8c\xea\r\n"), "[S]\r\nk=日本語\r\n");
  EXPECT_EQ(DecodeSettingsBytes("k=\xb1\xb2"), "k=ｱｲ");  // half-width katakana
}

TEST(SettingsStorageTest, LoadsACp932FileFromDisk) {
  test::SettingsTempDir dir;
  // The file is written as raw CP932 bytes with CRLF line ends.
  test::WriteBytes(dir.File("old.ini"), "[QvEditor]\r\nBasicFontName=\x82\x6c\x82\x72 Gothic\r\n");
  TIniFile ini;
  ini.Load(dir.File("old.ini"));
  std::string font;
  ini.ReadText("QvEditor", "BasicFontName", font);
  // ReadText hands the CP932 bytes back unchanged.
  EXPECT_EQ(font, "\x82\x6c\x82\x72 Gothic");
  ini.Save(dir.File("old.ini"));
  // Save writes the same text as UTF-8 with "\n" line ends.
  EXPECT_EQ(test::ReadBytes(dir.File("old.ini")), "[QvEditor]\nBasicFontName=ＭＳ Gothic\n");
}

TEST(SettingsStorageTest, MissingFileIsEmptyUnreadableFileThrows) {
  test::SettingsTempDir dir;
  TIniFile ini;
  ini.Parse("[Stale]\nk=1\n");
  // Loading a missing file empties the document, and the stale [Stale] section goes with it.
  ini.Load(dir.File("none.ini"));
  EXPECT_EQ(ini.Text(), "");
  // A path naming a folder cannot be read, and Load throws TSettingsError.
  EXPECT_THROW(ini.Load(dir.path()), TSettingsError);  // a folder
}

}  // namespace
}  // namespace qv
