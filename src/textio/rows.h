// The row interfaces through which the reader fills a document and the writer
// reads one back. The row store of the editor implements both; VectorRows is
// a plain implementation for grep, scratch lists and tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What follows a row: a line break, a continuation on the next row (word
// wrap), or nothing (the last row of a text that does not end with a break).
// The values match the row store's own attributes.
enum RowEnd : std::uint8_t { reCrlf = 0, reWrapped = 1, reEof = 2 };

class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void Clear() = 0;
  // Expected size of what follows (either may be 0 when unknown).
  virtual void Reserve(std::size_t rows, std::size_t bytes) { (void)rows, (void)bytes; }
  // `text` never holds CR, LF or NUL.
  virtual void AppendRow(std::string_view text, RowEnd end) = 0;
};

class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual std::size_t RowCount() const = 0;
  virtual std::string_view RowText(std::size_t row) const = 0;
  virtual RowEnd RowAttribute(std::size_t row) const = 0;
};

class VectorRows : public RowSink, public RowSource {
 public:
  struct Row {
    std::string text;
    RowEnd end = reCrlf;
    bool operator==(const Row&) const = default;
    // Readable test failure output.
    friend void PrintTo(const Row& row, std::ostream* os);
  };

  void Clear() override { rows.clear(); }
  void Reserve(std::size_t count, std::size_t) override { rows.reserve(count); }
  void AppendRow(std::string_view text, RowEnd end) override {
    rows.push_back({std::string(text), end});
  }
  std::size_t RowCount() const override { return rows.size(); }
  std::string_view RowText(std::size_t row) const override { return rows[row].text; }
  RowEnd RowAttribute(std::size_t row) const override { return rows[row].end; }

  // The rows joined as the writer joins them (CR LF after each line break).
  std::string Joined() const;

  std::vector<Row> rows;
};

// Appends `text` split at CR LF, lone CR and lone LF, as the reader does.
void AppendTextAsRows(RowSink& sink, std::string_view text);

}  // namespace qv
