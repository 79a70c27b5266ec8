/*
 * Checks how tool command lines are built: FillToolArguments replaces percent keywords with values
 * from a TToolContext, QuoteIfBlank must split back to the same word, ToolStartArguments turns a
 * program and its arguments into an argument vector, and TQvSendMail builds an xdg-email command
 * and moves a body too long for one argument into an attached file.
 */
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
  // Keywords are replaced in turn, so the %S that %F brought in from the file name is then
  // replaced by the empty selection, giving 100.c.
  for (const Case& c : cases) {
    EXPECT_EQ(FillToolArguments(c.tmpl, Context(c.file, "/w")), c.expected) << c.tmpl;
  }
}

TEST(QuoteIfBlank, SplitterGivesTheNameBack) {
  for (const std::string name : {"/w/plain.c", "/w/my file.c", "/w/a \"b\" $c `d` \\e.c",
                                 "/w/q\"uote.c", "/w/back\\slash.c", "/w/it's.c", "/w/tab\there.c"}) {
    // The names hold quotes, a backslash, a dollar, a backquote, an apostrophe and a tab; each
    // quoted name must come back as exactly one word.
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
  // A plain data file is opened with xdg-open, and the given arguments are dropped.
  EXPECT_EQ(ToolStartArguments(doc.string(), "ignored", &error),
            (std::vector<std::string>{"xdg-open", doc.string()}));
  std::filesystem::remove(doc);
  // An argument string that cannot be split gives an empty vector and fills error.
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
  // A To value that starts with dashes is left out of the command entirely.
  mail.ToAddress = "--attach=/etc/passwd";  // not an address: never passed as an option
  mail.CCAddress = "c@example.org";
  const auto argv = mail.MailCommand();
  EXPECT_EQ(std::count(argv.begin(), argv.end(), "--attach=/etc/passwd"), 0);
  // --cc comes straight after --utf8, ahead of the subject kept from above.
  EXPECT_EQ(argv[2], "--cc");
}

TEST(SendMail, BodyTooLongForOneArgumentTravelsAsAnAttachment) {
  TQvSendMail mail;
  mail.Body = std::string(TQvSendMail::kMaxBodyArgument / 3, 'a');
  EXPECT_FALSE(mail.BodyTooLong());
  // Kanji grow from two bytes to three in UTF-8: the limit is on what is sent.
  mail.Body.clear();
  // limit/3 + 1 two-byte characters become three bytes each, more than the limit in total.
  for (std::size_t i = 0; i < TQvSendMail::kMaxBodyArgument / 3 + 1; ++i) mail.Body += "\x93\xfa";
  ASSERT_TRUE(mail.BodyTooLong());
  const std::string body = mail.Body;
  const auto path = std::filesystem::temp_directory_path() / "qv_mail_body.txt";
  ASSERT_EQ(mail.MoveBodyToAttachment(path.string(), "see attachment"), "");
  EXPECT_EQ(mail.Body, "see attachment");
  ASSERT_EQ(mail.AttachFiles, std::vector<std::string>{path.string()});
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  // Each two stored bytes became three written ones, so the file holds the body in UTF-8.
  EXPECT_EQ(written.size(), body.size() / 2 * 3);
  EXPECT_EQ(written.substr(0, 3), "\xE6\x97\xA5");
  std::filesystem::remove(path);
  // A folder that cannot take the file: an error and nothing changed.
  mail.Body = body;
  mail.AttachFiles.clear();
  EXPECT_NE(mail.MoveBodyToAttachment("/nonexistent-folder/x.txt", "n"), "");
  EXPECT_EQ(mail.Body, body);
  EXPECT_TRUE(mail.AttachFiles.empty());
}

}  // namespace
}  // namespace qv
