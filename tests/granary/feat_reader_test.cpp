#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "support/otc_host.h"

namespace {

using namespace feat;

char* HostCopy(OTC_CONTEXT* context, const std::string& text) {
  char* copy = static_cast<char*>(otcAllocate(context, text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Opens `text` as the file "in.fea" and reads its first token.
OTC_CONTEXT* StartScan(otctest::Host& host, const std::string& text) {
  host.files["in.fea"] = text;
  OTC_CONTEXT* context = host.Open();
  otcFeatReset(context);
  otcLexInclude(context, HostCopy(context, "in.fea"));
  otcLexNextToken(context);
  return context;
}

void AddToken(OTC_TOKENSET set, int token) {
  set[token / 8] |= uint8_t(1u << (token % 8));
}

TEST(FeatReader, TagsArePackedAndPadded) {
  const struct {
    const char* text;
    uint32_t tag;
  } kCases[] = {{"DFLT", kOtcDefaultTag}, {"dflt", 0x64666C74}, {"ab", 0x61622020},
                {"liga", 0x6C696761},     {"OS/2", 0x4F532F32}, {"", 0x20202020}};
  for (const auto& c : kCases)
    EXPECT_EQ(otcMakeTag(c.text), c.tag) << c.text;
}

// The standard-error text of a syntax error, for one and for several
// expected tokens and at the end of input, then the fatal report.
TEST(FeatReader, SyntaxErrorsPrintTheTokenAndWhatWasExpected) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> expected;
    std::string printed;
  };
  const std::vector<Case> cases = {
      {"one expected token",
       "\n  foo",
       {Semicolon},
       "syntax error at \"foo\" missing \";\" [in.fea 2]\n"},
      {"several, in token order, with their display names",
       "foo",
       {RBrace, K_OS_2, T_TAG, K_feature, Quote, LBracket, Hyphen},
       "syntax error at \"foo\" missing { TAG feature OS/2 \"[\" \"-\" \"'\" \"}\" } [in.fea 1]\n"},
      {"at the end of input", "\n", {T_GNAME}, "syntax error at EOF missing GNAME [in.fea 2]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    otctest::Host host;
    OTC_CONTEXT* context = StartScan(host, c.text);
    OTC_TOKENSET set{};
    for (int token : c.expected)
      AddToken(set, token);
    testing::internal::CaptureStderr();
    int code = 0;
    try {
      otcSyntaxError(context, set);
    } catch (int thrown) {
      code = thrown;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    EXPECT_EQ(code, otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), "aborting because of errors");
    EXPECT_STREQ(otcLastFile(), "in.fea");
    testing::internal::CaptureStderr();
    const int line = otcLastLine();
    const std::string assigned = testing::internal::GetCapturedStderr();
    EXPECT_EQ(assigned, "line_assigned [" + std::to_string(line) + "]\n");
    EXPECT_EQ(line, c.text == "foo" ? 1 : 2);
  }
}

TEST(FeatReader, PositionedMessagesCarryTheFileAndLine) {
  otctest::Host host;
  OTC_CONTEXT* context = StartScan(host, "a\nb\nc");
  otcLexNextToken(context);  // b, on line 2
  reportAtPosition(context, kOtcWarning, "value %d ignored", 7);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back(), "1: value 7 ignored [in.fea 2]");
  EXPECT_STREQ(otcLastFile(), "in.fea");
  EXPECT_EQ(context->error, 0);

  reportAtPosition(context, kOtcError, "bad");
  EXPECT_EQ(host.LastError(), "bad [in.fea 2]");
  EXPECT_NE(context->error, 0);

  int code = 0;
  try {
    reportTokenError(context, nullptr);
  } catch (int thrown) {
    code = thrown;
  }
  EXPECT_EQ(code, otctest::kFatalCode);
  EXPECT_EQ(host.LastError(), "Lexical error (text was \"b\") [in.fea 2]");
}

// The default error routine reports and lets the scan go on past the
// offending character; the installed one ends the compile.
TEST(FeatReader, TheDefaultErrorRoutineDropsTheBadCharacter) {
  otctest::Host host;
  host.files["in.fea"] = "a + b";
  OTC_CONTEXT* context = host.Open();
  otcFeatReset(context);
  context->features->lexer.error = otcLexDefaultError;
  otcLexInclude(context, HostCopy(context, "in.fea"));
  testing::internal::CaptureStderr();
  std::vector<std::string> texts;
  for (otcLexNextToken(context); context->features->lexer.token != Eof; otcLexNextToken(context))
    texts.push_back(context->features->lexer.text);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "invalid token near line 1 (text was '+')\n");
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));

  // A mode past the last is refused and the mode stays.
  testing::internal::CaptureStderr();
  otcLexSetMode(context, 8);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Invalid automaton mode = 8  near line 1 (text was '')\n");
  EXPECT_EQ(context->features->lexer.mode, kModeStart);
}

