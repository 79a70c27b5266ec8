/*
 * Turns a command string into its compiled form. A tr command gets a translation table; any other
 * command gets a regex compiled with option bits taken from the command, its required literal and,
 * for s, the parsed replacement.
 */
#include "compiled_command.h"

#include "required_literal.h"

namespace qv::regexp_detail {
namespace {

OnigOptionType PatternOptions(const ParsedCommand& command) {
  OnigOptionType options = ONIG_OPTION_CAPTURE_GROUP;
  if (HasOption(command, 'i')) options |= ONIG_OPTION_IGNORECASE | ONIG_OPTION_IGNORECASE_IS_ASCII;
  // Oniguruma's option names differ from Perl's: its MULTILINE is Perl's "s", so "m" maps to
  // NEGATE_SINGLELINE.
  if (HasOption(command, 'm')) options |= ONIG_OPTION_NEGATE_SINGLELINE;
  if (HasOption(command, 's')) options |= ONIG_OPTION_MULTILINE;
  if (HasOption(command, 'x')) options |= ONIG_OPTION_EXTEND;
  return options;
}

}  // namespace

CompiledCommand CompileCommand(std::string_view command) {
  ParsedCommand parsed = ParseCommand(command);
  CompiledCommand compiled;
  compiled.kind = parsed.kind;
  if (parsed.kind == CommandKind::kTrans) {
    compiled.translation.emplace(parsed.pattern, parsed.replacement, parsed.options);
    return compiled;
  }
  compiled.global = HasOption(parsed, 'g');
  compiled.regex = CompileRegex(parsed.pattern, PatternOptions(parsed));
  compiled.ignoreCase = HasOption(parsed, 'i');
  compiled.requiredLiteral = RequiredLiteral(parsed.pattern, HasOption(parsed, 'x'));
  if (parsed.kind == CommandKind::kSubst)
    compiled.replacement = ParseReplacement(parsed.replacement, compiled.regex.get());
  return compiled;
}

}  // namespace qv::regexp_detail
