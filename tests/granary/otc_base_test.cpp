// The BASE module: the bytes of a small table word for word, the sharing of
// BaseScript and BaseCoord tables, repeated tags and scripts, the fatal
// messages (the size limit of 16-bit offsets among them), the feature
// file's BASE block reaching the module, fontTools reading our tables back,
// and reuse and release.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/otc_base_read.h"
#include "support/otc_host.h"
#include "support/scratch_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Tag(const std::string& text) {
  uint32_t tag = 0;
  for (size_t i = 0; i < 4; ++i)
    tag = tag << 8 | uint8_t(i < text.size() ? text[i] : ' ');
  return tag;
}

std::string TagString(uint32_t tag) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8)
    s += char(tag >> shift);
  return s;
}

// One call of the grammar: a tag list (`script` empty; `tags` blank-
// separated) or a script record.
struct Step {
  int axis;
  std::string script;  // empty: a tag list
  std::string tags;    // the tag list, or the script's default baseline
  std::vector<int16_t> coordinates;
};

Step Tags(int axis, const std::string& tags) {
  return {axis, "", tags, {}};
}
Step Script(int axis, const std::string& script, const std::string& baseline,
            std::vector<int16_t> coordinates) {
  return {axis, script, baseline, std::move(coordinates)};
}

void Run(OTC_CONTEXT* context, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.script.empty()) {
      std::vector<uint32_t> tags;
      std::istringstream in(step.tags);
      for (std::string t; in >> t;)
        tags.push_back(Tag(t));
      baseSetTagList(context, step.axis, int(tags.size()), tags.data());
    } else {
      baseAddScript(context, step.axis, Tag(step.script), Tag(step.tags),
                    int(step.coordinates.size()), step.coordinates.data());
    }
  }
}

// Fills and writes the module; the table's bytes, empty when fill declined.
Bytes FillAndWrite(otctest::Host& host) {
  host.CaptureOutput();
  if (baseFill(host.context)) baseWrite(host.context);
  return host.output;
}

// The steps, then fill and write; 0 or the thrown code.
int Build(otctest::Host& host, const std::vector<Step>& steps, Bytes* bytes) {
  host.Open();
  host.messages.clear();
  host.errors.clear();
  try {
    Run(host.context, steps);
    *bytes = FillAndWrite(host);
  } catch (int code) {
    return code;
  }
  return 0;
}

std::vector<uint16_t> Words(const Bytes& bytes) {
  std::vector<uint16_t> words;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    words.push_back(uint16_t(bytes[i] << 8 | bytes[i + 1]));
  return words;
}

// Two axes with the same tags; latn and cyrl share one BaseScript table,
// grek (another default) and kana (the vertical axis) share a second, and
// every script uses the same two coordinate values.
const std::vector<Step> kSmall = {
    Tags(0, "ideo romn"),
    Script(0, "latn", "romn", {-120, 0}),
    Script(0, "cyrl", "romn", {-120, 0}),
    Script(0, "grek", "ideo", {-120, 0}),
    Tags(1, "ideo romn"),
    Script(1, "kana", "ideo", {-120, 0}),
};

TEST(OtcBase, SmallTableWordForWord) {
  otctest::Host host;
  Bytes bytes;
  ASSERT_EQ(Build(host, kSmall, &bytes), 0) << host.LastError();
  const std::vector<uint16_t> expected = {
      0x0001, 0x0000, 8, 42,  // version, HorizAxis, VertAxis
      // Horizontal axis at 8: BaseTagList at 12, BaseScriptList at 22.
      4, 14, 2, 0x6964, 0x656F, 0x726F, 0x6D6E,  // 'ideo' 'romn'
      3, 0x6379, 0x726C, 42,                     // 'cyrl' -> 64
      0x6772, 0x656B, 48,                        // 'grek' -> 70
      0x6C61, 0x746E, 42,                        // 'latn' -> 64
      // Vertical axis at 42: BaseScriptList at 56.
      4, 14, 2, 0x6964, 0x656F, 0x726F, 0x6D6E,  //
      1, 0x6B61, 0x6E61, 14,                     // 'kana' -> 70
      // BaseScript tables at 64 and 70: BaseValues at 76 and 84.
      12, 0, 0,  //
      14, 0, 0,  //
      // BaseValues: default index, count, BaseCoord offsets (92 and 96).
      1, 2, 16, 20,  //
      0, 2, 8, 12,   //
      // BaseCoord tables: format 1, -120 and 0.
      1, 0xFF88,  //
      1, 0};
  EXPECT_EQ(bytes.size(), 100u);
  EXPECT_EQ(Words(bytes), expected);
}

