#include "editor/find_replace.h"

#include <algorithm>

#include "editor/editor.h"
#include "editor/editor_strings.h"
#include "textio/scope_guard.h"
#include "textio/unicode.h"

namespace qv {
namespace {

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

// In an unwrapped row the caret stops at the column limit: a hit that ends
// past it cannot be shown or selected, and neither can any later hit of
// the line.
bool TEditorSearch::Reachable(int line, const TextHit& hit) const {
  if (e_.WordWrap()) return true;
  const int row = e_.LinesToRow(line);
  return e_.ColumnMap(row).ColOfByte(static_cast<int>(hit.pos + hit.len)) <= kMaxCol;
}

bool TEditorSearch::FindFrom(int firstLine, std::size_t from) {
  const int count = e_.Lines().Count();
  for (int line = firstLine; line < count; ++line) {
    const std::optional<TextHit> hit = FirstHitFrom(LineMatches(line), line == firstLine ? from : 0);
    if (!hit || !Reachable(line, *hit)) continue;
    ShowHit(line, *hit, false);
    return true;
  }
  return false;
}

bool TEditorSearch::FindNext() {
  if (s_.FindString.empty()) return false;
  const int caretLine = e_.RowToLines(e_.Row());
  const int firstRow = e_.LinesToRow(caretLine);
  std::size_t from = static_cast<std::size_t>(e_.OffsetOf(e_.Row(), e_.CaretByte(), firstRow));
  if (e_.HitStyle() == hsCaret) from += static_cast<std::size_t>(e_.HitSelLength());
  return FindFrom(caretLine, from);
}

bool TEditorSearch::FindPrev() {
  if (s_.FindString.empty()) return false;
  const int caretLine = e_.RowToLines(e_.Row());
  const int firstRow = e_.LinesToRow(caretLine);
  const std::size_t before = static_cast<std::size_t>(e_.OffsetOf(e_.Row(), e_.CaretByte(), firstRow));
  for (int line = caretLine; line >= 0; --line) {
    std::vector<TextHit> hits = LineMatches(line);
    while (!hits.empty() && !Reachable(line, hits.back())) hits.pop_back();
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

// Replaces one logical line (rows first..last, text `old`) by `now` where
// they differ: the bytes between their common head and tail are spliced in
// place, so the undo step keeps only those. A replacement that brings line
// breaks, or that would empty the text's last line, replaces the line's rows
// instead; the text's last line then gets a line break after it when
// `breakAfterLast` is set (replace-all ends every line with one). Returns
// the rows added (negative: removed).
int TEditorSearch::ChangeLine(int first, int last, std::string_view old, const std::string& now,
                              bool breakAfterLast) {
  TEditorScreenStrings& store = e_.List();
  const int rowsBefore = store.RowCount();
  const std::size_t most = std::min(old.size(), now.size());
  std::size_t head = 0;
  while (head < most && old[head] == now[head]) ++head;
  std::size_t tail = 0;
  while (tail < most - head && old[old.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
  const int removed = static_cast<int>(old.size() - head - tail);
  const std::string_view inserted = std::string_view(now).substr(head, now.size() - head - tail);
  int row = first;
  std::size_t byte = head;
  while (row < last && byte > store.RowText(row).size()) {
    byte -= store.RowText(row).size();
    ++row;
  }
  if (!store.ReplaceInLine(row, static_cast<int>(byte), removed, inserted)) {
    const bool lineBreak = breakAfterLast || store.RowAttributeAt(last) == raCrlf;
    store.ReplaceRows(first, last - first + 1, lineBreak ? now + "\r\n" : now);
  }
  return store.RowCount() - rowsBefore;
}

// Replaces every hit in the lines from the one that starts at row from.Row
// (from byte from.Byte of it on) to the one that starts at row to.Row (up to
// byte to.Byte of it; row -1: the last line, byte -1: the line's end), each
// part of a line on its own as replace-all treats a line, changing in place
// only the lines that change. delta: the bytes the text grew by.
int TEditorSearch::ReplaceInPlace(TLinePlace from, TLinePlace to, bool breakAfterLast, long long& delta) {
  TEditorScreenStrings& store = e_.List();
  // Plain text with letter case: a line without the text is passed over
  // without a copy.
  const bool quickSkip =
      !IsRegexp() && MatchCase() && s_.FindString.find_first_of("\r\n") == std::string::npos;
  std::string joined, part;
  int count = 0;
  for (int first = from.Row; first >= 0 && first < store.RowCount();) {
    const int last = store.LineLastRow(first);
    std::string_view text = store.RowText(first);
    if (last > first) {
      joined.clear();
      for (int r = first; r <= last; ++r) joined += store.RowText(r);
      text = joined;
    }
    const bool lastLine = to.Row >= 0 && first >= to.Row;
    const std::size_t a = first == from.Row ? std::min<std::size_t>(from.Byte, text.size()) : 0;
    const std::size_t b = lastLine && to.Byte >= 0 ? std::clamp<std::size_t>(to.Byte, a, text.size()) : text.size();
    int added = 0;
    if (!quickSkip || text.substr(a, b - a).find(s_.FindString) != std::string_view::npos) {
      part.assign(text.substr(a, b - a));
      const int n = ReplaceInLine(regexp_, part, s_.FindString, s_.ReplaceString, s_.FindOptions);
      count += n;
      if (n > 0 && part != text.substr(a, b - a)) {
        std::string line(text.substr(0, a));
        line += part;
        line += text.substr(b);
        delta += static_cast<long long>(line.size()) - static_cast<long long>(text.size());
        added = ChangeLine(first, last, text, line, breakAfterLast);
      }
    }
    if (lastLine) break;
    first = last + 1 + added;
    // The rows a change added or removed move the last line's first row.
    if (to.Row >= 0) to.Row += added;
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
    return count;
  }
  // Line by line from the caret's line (all of it) to the end, changing in
  // place only the lines that change, as one undo step.
  TEditorScreenStrings& store = e_.List();
  {
    store.BeginUndoGroup();
    const ScopeExit endGroup([&store] { store.EndUndoGroup(); });
    long long delta = 0;
    count = ReplaceInPlace({store.LineFirstRow(e_.Row()), 0}, {-1, -1}, true, delta);
    // The joined lines of replace-all end with a line break.
    const int rows = store.RowCount();
    if (count > 0 && rows > 0 && store.RowAttributeAt(rows - 1) == raEof) {
      const int first = store.LineFirstRow(rows - 1);
      store.ReplaceRows(first, rows - first, store.ExtractRows(first, -1).Text + "\r\n");
    }
  }
  if (count > 0) {
    e_.CleanSelection();
    e_.SetRowCol(e_.ListCount(), 0);
  }
  return count;
}

int TEditorSearch::ReplaceAll() {
  if (s_.TopOfFile) e_.SetRowCol(0, 0);
  return ReplaceAllFromCaret();
}

std::size_t TEditorSearch::ReplaceCurrentHit() {
  const int firstRow = e_.LinesToRow(currentLine_);
  const int start = e_.OffsetOf(firstRow, 0, 0) + static_cast<int>(current_.pos);
  const std::string line = e_.Lines().Get(currentLine_) + "\r\n";
  const std::string hitText = line.substr(current_.pos, current_.len);
  const std::string replacement =
      ReplacementForHit(regexp_, hitText, s_.FindString, s_.ReplaceString, s_.FindOptions);
  e_.SetSelStart(start);
  e_.SetSelLength(static_cast<int>(current_.len));
  e_.SetSelText(replacement);
  return replacement.size();
}

// Each search starts where the last hit or its replacement ended, counted in
// bytes, not from the caret: after a replacement past the column limit the
// caret stands short of it, inside the new text.
int TEditorSearch::ReplaceOneByOne(const std::function<TReplaceAnswer()>& ask) {
  if (e_.ReadOnly() || s_.FindString.empty()) return 0;
  int count = 0;
  int line = e_.RowToLines(e_.Row());
  std::size_t from = static_cast<std::size_t>(e_.OffsetOf(e_.Row(), e_.CaretByte(), e_.LinesToRow(line)));
  while (FindFrom(line, from)) {
    const TextHit hit = current_;
    line = currentLine_;
    // An empty hit is stepped over, so that the search goes on.
    const std::size_t step = hit.len == 0 ? 1 : 0;
    switch (ask()) {
      case TReplaceAnswer::Yes: {
        const long long end = e_.OffsetOf(e_.LinesToRow(line), 0, 0) + static_cast<long long>(hit.pos) +
                              static_cast<long long>(ReplaceCurrentHit());
        ++count;
        // The replacement may hold line breaks: find its end's line again.
        const TLinePlace place = PlaceOfOffset(end);
        line = e_.RowToLines(place.Row);
        from = static_cast<std::size_t>(place.Byte) + step;
        break;
      }
      case TReplaceAnswer::No: from = hit.pos + hit.len + step; break;
      case TReplaceAnswer::All:
        e_.CleanSelection();
        return count + ReplaceAllFromCaret();
      case TReplaceAnswer::Cancel: return count;
    }
  }
  return count;
}

// The line that byte offset `offset` of the text lies in (its first row) and
// the byte in it; an offset inside a line break gives the line's end, one
// past the text the row count.
// The row holding the offset is found through the row store's offset sums,
// so that a selection far down a big file costs no walk from the top.
TEditorSearch::TLinePlace TEditorSearch::PlaceOfOffset(long long offset) const {
  const TEditorScreenStrings& store = e_.List();
  const int rows = store.RowCount();
  int r = store.RowEndingAfter(offset);
  if (r >= rows) {
    // Only the end of a last row without a line break is still in the text.
    if (rows == 0 || store.RowAttributeAt(rows - 1) == raCrlf || offset != store.OffsetOfRow(rows)) return {rows, 0};
    r = rows - 1;
  }
  const int first = store.LineFirstRow(r);
  const long long start = store.OffsetOfRow(r);
  const long long len = static_cast<long long>(store.RowText(r).size());
  // Rows before r in its line are wrapped: no line break between them.
  const long long inLine = start - store.OffsetOfRow(first);
  return {first, static_cast<int>(inLine + std::min(offset - start, len))};
}

int TEditorSearch::ReplaceInSelection() {
  if (e_.ReadOnly() || !e_.Selected() || s_.FindString.empty()) return 0;
  const int start = e_.SelStart();
  if (e_.SelMode() == 0 && !(IsRegexp() && IsMultiLineRegexp(s_.FindString))) {
    // Line by line in place, as one undo step; the new text is selected.
    const int length = e_.SelLength();
    const TLinePlace from = PlaceOfOffset(start);
    TLinePlace to = PlaceOfOffset(static_cast<long long>(start) + length);
    TEditorScreenStrings& store = e_.List();
    if (to.Row >= store.RowCount()) {
      to = {store.LineFirstRow(store.RowCount() - 1), -1};
    } else if (to.Byte == 0 && to.Row > from.Row) {
      // The selection ends with a line break: the line after it is not in it.
      to = {store.LineFirstRow(to.Row - 1), -1};
    }
    int count = 0;
    long long delta = 0;
    {
      TEditorStrings& lines = e_.Lines();
      lines.BeginUpdate();
      const ScopeExit endUpdate([&lines] { lines.EndUpdate(); });
      store.BeginUndoGroup();
      const ScopeExit endGroup([&store] { store.EndUndoGroup(); });
      count = ReplaceInPlace(from, to, false, delta);
    }
    if (count == 0) return 0;
    e_.CleanSelection();
    e_.SetSelStart(start);
    e_.SetSelLength(static_cast<int>(length + delta));
    return count;
  }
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
