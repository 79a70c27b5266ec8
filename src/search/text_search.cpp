/*
 * Finds text in one CP932 row, either by plain byte search or through TBRegExp commands built from
 * the search text, and replaces it. When case is ignored, plain search lower-cases both sides,
 * keeps only hits that start on a character boundary, and then drops those that fail IsWholeWord.
 * A row's hits are gathered once, and FirstHitFrom and LastHitBefore pick the caret's hit from
 * that list.
 */
#include "search/text_search.h"

#include "search/word_class.h"
#include "textio/cp932.h"

namespace qv {
namespace {

// Occurrences of `what` in `text` that start on a character boundary.
// `boundary` walks forward with the search so the whole scan stays linear.
std::vector<TextHit> BoundaryOccurrences(std::string_view text, std::string_view what) {
  std::vector<TextHit> hits;
  if (what.empty()) return hits;
  std::size_t boundary = 0;
  std::size_t from = 0;
  // The boundary catch-up below skips a hit that starts on a trail byte: searching for "A" in a
  // double-byte character whose trail byte is 0x41, find returns offset 1, boundary jumps to 2,
  // and the search resumes there.
  while ((from = text.find(what, from)) != std::string_view::npos) {
    while (boundary < from) boundary += CharLengthAt(text, boundary);
    if (boundary != from) {
      from = boundary;  // started on a trail byte: go on after that character
      continue;
    }
    hits.push_back({from, what.size()});
    // Skipping the whole hit keeps hits from overlapping, so "aa" in "aaa" is found at 0 only.
    from += what.size();
  }
  return hits;
}

std::vector<TextHit> FindPlain(std::string_view text, std::string_view what, unsigned options) {
  const bool matchCase = options & qvfoMatchCase;
  // AsciiLower changes no lengths, so offsets in the lowered copy are also offsets in `text`.
  std::vector<TextHit> hits = matchCase ? BoundaryOccurrences(text, what)
                                        : BoundaryOccurrences(AsciiLower(text), AsciiLower(what));
  if (options & qvfoWholeWord)
    std::erase_if(hits, [&](const TextHit& h) { return !IsWholeWord(text, h.pos, h.len); });
  return hits;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // Stepping past the inserted text keeps it from being searched again; otherwise, replacing "\n"
  // with "\r\n" would keep finding its own output forever.
  for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size())
    text.replace(p, from.size(), to);
}

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0, n = 0; i < out.size(); i += n) {
    n = CharLengthAt(out, i);
    if (n == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
  }
  return out;
}

std::string MatchCommand(std::string_view pattern, bool matchCase) {
  return "m/" + EscapeSlashes(pattern) + (matchCase ? "/k" : "/ki");
}

std::string SubstCommand(std::string_view pattern, std::string_view replacement,
                         std::string_view options, bool matchCase) {
  std::string command = "s/" + EscapeSlashes(pattern) + "/" + EscapeSlashes(replacement) + "/";
  command += options;
  if (!matchCase) command += 'i';
  return command;
}

std::string PrepareRegexpText(std::string_view text) {
  std::string out(text);
  ReplaceAll(out, "\\n", "\\r\\n");
  // The first pass turns an existing "\r\n" into "\r\r\n", and this pass restores it, so "a\r\nb"
  // comes out unchanged.
  ReplaceAll(out, "\\r\\r\\n", "\\r\\n");
  return out;
}

bool IsMultiLineRegexp(std::string_view searchText) {
  return searchText.find("\\r\\n") != std::string_view::npos &&
         searchText.find('$') == std::string_view::npos;
}

std::vector<TextHit> PlainHits(std::string_view line, std::string_view what, unsigned options) {
  std::string text(line);
  // With CR LF appended, a search text that holds a line break can hit at the row's end, and such
  // a hit may reach past line.size().
  text += "\r\n";
  return FindPlain(text, what, options);
}

std::vector<TextHit> RegexpHits(TBRegExp& regexp, std::string_view line,
                                std::string_view searchText, unsigned options, bool lastLine) {
  std::string text(line);
  if (!lastLine && IsMultiLineRegexp(searchText)) text += "\r\n";
  const std::string command = MatchCommand(searchText, options & qvfoMatchCase);
  std::vector<TextHit> hits;
  std::size_t from = 0;
  while (from < text.size() && regexp.MatchAt(command, text, from) > 0) {
    TextHit hit{static_cast<std::size_t>(regexp.MatchPos() - 1),
                static_cast<std::size_t>(regexp.MatchLen())};
    // A zero-length hit would leave `from` where it is and loop forever, so the list ends there.
    if (hit.len == 0) break;
    hits.push_back(hit);
    from = hit.pos + hit.len;
  }
  return hits;
}

std::vector<TextHit> RowMatchList(TBRegExp& regexp, std::string_view line,
                                  std::string_view searchText, unsigned options, bool lastLine) {
  if (options & qvfoRegexp) return RegexpHits(regexp, line, searchText, options, lastLine);
  return PlainHits(line, searchText, options);
}

std::optional<TextHit> FirstHitFrom(const std::vector<TextHit>& hits, std::size_t from) {
  for (const TextHit& hit : hits)
    if (hit.pos >= from) return hit;
  return std::nullopt;
}

std::optional<TextHit> LastHitBefore(const std::vector<TextHit>& hits, std::size_t before) {
  // Relies on the list being in ascending position order, as both hit finders produce it.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it)
    if (it->pos < before) return *it;
  return std::nullopt;
}

int ReplacePlainInLine(std::string& line, std::string_view what, std::string_view replacement,
                       unsigned options) {
  // Hits are ascending and non-overlapping, so each copy below takes the text between the previous
  // hit and this one; the line is searched without the CR LF that PlainHits appends.
  std::vector<TextHit> hits = FindPlain(line, what, options);
  if (hits.empty()) return 0;
  std::string out;
  std::size_t copied = 0;
  for (const TextHit& hit : hits) {
    out.append(line, copied, hit.pos - copied);
    out.append(replacement);
    copied = hit.pos + hit.len;
  }
  out.append(line, copied);
  line = std::move(out);
  return static_cast<int>(hits.size());
}

int ReplaceInLine(TBRegExp& regexp, std::string& line, std::string_view searchText,
                  std::string_view replacement, unsigned options) {
  if (!(options & qvfoRegexp)) return ReplacePlainInLine(line, searchText, replacement, options);
  return regexp.Subst(SubstCommand(searchText, replacement, "kgs", options & qvfoMatchCase), line);
}

std::string ReplacementForHit(TBRegExp& regexp, std::string_view hitText,
                              std::string_view searchText, std::string_view replacement,
                              unsigned options) {
  if (!(options & qvfoRegexp)) return std::string(replacement);
  std::string text(hitText);
  // Without "g", only the first match in the hit's text is replaced, and hit text that the command
  // does not match stays as it is.
  regexp.Subst(SubstCommand(searchText, replacement, "k", options & qvfoMatchCase), text);
  return text;
}

}  // namespace qv