TEST(OtcBase, SharingRepeatsAndReplacements) {
  struct Case {
    const char* meaning;
    std::vector<Step> steps;
    uint16_t horizontal_offset;
    size_t base_scripts, base_coords;
    // Per axis, "script default coordinates..." lines in table order.
    std::vector<std::string> scripts;
    bool warned;
  };
  const std::vector<Case> cases = {
      {"same default and coordinates share one BaseScript across the axes",
       {Tags(0, "ideo romn"), Script(0, "latn", "romn", {10, 20}), Tags(1, "ideo romn"),
        Script(1, "kana", "romn", {10, 20})},
       8,
       1,
       2,
       {"h latn romn 10 20", "v kana romn 10 20"},
       false},
      {"a value used by several scripts is one BaseCoord",
       {Tags(0, "ideo romn"), Script(0, "latn", "romn", {-120, 0}),
        Script(0, "cyrl", "ideo", {0, -120}), Script(0, "grek", "romn", {0, 0})},
       8,
       3,
       2,
       {"h cyrl ideo 0 -120", "h grek romn 0 0", "h latn romn -120 0"},
       false},
      {"a repeated baseline tag passes and the default takes the later index",
       {Tags(0, "ideo romn romn"), Script(0, "latn", "romn", {1, 2, 3})},
       8,
       1,
       3,
       {"h latn 2 1 2 3"},
       false},
      {"only a vertical axis: HorizAxis offset 0",
       {Tags(1, "romn"), Script(1, "kana", "romn", {0})},
       0,
       1,
       1,
       {"v kana romn 0"},
       false},
      {"a repeated script keeps its last record; the first one's data go unwritten",
       {Tags(0, "ideo romn"), Script(0, "latn", "romn", {1, 2}), Script(0, "latn", "ideo", {3, 4})},
       8,
       1,
       2,
       {"h latn ideo 3 4"},
       true},
      {"a new tag list drops the scripts given for the old one",
       {Tags(0, "ideo romn"), Script(0, "latn", "romn", {1, 2}), Tags(0, "romn"),
        Script(0, "cyrl", "romn", {5})},
       8,
       1,
       1,
       {"h cyrl romn 5"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    Bytes bytes;
    ASSERT_EQ(Build(host, c.steps, &bytes), 0) << host.LastError();
    const otctest::BaseRead read(bytes);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.axis_offset[0], c.horizontal_offset);
    EXPECT_EQ(read.base_scripts.size(), c.base_scripts);
    EXPECT_EQ(read.base_coords.size(), c.base_coords);
    std::vector<std::string> scripts;
    for (int a = 0; a < 2; ++a) {
      for (const auto& s : read.axes[a].scripts) {
        // The default by name, unless a repeated tag makes the index matter.
        const uint32_t tag = read.axes[a].tags[s.default_index];
        bool repeated = false;
        for (size_t i = 0; i < read.axes[a].tags.size(); ++i)
          repeated |= i != s.default_index && read.axes[a].tags[i] == tag;
        std::string line = std::string(a == 0 ? "h " : "v ") + TagString(s.tag) + " " +
                           (repeated ? std::to_string(s.default_index) : TagString(tag));
        for (int16_t v : s.coordinates)
          line += " " + std::to_string(v);
        scripts.push_back(line);
      }
    }
    EXPECT_EQ(scripts, c.scripts);
    EXPECT_EQ(host.HasMessage("script latn given more than once for horizontal axis"), c.warned);
  }
}

// A tag of its own for each n below 62^4, ascending with n.
std::string TagOf(int n) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string tag(4, '0');
  for (int i = 3; i >= 0; --i, n /= 62)
    tag[size_t(i)] = kDigits[n % 62];
  return tag;
}

// `count` scripts of two baselines; coordinate i of script s is `value(s, i)`.
std::vector<Step> ManyScripts(int axis, int count, int16_t (*value)(int, int)) {
  std::vector<Step> steps = {Tags(axis, "ideo romn")};
  for (int s = 0; s < count; ++s)
    steps.push_back(Script(axis, TagOf(s), s % 2 ? "ideo" : "romn", {value(s, 0), value(s, 1)}));
  return steps;
}

int16_t SameValues(int, int i) {
  return int16_t(i * 10);
}
int16_t DistinctValues(int s, int i) {
  return int16_t(2 * s + i - 30000);
}

// `tags` baselines and `scripts` scripts, every coordinate a value of its own.
std::vector<Step> ManyCoordinates(int tags, int scripts) {
  std::string list;
  for (int t = 0; t < tags; ++t)
    list += TagOf(t) + " ";
  std::vector<Step> steps = {Tags(0, list)};
  for (int s = 0; s < scripts; ++s) {
    std::vector<int16_t> values;
    for (int t = 0; t < tags; ++t)
      values.push_back(int16_t(s * tags + t - 30000));
    steps.push_back(Script(0, TagOf(s), TagOf(0), values));
  }
  return steps;
}

