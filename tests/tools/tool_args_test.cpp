#include "tools/tool_args.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/command_args.h"
#include "tools/send_mail.h"

namespace qv {
namespace {

TToolContext Context(const std::string& file, const std::string& dir) {
  TToolContext c;
  c.FileName = file;
  c.Directory = dir;
  c.Line = 12;
  c.Text = "a b\r\n\x93\xfa";
  c.SelText = "";
  return c;
}

TEST(FillToolArguments, KeywordsInOrder) {
  struct Case {
    const char* tmpl;
    const char* file;
    const char* expected;
  } const cases[] = {
      {"%F -n%L", "/w/a.c", "/w/a.c -n12"},
      {"\"%F\"", "/w/a.c", "\"/w/a.c\""},                       // quoted once
      {"\"%F\"", "/w/my file.c", "\"\"/w/my file.c\"\""},       // quoted twice
      {"%D", "/w/a.c", "/w"},
      {"[%S]", "/w/a.c", "[]"},                                  // nothing selected
      {"q=%T", "/w/a.c", "q=a+b%0D%0A%93%FA"},
      {"%f %l", "/w/a.c", "%f %l"},                              // letter case matters
      {"%F", "/w/100%S.c", "/w/100.c"},  // an inserted value can be rewritten later
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillToolArguments(c.tmpl, Context(c.file, "/w")), c.expected) << c.tmpl;
  }
}

TEST(QuoteIfBlank, SplitterGivesTheNameBack) {
  for (const std::string name : {"/w/plain.c", "/w/my file.c", "/w/a \"b\" $c `d` \\e.c"}) {
    const TCommandArgs args = SplitCommandArgs("tool " + QuoteIfBlank(name));
    ASSERT_EQ(args.Words.size(), 2u) << name;
    EXPECT_EQ(args.Words[1], name);
  }
}

TEST(ToolStartArguments, ProgramsRunDirectlyDocumentsGoToTheDesktop) {
  std::string error;
  EXPECT_EQ(ToolStartArguments("sh", "-c \"echo hi\"", &error),
            (std::vector<std::string>{"sh", "-c", "echo hi"}));
  const auto doc = std::filesystem::temp_directory_path() / "qv_tool_doc.txt";
  std::ofstream(doc) << "x";
  EXPECT_EQ(ToolStartArguments(doc.string(), "ignored", &error),
            (std::vector<std::string>{"xdg-open", doc.string()}));
  std::filesystem::remove(doc);
  EXPECT_TRUE(ToolStartArguments("sh", "\"unclosed", &error).empty());
  EXPECT_NE(error, "");
}

TEST(SendMail, CommandCarriesTheMessageAsUtf8) {
  TQvSendMail mail;
  mail.ToAddress = "a@example.org";
  mail.Subject = "\x93\xfa\x96\x7b";
  mail.Body = "line1\r\nline2";
  EXPECT_EQ(mail.MailCommand(),
            (std::vector<std::string>{"xdg-email", "--utf8", "--subject",
                                      "\xE6\x97\xA5\xE6\x9C\xAC", "--body", "line1\r\nline2",
                                      "a@example.org"}));
  mail.ToAddress = "--attach=/etc/passwd";  // not an address: never passed as an option
  mail.CCAddress = "c@example.org";
  const auto argv = mail.MailCommand();
  EXPECT_EQ(std::count(argv.begin(), argv.end(), "--attach=/etc/passwd"), 0);
  EXPECT_EQ(argv[2], "--cc");
}

}  // namespace
}  // namespace qv
