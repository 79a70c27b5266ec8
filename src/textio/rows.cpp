/*
 * Helpers around VectorRows: joining rows back into text, printing a row for test failures, and
 * splitting a whole text into rows in one call.
 */
#include "rows.h"

#include <ostream>

#include "row_splitter.h"

namespace qv {

std::string VectorRows::Joined() const {
  std::string out;
  for (const Row& row : rows) {
    out.append(row.text);
    // reWrapped and reEof rows get no break, so a wrapped row joins the next directly.
    if (row.end == reCrlf) out.append("\r\n");
  }
  return out;
}

void PrintTo(const VectorRows::Row& row, std::ostream* os) {
  *os << '"';
  for (const char ch : row.text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F) {
      *os << ch;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      *os << "\\x" << kHex[c >> 4] << kHex[c & 15];
    }
  }
  *os << "\" end=" << static_cast<int>(row.end);
}

void AppendTextAsRows(RowSink& sink, std::string_view text) {
  detail::RowSplitter split(sink, detail::RowSplitter::Nul::kEndsText, false);
  split.Feed(text);
  split.Finish();
}

}  // namespace qv
