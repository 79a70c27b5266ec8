#include "editor/find_replace.h"

#include <algorithm>

#include "editor/editor.h"
#include "editor/editor_strings.h"
#include "textio/scope_guard.h"
#include "textio/unicode.h"

namespace qv {
namespace {

// Hits that start past this byte cannot take the caret when rows are not
// wrapped.
constexpr std::size_t kMaxHitStart = 1000;

std::vector<std::string> SplitCrLf(std::string_view text, bool& endsWithBreak) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p = text.find("\r\n"); p != std::string_view::npos; p = text.find("\r\n", start)) {
    lines.emplace_back(text.substr(start, p - start));
    start = p + 2;
  }
  endsWithBreak = start == text.size() && !text.empty();
  if (!endsWithBreak) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines, bool endWithBreak) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (i + 1 < lines.size() || endWithBreak) out += "\r\n";
  }
  return out;
}

// Shows a hit found backwards as a selection anchored at its end with the
// caret at its start.
void SelectHitBackwards(TEditor& e, int firstRow, const TextHit& hit) {
  const TCaretPos start = e.PosOfOffset(static_cast<int>(hit.pos), firstRow);
  const TCaretPos end = e.PosOfOffset(static_cast<int>(hit.pos + hit.len), firstRow);
  e.CleanSelection();
  e.SetRowCol(end.Row, end.Col);
  e.StartSelection();
  e.SetRowCol(start.Row, start.Col);
  e.ExtendSelection();
}

}  // namespace

void TEditorSearch::PrepareFromDialog() {
  if (s_.TopOfFile) e_.SetRowCol(0, 0);
  if (!IsRegexp()) return;
  s_.FindString = PrepareRegexpText(s_.FindString);
  s_.ReplaceString = PrepareRegexpText(s_.ReplaceString);
}

std::vector<TextHit> TEditorSearch::LineMatches(int line) {
  if (s_.FindString.empty()) return {};
  const bool last = line >= e_.Lines().Count() - 1;
  return RowMatchList(regexp_, e_.Lines().Get(line), s_.FindString, s_.FindOptions, last);
}

void TEditorSearch::ShowHit(int line, const TextHit& hit, bool caretToStart) {
  const int firstRow = e_.LinesToRow(line);
  current_ = hit;
  currentLine_ = line;
  if (caretToStart && e_.HitStyle() != hsCaret && hit.len > 0) {
    SelectHitBackwards(e_, firstRow, hit);
    return;
  }
  const TCaretPos pos = e_.PosOfOffset(static_cast<int>(hit.pos), firstRow);
  e_.CleanSelection();
  e_.SetRowCol(pos.Row, pos.Col);
  e_.SetHitSelLength(static_cast<int>(hit.len));
}

bool TEditorSearch::FindNext() {
  if (s_.FindString.empty()) return false;
  const int caretLine = e_.RowToLines(e_.Row());
  const int firstRow = e_.LinesToRow(caretLine);
  std::size_t from = static_cast<std::size_t>(e_.OffsetOf(e_.Row(), e_.CaretByte(), firstRow));
  if (e_.HitStyle() == hsCaret) from += static_cast<std::size_t>(e_.HitSelLength());
  const int count = e_.Lines().Count();
  for (int line = caretLine; line < count; ++line) {
    const std::optional<TextHit> hit = FirstHitFrom(LineMatches(line), line == caretLine ? from : 0);
    if (!hit) continue;
    if (!e_.WordWrap() && hit->pos > kMaxHitStart) continue;
    ShowHit(line, *hit, false);
    return true;
  }
  return false;
}

bool TEditorSearch::FindPrev() {
  if (s_.FindString.empty()) return false;
  const int caretLine = e_.RowToLines(e_.Row());
  const int firstRow = e_.LinesToRow(caretLine);
  std::size_t before = static_cast<std::size_t>(e_.OffsetOf(e_.Row(), e_.CaretByte(), firstRow));
  if (!e_.WordWrap()) before = std::min(before, kMaxHitStart);
  for (int line = caretLine; line >= 0; --line) {
    const std::vector<TextHit> hits = LineMatches(line);
    const std::optional<TextHit> hit =
        line == caretLine ? LastHitBefore(hits, before)
                          : (hits.empty() ? std::nullopt : std::optional<TextHit>(hits.back()));
    if (!hit) continue;
    ShowHit(line, *hit, true);
    return true;
  }
  return false;
}