// A compile abandoned inside an include leaves nothing behind: the next one
// starts from the main file at line 1, and freeing the context returns
// every block.
TEST(FeatReader, ACompileAfterAnAbandonedOneStartsClean) {
  otctest::Host host;
  host.files["one"] = "\n\ninclude(nothere)";
  EXPECT_EQ(host.Compile("\ninclude(one)"), otctest::kFatalCode);
  EXPECT_EQ(host.LastError(), "include file <nothere> not found [one 3]");
  EXPECT_EQ(host.opened, (std::vector<std::string>{"<main>", "one", "nothere"}));

  EXPECT_EQ(host.Compile(";"), 0);
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(host.opened, (std::vector<std::string>{"<main>"}));
  EXPECT_EQ(host.context->features->includes.count, 0);
  EXPECT_EQ(otcCurrentLine(host.context), 1);

  EXPECT_EQ(host.Compile("include(one)"), otctest::kFatalCode);
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

// Whole compiles: the grammar reads anonymous blocks and include files
// through the scanner, and a report after an include carries the line of
// the including file, restored.
TEST(FeatReader, CompilesReadIncludesAndAnonymousBlocks) {
  otctest::Host host;
  const int compiled = host.Compile("anon sbit {\n  a b\n} sbit;\nanonymous xy {\r\nz\r\n}xy;\n;");
  ASSERT_EQ(compiled, 0) << host.LastError();
  EXPECT_EQ(host.anon_blocks, (std::vector<std::pair<std::string, uint32_t>>{
                                  {"  a b\n", 0x73626974}, {"z\r\n", 0x78792020}}));

  // A stray "}" at the top level, reported with where it stands.
  struct Case {
    const char* name;
    const char* main;
    const char* position;
  };
  host.files["ok"] = "; ;\n\n\n";
  host.files["bad"] = "\n}";
  const Case cases[] = {
      {"after an include, on the including file's line", "include(ok)\n\n}", "[main.fea 3]"},
      {"inside an include", ";\ninclude(bad);", "[bad 2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.Compile(c.main), otctest::kFatalCode);
    testing::internal::GetCapturedStderr();
    const std::string error = host.LastError();
    EXPECT_NE(error.find("(text was \"}\") " + std::string(c.position)), std::string::npos)
        << error;
  }
}

// The parentheses and the white space inside them are stripped; the host
// resolves what is left.
TEST(FeatReader, IncludePathsAreStrippedOrRefused) {
  const struct {
    const char* directive;
    const char* path;  // null: refused
  } kCases[] = {{"(f.fea)", "f.fea"}, {"( a b )", "a b"}, {"(\r\n f.fea\t)", "f.fea"},
                {"((x))", "(x)"},     {"(x", nullptr},    {"x)", nullptr},
                {"( \n )", nullptr},  {"", nullptr}};
  otctest::Host host;
  OTC_CONTEXT* context = host.Open();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.directive);
    try {
      char* path = otcLexIncludePath(context, c.directive);
      EXPECT_STREQ(path, c.path);
      otcRelease(context, path);
    } catch (int) {
      EXPECT_EQ(c.path, nullptr);
      EXPECT_EQ(host.LastError(), std::string("bad include file: <") + c.directive + ">");
    }
  }
}

}  // namespace