TEST(OtcBase, FatalMessages) {
  struct Case {
    const char* meaning;
    std::vector<Step> steps;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"tags out of order",
       {Tags(1, "romn ideo")},
       "baseline tag list not sorted for vertical axis"},
      {"a script before any tag list",
       {Script(0, "latn", "romn", {0})},
       "baseline tags not specified for horizontal axis"},
      {"a default baseline not in the list",
       {Tags(1, "ideo romn"), Script(1, "kana", "hang", {0, 0})},
       "baseline hang not specified for vertical axis"},
      {"a tag list without scripts",
       {Tags(1, "romn"), Script(1, "kana", "romn", {0}), Tags(0, "romn")},
       "scripts not specified for horizontal baseline axis"},
      // 11 000 script records: the records alone pass 0xFFFF bytes, so the
      // one shared BaseScript table lies out of reach of the last of them.
      {"script records past 16-bit offsets", ManyScripts(0, 11000, SameValues),
       "BASE table too large"},
      // 6 000 scripts of their own BaseScript tables: the last records'
      // offsets from their script list pass 0xFFFF.
      {"BaseScript tables past 16-bit offsets", ManyScripts(1, 6000, DistinctValues),
       "BASE table too large"},
      // 17 scripts of 1 000 values each: only the offsets from the last
      // BaseValues tables to their BaseCoord tables pass 0xFFFF.
      {"BaseCoord tables past 16-bit offsets", ManyCoordinates(1000, 17), "BASE table too large"},
      {"a tag list past 16-bit offsets", ManyCoordinates(17000, 1), "BASE table too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    Bytes bytes;
    EXPECT_EQ(Build(host, c.steps, &bytes), otctest::kFatalCode);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), std::string("3: ") + c.message);
  }
}

TEST(OtcBase, LargeTablesThatFitReadWhole) {
  // 15 scripts of 1 000 values each: about 94 000 bytes, every offset still
  // inside 16 bits (a limit on offsets, not on the table's size).
  {
    otctest::Host host;
    Bytes bytes;
    ASSERT_EQ(Build(host, ManyCoordinates(1000, 15), &bytes), 0) << host.LastError();
    const otctest::BaseRead read(bytes);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_GT(bytes.size(), 0x10000u);
    EXPECT_EQ(read.base_coords.size(), 15000u);
    EXPECT_EQ(read.axes[0].scripts.back().coordinates.back(), int16_t(14999 - 30000));
  }
  // 4 000 scripts of their own values on one axis: about 60 000 bytes.
  otctest::Host host;
  Bytes bytes;
  ASSERT_EQ(Build(host, ManyScripts(0, 4000, DistinctValues), &bytes), 0) << host.LastError();
  const otctest::BaseRead read(bytes);
  ASSERT_TRUE(read.Ok()) << read.error;
  EXPECT_GT(bytes.size(), 0xC000u);
  ASSERT_EQ(read.axes[0].scripts.size(), 4000u);
  EXPECT_EQ(read.base_scripts.size(), 4000u);
  EXPECT_EQ(read.base_coords.size(), 8000u);
  const auto& last = read.axes[0].scripts.back();
  EXPECT_EQ(last.default_index, 0);  // script 3999 is odd: "ideo"
  EXPECT_EQ(last.coordinates, (std::vector<int16_t>{DistinctValues(3999, 0), -22001}));
}

TEST(OtcBase, FeatureFileBlockReachesTheModule) {
  otctest::Host direct;
  Bytes expected;
  ASSERT_EQ(Build(direct, kSmall, &expected), 0);

  otctest::Host host;
  ASSERT_EQ(host.Compile("table BASE {\n"
                         " HorizAxis.BaseTagList ideo romn;\n"
                         " HorizAxis.BaseScriptList latn romn -120 0, cyrl romn -120 0,\n"
                         "   grek ideo -120 0;\n"
                         " VertAxis.BaseTagList ideo romn;\n"
                         " VertAxis.BaseScriptList kana ideo -120 0;\n"
                         "} BASE;\n"),
            0)
      << host.LastError();
  EXPECT_EQ(FillAndWrite(host), expected);
}

