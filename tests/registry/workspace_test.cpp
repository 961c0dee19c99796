/*
 * Checks the text form of a workspace, in which an opened font and the place of its window are
 * stored as script lines. The path list is shared by two tests: one reads the written lines back
 * with the parser, the other has Python evaluate the string literal inside them, so the writer
 * must satisfy both readers. The remaining tests do the same round trip for a window line and then
 * feed the parser near misses, which it may only classify. The parser reports its findings as a
 * kind plus the fields that belong to that kind.
 */
#include "registry/workspace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/t1_decode.h"

namespace {

// Paths a workspace must name exactly, whatever they hold.
const std::vector<std::string> kPaths = {
    "/home/ana/Fonts/Serivox Sans.vfb",
    "relative/font.vfb",
    "/tmp/quote\"d.vfb",
    "/tmp/back\\slash.vfb",
    "/tmp/ends in backslash\\",
    "/tmp/two\nlines.vfb",
    "/tmp/tab\tand\rreturn.vfb",
    "/tmp/\x01control.vfb",
    "/tmp/Schrift Grüße — 字体.vfb",
    "/tmp/\"\\\"\\n.vfb",
};

TEST(Workspace, OpenLinesReadBackToTheirPaths) {
  for (const std::string& path : kPaths) {
    SCOPED_TRACE(path);
    std::string line;
    ASSERT_TRUE(WorkspaceOpenLine(path, &line));
    const WORKSPACE_LINE read = ParseWorkspaceLine(line);
    EXPECT_EQ(read.kind, WORKSPACE_LINE::kOpen) << line;
    EXPECT_EQ(read.path, path);
    // Also with the CR of a CR LF line end.
    EXPECT_EQ(ParseWorkspaceLine(line + "\r").path, path);
  }
  std::string line;
  EXPECT_TRUE(WorkspaceOpenLine("/a/b.vfb", &line));
  EXPECT_EQ(line, "sx.Open(r\"/a/b.vfb\")");  // the raw form where it is safe
  EXPECT_TRUE(WorkspaceOpenLine("/a/\"b\".vfb", &line));
  // A raw literal would end at the first inner quote, so this path takes the plain form with
  // backslash escapes.
  EXPECT_EQ(line, "sx.Open(\"/a/\\\"b\\\".vfb\")");
  // A path the script cannot name is refused.
  for (const std::string& bad : {std::string("/tmp/\xE9t\xE9.vfb"), std::string("/tmp/a\0b", 8),
                                 std::string("/tmp/\xED\xA0\x80.vfb"), std::string()}) {
    // The refused texts are Latin-1 bytes that are not UTF-8, a path with a NUL inside (the length
    // 8 keeps the part after it), an encoded surrogate and the empty path. The string still holds
    // the line written just before, so finding it empty shows that a refusal clears the output.
    EXPECT_FALSE(WorkspaceOpenLine(bad, &line));
    EXPECT_EQ(line, "");
  }
}

// The script's own language reads the escaped form as the same text.
class WorkspaceClients : public fixtures::ScratchFolderTest {};

TEST_F(WorkspaceClients, PythonReadsTheSamePaths) {
  if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 missing";
  // The script cuts off the call's name and its closing bracket, evaluates what is left as a
  // Python literal and prints the result in hex. Hex keeps the line breaks and quotes inside paths
  // from disturbing the comparison. Splitting the input at line feeds also requires that a path
  // with a line break was written on one line.
  std::string script =
      "import ast,sys\nfor line in sys.stdin.buffer.read().split(b'\\n'):\n"
      "    if not line: continue\n"
      "    arg = line[len(b'sx.Open('):-1].decode('utf-8')\n"
      "    sys.stdout.buffer.write(ast.literal_eval(arg).encode('utf-8').hex().encode() + "
      "b'\\n')\n";
  std::string lines;
  std::string expected;
  for (const std::string& path : kPaths) {
    std::string line;
    ASSERT_TRUE(WorkspaceOpenLine(path, &line));
    lines += line + "\n";
    static const char kHex[] = "0123456789abcdef";
    // The bytes are taken as unsigned because a negative char would index outside the digit table.
    // The byte 0xC3, for instance, gives "c3".
    for (unsigned char c : path) {
      expected += kHex[c >> 4];
      expected += kHex[c & 15];
    }
    expected += "\n";
  }
  const std::filesystem::path program = dir_ / "read.py";
  const std::filesystem::path input = dir_ / "lines.sxw";
  { std::ofstream(program) << script; }
  { std::ofstream(input, std::ios::binary) << lines; }
  // The streams above are temporaries that close at the end of their statements, so both files are
  // complete before the command opens them.
  const t1test::ToolRun run =
      t1test::RunTool("/usr/bin/python3 '" + program.string() + "' < '" + input.string() + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, expected);
}

TEST(Workspace, WindowLines) {
  const std::string line = WorkspaceWindowLine(10, -20, 810, 620, 2);
  EXPECT_EQ(line, "sx.SetFontWindow(-1,  Rect(10, -20, 810, 620), 2)");
  const WORKSPACE_LINE read = ParseWorkspaceLine(line);
  ASSERT_EQ(read.kind, WORKSPACE_LINE::kWindow);
  EXPECT_EQ(read.rect[0], 10);
  EXPECT_EQ(read.rect[1], -20);
  EXPECT_EQ(read.rect[2], 810);
  EXPECT_EQ(read.rect[3], 620);
  EXPECT_EQ(read.state, 2);
}

// Only the two lines a workspace save writes are understood; anything else,
// code above all, is another line, never run.
TEST(Workspace, EveryOtherLineIsReportedNotRun) {
  struct Case {
    const char* line;
    WORKSPACE_LINE::KIND kind;
  } cases[] = {
      {"", WORKSPACE_LINE::kBlank},
      {"   \t", WORKSPACE_LINE::kBlank},
      {"\r", WORKSPACE_LINE::kBlank},
      {"import os; os.system('rm -rf ~')", WORKSPACE_LINE::kOther},
      {"sx.Open(r\"/a.vfb\"); os.system('x')", WORKSPACE_LINE::kOther},
      {"sx.Open(r\"/a.vfb\") ", WORKSPACE_LINE::kOther},
      {"sx.Open(r\"/a\"b.vfb\")", WORKSPACE_LINE::kOther},
      {"sx.Open(r\"\")", WORKSPACE_LINE::kOther},
      {"sx.Open(\"/a\\qb.vfb\")", WORKSPACE_LINE::kOther},
      {"sx.Open(\"/a.vfb)", WORKSPACE_LINE::kOther},
      {"sx.Open(\"/a\\x4.vfb\")", WORKSPACE_LINE::kOther},
      {"sx.Open(\"/a\\", WORKSPACE_LINE::kOther},
      {"sx.SetFontWindow(0,  Rect(1, 2, 3, 4), 0)", WORKSPACE_LINE::kOther},
      {"sx.SetFontWindow(-1,  Rect(1, 2, 3), 0)", WORKSPACE_LINE::kOther},
      {"sx.SetFontWindow(-1,  Rect(1, 2, 3, 4), 3)", WORKSPACE_LINE::kOther},
      {"sx.SetFontWindow(-1,  Rect(1, 2, 3, 99999999999), 0)", WORKSPACE_LINE::kOther},
      {"sx.SetFontWindow(-1,  Rect(1, 2, 3, 4), 0) + x", WORKSPACE_LINE::kOther},
      {"sx.SetFontWindow(-1,Rect(1,2,3,4),1)", WORKSPACE_LINE::kWindow},
      {"sx.Open(\"/caf\\xe9.vfb\")", WORKSPACE_LINE::kOpen},
  };
  // Spaces between the window arguments may be left out, but a space after the closing bracket of
  // an open line is refused. The \x4 case has one hex digit where two are needed, and 99999999999
  // does not fit in 32 bits. States 0 to 2 occur in accepted lines, and 3 is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseWorkspaceLine(c.line).kind, c.kind);
  }
  // \xNN names a character, as the script's language reads it.
  EXPECT_EQ(ParseWorkspaceLine("sx.Open(\"/caf\\xe9.vfb\")").path, "/caf\xC3\xA9.vfb");
}

}  // namespace