int TEditorSearch::ReplaceLines(std::vector<std::string>& lines) {
  int count = 0;
  for (std::string& line : lines) {
    count += ReplaceInLine(regexp_, line, s_.FindString, s_.ReplaceString, s_.FindOptions);
  }
  return count;
}

int TEditorSearch::ReplaceAllFromCaret() {
  if (e_.ReadOnly() || s_.FindString.empty()) return 0;
  TEditorStrings& lines = e_.Lines();
  lines.BeginUpdate();
  const ScopeExit endUpdate([&lines] { lines.EndUpdate(); });
  int count = 0;
  if (IsRegexp() && IsMultiLineRegexp(s_.FindString)) {
    const int start = e_.OffsetOf(e_.Row(), e_.CaretByte(), 0);
    const std::string all = lines.Text();
    std::string rest = all.substr(std::min<std::size_t>(static_cast<std::size_t>(start), all.size()));
    count = regexp_.Subst(SubstCommand(s_.FindString, s_.ReplaceString, "kgm", MatchCase()), rest);
    if (count > 0) {
      e_.SetSelStart(start);
      e_.SetSelLength(static_cast<int>(all.size()) - start);
      e_.SetSelText(rest);
    }
  } else {
    const int first = e_.RowToLines(e_.Row());
    std::vector<std::string> text(static_cast<std::size_t>(lines.Count()));
    for (int i = 0; i < lines.Count(); ++i) text[static_cast<std::size_t>(i)] = lines.Get(i);
    std::vector<std::string> tail(text.begin() + first, text.end());
    count = ReplaceLines(tail);
    if (count > 0) {
      std::copy(tail.begin(), tail.end(), text.begin() + first);
      e_.SelectAll();
      e_.SetSelText(JoinCrLf(text, true));
    }
  }
  return count;
}

int TEditorSearch::ReplaceAll() {
  if (s_.TopOfFile) e_.SetRowCol(0, 0);
  return ReplaceAllFromCaret();
}

int TEditorSearch::ReplaceCurrentHit() {
  const int firstRow = e_.LinesToRow(currentLine_);
  const int start = e_.OffsetOf(firstRow, 0, 0) + static_cast<int>(current_.pos);
  const std::string line = e_.Lines().Get(currentLine_) + "\r\n";
  const std::string hitText = line.substr(current_.pos, current_.len);
  const std::string replacement =
      ReplacementForHit(regexp_, hitText, s_.FindString, s_.ReplaceString, s_.FindOptions);
  e_.SetSelStart(start);
  e_.SetSelLength(static_cast<int>(current_.len));
  e_.SetSelText(replacement);
  return 1;
}

int TEditorSearch::ReplaceOneByOne(const std::function<TReplaceAnswer()>& ask) {
  if (e_.ReadOnly()) return 0;
  int count = 0;
  while (FindNext()) {
    switch (ask()) {
      case TReplaceAnswer::Yes: count += ReplaceCurrentHit(); break;
      case TReplaceAnswer::No: break;  // the next search starts after this hit
      case TReplaceAnswer::All:
        e_.CleanSelection();
        return count + ReplaceAllFromCaret();
      case TReplaceAnswer::Cancel: return count;
    }
  }
  return count;
}

int TEditorSearch::ReplaceInSelection() {
  if (e_.ReadOnly() || !e_.Selected() || s_.FindString.empty()) return 0;
  const int start = e_.SelStart();
  std::string text = e_.SelText();
  int count = 0;
  if (IsRegexp() && IsMultiLineRegexp(s_.FindString)) {
    count = regexp_.Subst(SubstCommand(s_.FindString, s_.ReplaceString, "kgm", MatchCase()), text);
  } else {
    bool endsWithBreak = false;
    std::vector<std::string> lines = SplitCrLf(text, endsWithBreak);
    count = ReplaceLines(lines);
    if (count > 0) text = JoinCrLf(lines, endsWithBreak);
  }
  if (count == 0) return 0;
  e_.SetSelText(text);
  e_.SetSelStart(start);
  e_.SetSelLength(static_cast<int>(text.size()));
  return count;
}

std::string NotFoundMessage(std::string_view findString) {
  return "検索文字列 \"" + Cp932ToUtf8(findString) + "\" は見つかりませんでした。";
}

std::string ReplacedMessage(int count) { return std::to_string(count) + " 個置換しました。"; }

}  // namespace qv
