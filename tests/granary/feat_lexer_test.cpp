/*
 * Runs small feature-file texts through the scanner, held in memory by a test host, and compares
 * what comes out with literal expectations. The sequence is the same throughout: put the text in
 * host.files, open a context, reset its feature state, include the file, then read the first token
 * before looking at lexer.token. Scan repeats the reading up to Eof and has Render turn each token
 * into one word, so a whole scan can be compared as a single string. Fatal reports arrive as a
 * thrown int, which has to be caught for the partial results to be examined. The later tests drive
 * the same sequence by hand to check token numbers, the attribute stack and resynchronisation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "support/otc_host.h"

namespace {

using namespace feat;

// Files every scanner case may include: a two-line file, a chain of four
// nested files (five open with the including one) and a chain of five.
void AddIncludeFiles(otctest::Host& host) {
  host.files["one"] = "x\ny\n";
  host.files["tag"] = "liga";
  // The closing line ends the file without a line break, and the CR LF pairs must reach the
  // collected text unchanged, as "x\r\n".
  host.files["anon"] = "anon sbit {\r\nx\r\n}sbit;";
  // Each file includes the next one before its own name, so the names come out innermost first: d4
  // d3 d2 d1. With t.fea as the including file, five are open while d4 is read.
  host.files["d1"] = "include(d2) d1";
  host.files["d2"] = "include(d3) d2";
  host.files["d3"] = "include(d4) d3";
  host.files["d4"] = "d4";
  // Here t.fea and e1 to e4 already make five open files, so the directive in e4 is the one
  // refused and the report names e5.
  host.files["e1"] = "include(e2)";
  host.files["e2"] = "include(e3)";
  host.files["e3"] = "include(e4)";
  host.files["e4"] = "include(e5)";
  host.files["e5"] = "e5";
}

// Copies a file name into memory from the context's own allocator. The callers here pass the
// result to otcLexInclude and do not release it themselves.
char* HostCopy(OTC_CONTEXT* context, const std::string& text) {
  char* copy = static_cast<char*>(otcAllocate(context, text.size() + 1));
  // The extra byte takes the terminator that c_str() supplies, so "t.fea" copies six bytes.
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The message of a fatal report without its "(text was ...)" and position.
std::string Reason(const std::string& error) {
  const size_t cut = error.find(" (text was");
  // A report without the marker is returned whole. That is why expected errors such as "Unexpected
  // end of file [t.fea 1]" still carry their position while "invalid token" does not.
  return cut == std::string::npos ? error : error.substr(0, cut);
}

// Unpacks a tag from its high byte down, so 0x6C696761 gives 'liga'. The quotes keep padding
// visible: a two-letter tag shows as 'ab  '.
std::string TagText(uint32_t tag) {
  std::string s;
  // The shift must be signed: after 24, 16, 8 and 0 it becomes -8, which ends the loop.
  for (int shift = 24; shift >= 0; shift -= 8)
    s += char((tag >> shift) & 0xFF);
  return "'" + s + "'";
}

// One token as the parser would take it: its name and the value its
// attribute carries, or "!" and the reason the value was refused.
std::string Render(OTC_CONTEXT* context) {
  const OTC_LEXER& lexer = context->features->lexer;
  const std::string name = kTokenNames[lexer.token];
  // Keywords show the token's name, not the scanned text, so the aliases "sub" and "substitute"
  // both print as "substitute". Searching backwards from position 0 matches a prefix only.
  if (name.rfind("K_", 0) == 0) return name.substr(2);
  // Tokens with neither prefix, such as punctuation, carry no attribute here and show as their own
  // text.
  if (name.rfind("T_", 0) != 0) return lexer.text;
  std::string out = name.substr(2);
  OTC_ATTR attribute{};
  // A refused value is caught here and not in Scan, so one bad name does not end the scan and a
  // row can expect several refusals one after another.
  try {
    otcMakeAttribute(context, &attribute, lexer.token, lexer.text);
  } catch (int) {
    return out + "!" + Reason(otctest::Host::Of(context->cb.user).LastError());
  }
  // The token decides which attribute field is read. A FONTREV falls to the default, so 1.5 is
  // compared as text and not as a number.
  switch (lexer.token) {
    case T_NUM:
    case T_NUMEXT:
    case T_CID:
      return out + ":" + std::to_string(attribute.number);
    case T_TAG:
      return out + ":" + TagText(attribute.tag);
    default:
      return out + ":" + attribute.text;
  }
}

// What one scan left behind. After a fatal report the tokens read before it are kept, so a row can
// check both how far the scan got and why it stopped.
struct ScanResult {
  std::string tokens;
  std::string error;   // the fatal report that ended the scan, without its position
  // Stays 0 when a fatal report ends the scan, since it is set only once Eof is reached.
  int line = 0;        // the line at the end of input
  std::string anon;    // the text collected for an anonymous block
  // The STRING token itself renders as just its quote, so the contents can be checked only through
  // this field.
  std::string string;  // the characters collected for strings
};

// Scans the text as t.fea, replacing the file of the case before. The host must have its text and
// piece size before the context is opened and the first read happens.
ScanResult Scan(otctest::Host& host, const std::string& text, size_t piece) {
  host.files["t.fea"] = text;
  host.piece = piece;
  // The host is shared between cases, so old reports are dropped to keep them from being taken for
  // this scan's.
  host.errors.clear();
  OTC_CONTEXT* context = host.Open();
  otcFeatReset(context);
  ScanResult result;
  try {
    otcLexInclude(context, HostCopy(context, "t.fea"));
    for (otcLexNextToken(context); context->features->lexer.token != Eof;
         otcLexNextToken(context)) {
      if (!result.tokens.empty()) result.tokens += " ";
      result.tokens += Render(context);
    }
    result.line = context->features->lexer.line;
  } catch (int code) {
    // Any other code fails the test, but the scan's results are still gathered and compared.
    EXPECT_EQ(code, otctest::kFatalCode);
    result.error = Reason(host.LastError());
  }
  const OTC_FEATSTATE* state = context->features;
  // Read after either outcome, so text collected before a fatal report is seen too: an unclosed
  // "abc gives "abc". The length comes from the count, not from a terminator.
  result.anon.assign(otcArrayItems<char>(&state->anon), size_t(state->anon.count));
  result.string.assign(otcArrayItems<char>(&state->string), size_t(state->string.count));
  return result;
}

// Rows are filled by position, so one that checks a later field must spell out those before it.
// Left-out texts are not skipped: an empty error, anon or string means that none may have
// appeared.
struct ScanCase {
  const char* name;
  std::string text;
  std::string tokens;
  std::string error = "";
  int line = 0;  // 0: not checked
  std::string anon = "";
  std::string string = "";
};

TEST(FeatLexer, EdgeCasesOfTokensModesIncludesAndAnonymousBlocks) {
  // The longest accepted name. A leading backslash or @ counts, so putting one before these 31
  // characters makes 32 and is refused.
  const std::string a31(31, 'a');
  const std::string a32(32, 'a');
  // Some expected values need working out. Octal 017 is 15, and 037777777777 is 4294967295, which
  // is held at 2147483647. The line is 1 plus the breaks counted in t.fea: "a\n\rb" has two and
  // ends on 3. Tag mode covers one tag only, so "feature abcde" gives the tag 'abcd' and then the
  // ordinary name e.
  const std::vector<ScanCase> cases = {
      {"keyword aliases share a token; longer words are names",
       "substitute sub position pos enumerate enum subst includes features",
       "substitute substitute position position enumerate enumerate GNAME:subst GNAME:includes "
       "GNAME:features"},
      {"numbers, revisions, CIDs and escaped names",
       "1.5 0.5 017 0xff 007 -12 0 \\12 \\sub .notdef",
       "FONTREV:1.5 FONTREV:0.5 NUMEXT:15 NUMEXT:255 NUMEXT:7 NUM:-12 NUM:0 CID:12 GNAME:sub "
       "GNAME:.notdef"},
      {"-0 is a hyphen and a zero; a hyphen ends a name", "-0 a-b", "- NUM:0 GNAME:a - GNAME:b"},
      {"names that start like numbers are names, refused by their first character",
       "1.5a 08 0X1F 1a",
       "GNAME!invalid first character in name GNAME!invalid first character in name "
       "GNAME!invalid first character in name GNAME!invalid first character in name"},
      {"CIDs past 16 bits are refused", "\\65535 \\70000", "CID:65535 CID!not in range 0 .. 65535"},
      {"numbers past 32 bits saturate instead of wrapping",
       "99999999999 -99999999999 0xFFFFFFFFF 037777777777",
       "NUM:2147483647 NUM:-2147483648 NUMEXT:2147483647 NUMEXT:2147483647"},
      {"31 characters are a name, 32 too long, counted with the backslash or @",
       a31 + " " + a32 + " \\" + a31 + " @" + a31,
       "GNAME:" + a31 +
           " GNAME!token too long; max length is 31 GNAME!token too long; max "
           "length is 31 GCLASS!token too long; max length is 31"},
      {"a token past the buffer's room is one token all the same",
       std::string(2500, 'n') + " b #" + std::string(3000, 'c') + "\nd",
       "GNAME!token too long; max length is 31 GNAME:b GNAME:d", "", 2},
      {"the punctuation tokens", "[ ] ' , < > = ; { } @cls", "[ ] ' , < > = ; { } GCLASS:@cls"},
      {"OS/2 is a keyword; OS alone a name", "OS/2 OS", "OS_2 GNAME:OS"},
      {"OS/ not followed by 2 is no token", "OS/x", "", "invalid token"},
      {"a plus sign is no token", "a + b", "GNAME:a", "invalid token"},
      {"@ alone is no token", "@ a", "", "invalid token"},
      {"a backslash alone is no token", "\\ a", "", "invalid token"},
      {"DFLT is four spaces, dflt stays, short tags are padded",
       "feature DFLT; script dflt; language ab ;",
       "feature TAG:'    ' ; script TAG:'dflt' ; language TAG:'ab  ' ;"},
      {"a tag ends at four characters", "feature liga{ feature abcde",
       "feature TAG:'liga' { feature TAG:'abcd' GNAME:e"},
      {"a semicolon right after the keyword is dropped", "feature ;liga", "feature GNAME:liga"},
      {"a number sign in tag mode is a tag character", "feature #x\n", "feature TAG:'#x  '", "", 2},
      {"the tag mode ends at the end of input", "languagesystem", "languagesystem", "", 1},
      {"incl is a tag", "feature incl ", "feature TAG:'incl'"},
      {"inclu cannot be a tag once it has run past four characters", "feature inclu ", "feature",
       "invalid token"},
      {"includ likewise", "feature includ ", "feature", "invalid token"},
      {"included is include then a d the include mode refuses", "feature included", "feature",
       "invalid token"},
      {"an include in tag mode reads its file in tag mode", "feature include(tag) ;",
       "feature TAG:'liga' ;"},
      {"a label is a name", "lookup foo_bar {", "lookup LABEL:foo_bar {"},
      {"a label is refused by its first character", "lookup 1abc",
       "lookup LABEL!invalid first character in name"},
      {"a comment runs to the line end", "a # comment ; b\nb", "GNAME:a GNAME:b", "", 2},
      {"CR LF counts one line", "a\r\nb", "GNAME:a GNAME:b", "", 2},
      {"LF CR counts two lines", "a\n\rb", "GNAME:a GNAME:b", "", 3},
      {"a lone CR counts one line", "a\rb\r", "GNAME:a GNAME:b", "", 3},
      {"a string spread over two lines loses its line break", "\"ab\r\ncd\" ;", "STRING:\" ;", "",
       2, "", "abcd"},
      {"a tab inside a string is no token", "\"a\tb\"", "STRING:\"", "invalid token", 0, "", "a"},
      {"end of input inside a string", "\"abc", "STRING:\"", "Unexpected end of file [t.fea 1]", 0,
       "", "abc"},
      {"an anonymous block ends at its closing line, comment and blanks allowed",
       "anonymous sbit { # rest of the first line\n  line 1\n\n  }  sbit  ;  # done\nx",
       "anon TAG:'sbit' GNAME:x", "", 5, "  line 1\n\n"},
      {"a closing line with text after the semicolon is text", "anon sbit {\n} sbit; x\n} sbit;\n",
       "anon TAG:'sbit'", "", 4, "} sbit; x\n"},
      {"a closing line with another tag is text", "anon sbit {\n} liga;\r\n} sbit;\n",
       "anon TAG:'sbit'", "", 4, "} liga;\r\n"},
      {"a short tag closes without its padding", "anon ab {\nx\n}ab;\n", "anon TAG:'ab  '", "", 4,
       "x\n"},
      {"end of input inside an anonymous block", "anon sbit {\nabc", "anon TAG:'sbit'",
       "Unexpected end of file [t.fea 2]", 0, "abc"},
      {"a closing line may end the file without a line break", "anon sbit {\nx\n} sbit; # done",
       "anon TAG:'sbit'", "", 3, "x\n"},
      {"so may the closing line of a block in an include file", "include(anon) y",
       "anon TAG:'sbit' GNAME:y", "", 1, "x\r\n"},
      {"end of input after a line of text", "anon sbit {\nx\n}", "anon TAG:'sbit'",
       "Unexpected end of file [t.fea 3]", 0, "x\n}"},
      {"end of input before the block opens", "anon sbit ", "anon TAG:'sbit'",
       "Unexpected end of file [t.fea 1]"},
      {"the first line of a block holds nothing but a comment", "anon sbit { junk\n}sbit;\n",
       "anon TAG:'sbit'", "invalid token"},
      {"an include resumes the including file at its offset and line", "a\ninclude(one) b\nc",
       "GNAME:a GNAME:x GNAME:y GNAME:b GNAME:c", "", 3},
      {"the character right after the directive is read", "include(one)b",
       "GNAME:x GNAME:y GNAME:b"},
      {"an include spread over two lines does not advance the line count", "include(\none\n) b\nc",
       "GNAME:x GNAME:y GNAME:b GNAME:c", "", 2},
      {"the include keyword is invisible, blanks and lines allowed before the name",
       "include\n  ( one ) z", "GNAME:x GNAME:y GNAME:z", "", 2},
      {"a missing include names the including file and line", "a\n include(nothere)", "GNAME:a",
       "include file <nothere> not found [t.fea 2]"},
      {"an empty include name", "include( )", "", "bad include file: <( )>"},
      {"an include name needs a character", "include()", "", "invalid token"},
      {"five open files are accepted", "include(d1) m",
       "GNAME:d4 GNAME:d3 GNAME:d2 GNAME:d1 GNAME:m", "", 1},
      {"a sixth is fatal", "include(e1)", "",
       "Can't include [e5]; maximum include levels <5> reached"},
  };
  // The result must not depend on how the input is cut up. Pieces of 1 and 3 put boundaries inside
  // keywords, numbers, closing lines and CR LF pairs, which a piece of 512 leaves whole in the
  // short rows.
  for (size_t piece : {size_t(512), size_t(1), size_t(3)}) {
    otctest::Host host;
    AddIncludeFiles(host);
    for (const ScanCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " / pieces of " + std::to_string(piece));
      const ScanResult r = Scan(host, c.text, piece);
      EXPECT_EQ(r.tokens, c.tokens);
      EXPECT_EQ(r.error, c.error);
      // Skipped for rows that expect a fatal report, where Scan leaves the line at 0.
      if (c.line != 0 && c.error.empty()) EXPECT_EQ(r.line, c.line);
      // Compared for every row, which also shows that nothing collected by the row before carries
      // over into a new scan.
      EXPECT_EQ(r.anon, c.anon);
      EXPECT_EQ(r.string, c.string);
    }
  }
}

// Compares token numbers directly instead of Render's text, so the check does not depend on
// kTokenNames. The spellings include mixed case and names with a dot inside.
TEST(FeatLexer, EveryKeywordScansAsItsToken) {
  otctest::Host host;
  const struct {
    const char* text;
    int token;
  } kChecks[] = {{"table", K_table},
                 {"MarkAttachmentType", K_MarkAttachmentType},
                 {"HorizAxis.BaseScriptList", K_HorizAxis_BaseScriptList},
                 {"VertAxis.BaseTagList", K_VertAxis_BaseTagList},
                 {"NULL", K_NULL},
                 {"VertOriginY", K_VertOriginY},
                 {"useExtension", K_useExtension},
                 {"excludeDFLT", K_excludeDFLT}};
  for (const auto& check : kChecks) {
    SCOPED_TRACE(check.text);
    host.files["t.fea"] = check.text;
    OTC_CONTEXT* context = host.Open();
    otcFeatReset(context);
    otcLexInclude(context, HostCopy(context, "t.fea"));
    // One token is enough: if a dotted keyword were split at its dot, the first token would
    // already differ.
    otcLexNextToken(context);
    EXPECT_EQ(context->features->lexer.token, check.token);
  }
}

// The parser's value stack has 400 cells; the 401st push ends the compile
// through the fatal callback, and the process goes on.
TEST(FeatLexer, AttributeStackOverflowIsFatalNotAnAbort) {
  otctest::Host host;
  std::string text;
  // One name more than the stack holds. After 400 matches the current token is still a name, so
  // the next match fails for want of room and not because the token differs.
  for (int i = 0; i < kOtcAttrStackSize + 1; ++i)
    text += "a ";
  host.files["t.fea"] = text;
  OTC_CONTEXT* context = host.Open();
  otcFeatReset(context);
  otcLexInclude(context, HostCopy(context, "t.fea"));
  // otcParseMatch tests the token already read, so the first must be fetched before matching
  // starts.
  otcLexNextToken(context);
  // Stops the test at the first failed match, because the checks below rely on a stack that is
  // exactly full.
  for (int i = 0; i < kOtcAttrStackSize; ++i)
    ASSERT_EQ(otcParseMatch(context, T_GNAME), 1);
  EXPECT_EQ(otcAttrAt(context, 0)->token, T_GNAME);
  // The valid indexes end at kOtcAttrStackSize - 1; one past them gives null.
  EXPECT_EQ(otcAttrAt(context, kOtcAttrStackSize), nullptr);
  testing::internal::CaptureStderr();
  // Stays 0 if nothing is thrown, which the comparison with kFatalCode then catches.
  int code = 0;
  try {
    otcParseMatch(context, T_GNAME);
  } catch (int thrown) {
    code = thrown;
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, otctest::kFatalCode);
  EXPECT_NE(err.find("fatal: attrib/AST stack overflow"), std::string::npos) << err;
  // The refused push must leave the count at the capacity, so that the pop below empties the stack
  // exactly.
  EXPECT_EQ(context->features->attr_count, kOtcAttrStackSize);
  // A match of another token pushes nothing and leaves the token.
  otcAttrPop(context, kOtcAttrStackSize);
  EXPECT_EQ(otcParseMatch(context, T_NUM), 0);
  EXPECT_EQ(context->features->attr_count, 0);
}

// Calls otcParseResync three times with the same set and gets three different outcomes, because a
// flag kept between calls changes what the next one does. The order of the calls is therefore part
// of the test.
TEST(FeatLexer, ResyncConsumesToTheSetOrTheEnd) {
  otctest::Host host;
  host.files["t.fea"] = "a b ; c";
  OTC_CONTEXT* context = host.Open();
  otcFeatReset(context);
  otcLexInclude(context, HostCopy(context, "t.fea"));
  otcLexNextToken(context);
  // Must start with every bit clear, or a stray bit would stop the resync at some other token.
  OTC_TOKENSET semicolon{};
  // Token n is bit n % 8 of byte n / 8; a token numbered 19, for example, would be bit 3 of byte
  // 2.
  semicolon[Semicolon / 8] |= uint8_t(1 << (Semicolon % 8));
  otcParseResync(context, semicolon, nullptr);  // consumes a, b
  EXPECT_EQ(context->features->lexer.token, Semicolon);
  otcParseResync(context, semicolon, nullptr);  // already there: no consumption
  EXPECT_EQ(context->features->lexer.token, Semicolon);
  otcParseResync(context, semicolon, nullptr);  // the flag is clear: one token
  // The semicolon is consumed although it is in the set, so repeated calls at the same token still
  // move forward.
  EXPECT_EQ(std::string(context->features->lexer.text), "c");
}

}  // namespace
