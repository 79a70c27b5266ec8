// The editor control against its reference model (tests/editor/editor_model.h)
// with the operation list taken from the input. The first byte chooses the
// starting text: odd, a generated one (empty to a few hundred kilobytes,
// from the next four bytes as seed); even, the bytes up to the next 0xFF.
// Then each operation: its kind, three numbers (positions are taken modulo
// the text's length, so any number is valid) and, where it types, pastes or
// replaces, a text. Every answer of the editor is compared with the model's
// after every step; a difference ends the run as a crash does.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "editor_model.h"
#include "fuzz_check.h"

namespace {

using qv::model::Op;
using qv::model::OpKind;

std::uint32_t Number(qv::fuzz::Input& in) {
  std::uint32_t n = 0;
  for (int k = 0; k < 3; ++k) n = n << 8 | in.Byte();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::fuzz::Input in(data, size);
  std::string initial;
  if (in.Byte() & 1) {
    std::mt19937 g(Number(in));
    initial = qv::model::RandomText(g);
  } else {
    initial.assign(in.Until('\xff'));
  }
  static const char* const kFinds[] = {"a", "ab", "x", "\\", "\x82\xA0", "b "};
  std::vector<Op> ops;
  while (!in.Empty() && ops.size() < 32) {
    Op op(static_cast<OpKind>(in.Byte() % static_cast<unsigned>(OpKind::kCount)));
    op.A = Number(in);
    op.B = Number(in);
    op.C = Number(in);
    switch (op.Kind) {
      case OpKind::TypeChar:
      case OpKind::TypeOverSel: {
        // A character a key press types: a printable byte, a half-width
        // katakana, a tab or a double-byte character.
        const unsigned c = in.Byte();
        const bool printable = (c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xDF) || c == '\t';
        op.Text = qv::model::IsLead(static_cast<unsigned char>(c)) ? std::string{static_cast<char>(c), '\x9F'}
                  : printable                                      ? std::string(1, static_cast<char>(c))
                                                                   : std::string("a");
        break;
      }
      case OpKind::TypeText:
      case OpKind::Overwrite:
      case OpKind::Paste:
      case OpKind::ReplaceAll:
      case OpKind::ReplaceSel:
      case OpKind::ReplaceEach:
      case OpKind::BoxPaste:
        op.Text.assign(in.Until('\xff').substr(0, 200));
        if (op.Kind != OpKind::Paste) {
          // Typed text and replacements are whole characters (a replacement
          // may also hold line breaks), as the keyboard and the find dialog
          // give them.
          std::string typed;
          for (std::size_t i = 0; i < op.Text.size(); ++i) {
            const auto c = static_cast<unsigned char>(op.Text[i]);
            if (c == '\r' || c == '\n') {
              if (op.Kind != OpKind::Overwrite && op.Kind != OpKind::TypeText) typed += static_cast<char>(c);
              continue;
            }
            const auto trail = i + 1 < op.Text.size() ? static_cast<unsigned char>(op.Text[i + 1]) : 0u;
            if (qv::model::IsLead(c) && trail >= 0x40 && trail <= 0xFC && trail != 0x7F) {
              typed += op.Text.substr(i++, 2);
            } else if ((c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xDF)) {
              typed += static_cast<char>(c);
            }
          }
          op.Text = typed;
          if (op.Kind == OpKind::Overwrite) std::replace(op.Text.begin(), op.Text.end(), '\t', ' ');
          if (op.Text.empty() && (op.Kind == OpKind::Overwrite || op.Kind == OpKind::TypeText)) op.Text = "a";
        }
        if (op.Kind == OpKind::Paste) std::replace(op.Text.begin(), op.Text.end(), '\0', 'n');
        if (op.Kind == OpKind::BoxPaste) op.Text = qv::model::Normalize(op.Text);
        if (op.Kind >= OpKind::ReplaceAll && op.Kind <= OpKind::ReplaceEach) {
          op.Find = kFinds[op.C % std::size(kFinds)];
          op.Text = qv::model::Normalize(op.Text);
          std::replace(op.Text.begin(), op.Text.end(), '\0', 'n');
        }
        break;
      default: break;
    }
    ops.push_back(std::move(op));
  }
  // The checks of every row run after every step on small texts, less often
  // on big ones (as in the model test).
  const int fullEvery = initial.size() > 50000 ? 40 : initial.size() > 4000 ? 8 : 1;
  const qv::model::Failure f = qv::model::RunOps(initial, ops, fullEvery);
  if (f.Step >= 0) {
    std::fprintf(stderr, "step %d: %s\n%s", f.Step, f.What.c_str(), qv::model::Describe(initial, ops).c_str());
    qv::fuzz::Check(false, "the editor agrees with the model");
  }
  return 0;
}