TEST(OtcBase, DefaultScriptIsWrittenAsDflt) {
  // The default script is held as four blanks inside the compiler; the
  // table must name it 'DFLT', sorted by that tag, or no client finds it.
  otctest::Host host;
  ASSERT_EQ(host.Compile("table BASE {\n"
                         " HorizAxis.BaseTagList ideo romn;\n"
                         " HorizAxis.BaseScriptList latn romn -120 0, DFLT ideo -100 0;\n"
                         "} BASE;\n"),
            0)
      << host.LastError();
  const Bytes bytes = FillAndWrite(host);
  const otctest::BaseRead read(bytes);
  ASSERT_TRUE(read.Ok()) << read.error;
  ASSERT_EQ(read.axes[0].scripts.size(), 2u);
  EXPECT_EQ(TagString(read.axes[0].scripts[0].tag), "DFLT");
  EXPECT_EQ(read.axes[0].scripts[0].default_index, 0);
  EXPECT_EQ(TagString(read.axes[0].scripts[1].tag), "latn");
}

TEST(OtcBase, ReuseAndRelease) {
  otctest::Host host;
  Bytes first;
  ASSERT_EQ(Build(host, kSmall, &first), 0);

  // Reused after a finished table: nothing left, then the same bytes again.
  baseReuse(host.context);
  EXPECT_TRUE(FillAndWrite(host).empty());
  Bytes again;
  ASSERT_EQ(Build(host, kSmall, &again), 0);
  EXPECT_EQ(again, first);

  // Reused after a compile abandoned mid-way (a fatal in fill, another in a
  // script), as the assembly reuses every module.
  for (const std::vector<Step>& abandoned :
       {ManyScripts(0, 11000, SameValues),
        std::vector<Step>{Tags(0, "ideo romn"), Script(0, "latn", "romn", {7, 8}),
                          Script(0, "cyrl", "hang", {1, 2})}}) {
    ASSERT_EQ(Build(host, abandoned, &again), otctest::kFatalCode);
    baseReuse(host.context);
    ASSERT_EQ(Build(host, kSmall, &again), 0);
    EXPECT_EQ(again, first);
    baseReuse(host.context);
  }

  // Reuse and free of a module that was never filled or never made.
  baseReuse(host.context);
  baseFree(host.context);
  EXPECT_EQ(host.context->base, nullptr);
  baseFree(host.context);
  baseReuse(host.context);
  EXPECT_EQ(baseFill(host.context), 0);
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

// fontTools decompiles our tables and gives back every script's default
// baseline and coordinates.
class OtcBaseFontTools : public fixtures::ScratchFolderTest {};

int16_t Patterned(int s, int i) {
  return int16_t((s % 7) * 10 - i * (s % 5));
}

TEST_F(OtcBaseFontTools, DecompilesEveryScript) {
  if (std::system("/usr/bin/python3 -c 'import fontTools.ttLib' 2>/dev/null") != 0)
    GTEST_SKIP() << "no fontTools";
  std::vector<std::vector<Step>> cases = {
      kSmall,
      {Tags(1, "romn"), Script(1, "kana", "romn", {0}), Script(1, "hani", "romn", {-3})},
      ManyScripts(0, 300, Patterned),
  };
  for (Step& step : ManyScripts(1, 40, Patterned))
    cases.back().push_back(step);

  std::string expected;
  std::string args;
  for (size_t n = 0; n < cases.size(); ++n) {
    otctest::Host host;
    Bytes bytes;
    ASSERT_EQ(Build(host, cases[n], &bytes), 0) << host.LastError();
    const std::string name = "base" + std::to_string(n);
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    args += " " + (dir_ / name).string();
    // What the steps say, in the table's order (scripts by tag).
    for (int a = 0; a < 2; ++a) {
      std::map<std::string, std::string> lines;
      for (const Step& step : cases[n]) {
        if (step.axis != a || step.script.empty()) continue;
        std::string line = name + (a == 0 ? " h " : " v ") + step.script + " " + step.tags;
        for (int16_t v : step.coordinates)
          line += " " + std::to_string(v);
        lines[step.script] = line + "\n";
      }
      for (const auto& entry : lines)
        expected += entry.second;
    }
  }
  const char* script =
      "import os, sys\n"
      "from fontTools.ttLib import TTFont, newTable\n"
      "for path in sys.argv[1:]:\n"
      "    table = newTable('BASE')\n"
      "    table.decompile(open(path, 'rb').read(), TTFont())\n"
      "    for name, axis in (('h', table.table.HorizAxis), ('v', table.table.VertAxis)):\n"
      "        if axis is None: continue\n"
      "        tags = axis.BaseTagList.BaselineTag\n"
      "        for record in axis.BaseScriptList.BaseScriptRecord:\n"
      "            values = record.BaseScript.BaseValues\n"
      "            print(os.path.basename(path), name, record.BaseScriptTag,\n"
      "                  tags[values.DefaultIndex],\n"
      "                  *[c.Coordinate for c in values.BaseCoord])\n";
  std::ofstream(dir_ / "read.py") << script;
  FILE* pipe = popen(("/usr/bin/python3 " + (dir_ / "read.py").string() + args).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_EQ(out, expected);
}

}  // namespace
