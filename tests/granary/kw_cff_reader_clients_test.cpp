// The compiler's CFF reader judged against outside readers of the same bytes.
// The fixtures are our own output (every URW Type 1 font compiled whole, with
// and without subroutines, and a CID-keyed font of three font dicts) and the CFF tables of the
// installed OpenType fonts of fonts-urw-base35 and fonts-freefont-otf, taken out of the files by
// fontTools at test time (FreeSerif's 3 519 local subroutines use the middle bias). For each, the
// reader's font information, glyph names and codes must be what fontTools' cffLib reads, its
// advances FreeType's and its boxes FreeType's within a unit; and it must read the same whether the
// host hands the data over byte by byte, 7 bytes at a time or whole.
//
// A two-master fixture built here checks the Multiple Master side: the
// design procedures that turn a user design vector into weights, blends in
// the Top and Private DICTs and in charstrings, and the metric snippets.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "granary/kw_cff_build.h"
#include "granary/kw_cff_oracles.h"
#include "granary/kw_cff_reader.h"
#include "granary/kw_cff_two_masters.h"
#include "granary/kw_fixtures.h"
#include "support/cff_reader_host.h"
#include "support/knotwork_host.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using kwtest::FtFace;
using kwtest::FtLibrary;
using kwtest::Words;

const char kPython[] = "/usr/bin/python3";
const char* const kOtfFolders[] = {"/usr/share/fonts/opentype/urw-base35/",
                                   "/usr/share/fonts/opentype/freefont/"};

bool HaveFontTools() {
  static const bool have =
      std::system((std::string(kPython) + " -c 'import fontTools.cffLib, fontTools.ttLib' "
                                          "2>/dev/null")
                      .c_str()) == 0;
  return have;
}

void WriteFile(const fs::path& path, const void* bytes, size_t length) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(bytes), std::streamsize(length));
}

// Runs a Python script (written into `folder`) with these arguments; its
// standard output, and whether it ran to a zero exit.
std::string RunPython(const fs::path& folder, const std::string& script,
                      const std::vector<std::string>& args, bool* ok) {
  const fs::path file = folder / "script.py";
  WriteFile(file, script.data(), script.size());
  std::string command = std::string(kPython) + " " + file.string();
  for (const std::string& a : args)
    command += " '" + a + "'";
  FILE* pipe = popen(command.c_str(), "r");
  *ok = false;
  if (!pipe) return {};
  std::string out;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, n);
  const int status = pclose(pipe);
  *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

std::string Hex(const char* text, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    const auto c = uint8_t(text[i]);
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// ---------------------------------------------------------------------------
// The fixtures

struct CffFixture {
  std::string label;  // also its file name in a scratch folder
  Bytes cff;
};

Bytes Compile(const std::string& program, const std::string& source, uint32_t options = 0) {
  kwtest::OutputHost h;
  h.source = source;
  h.OpenWithOutput();
  if (h.Compile(program, options) != 0) return {};
  return std::move(h.output);
}

// Every URW Type 1 font compiled, with subroutines (as the compiler reads
// its fonts back) and without, and the CID-keyed font of the Knotwork tests;
// a font that does not compile is left out (the Knotwork client tests say
// why). The URW compiles are those the subroutinizer's client tests judge,
// made once for both.
const std::vector<CffFixture>& OurOutputs() {
  static std::vector<CffFixture> fixtures;
  static bool made = false;
  if (!made) {
    made = true;
    // A compile that left blocks behind (-2) still wrote its CFF.
    auto compiled = [](const kwtest::Compiled& c) { return c.code == 0 || c.code == -2; };
    for (const kwtest::CompiledPair& pair : kwtest::UrwCompiledPairs()) {
      if (compiled(pair.plain) && !pair.plain.cff.empty())
        fixtures.push_back({pair.name + ".compiled", pair.plain.cff});
      if (compiled(pair.subroutinized) && !pair.subroutinized.cff.empty())
        fixtures.push_back({pair.name + ".subroutinized", pair.subroutinized.cff});
    }
    Bytes cid = Compile(kwtest::ThreeDictFont().Program(), "cid.ps");
    if (!cid.empty()) fixtures.push_back({"ThreeDicts.compiled", std::move(cid)});
    kwtest::UrwCffClients::AtSuiteEnd([] {
      std::vector<CffFixture>().swap(fixtures);
      made = false;
    });
  }
  return fixtures;
}

const char kExtractScript[] = R"PY(
import os, sys
from fontTools.ttLib import TTFont
out = sys.argv[1]
for path in sys.argv[2:]:
    data = TTFont(path, lazy=True).reader["CFF "]
    name = os.path.basename(path).rsplit(".", 1)[0] + ".cff"
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
    print(name)
)PY";

// The CFF tables of the installed OpenType fonts, taken out by fontTools in
// `scratch` on first use and kept in memory for the suite.
const std::vector<CffFixture>& ExtractedTables(const fs::path& scratch) {
  static std::vector<CffFixture> tables;
  static bool extracted = false;
  if (extracted || !HaveFontTools()) return tables;
  extracted = true;
  kwtest::UrwCffClients::AtSuiteEnd([] {
    std::vector<CffFixture>().swap(tables);
    extracted = false;
  });
  std::vector<std::string> args = {scratch.string()};
  for (const char* folder : kOtfFolders) {
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder)) {
      while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".otf") == 0)
          files.push_back(folder + name);
      }
      closedir(dir);
    }
    std::sort(files.begin(), files.end());
    args.insert(args.end(), files.begin(), files.end());
  }
  bool ok = false;
  const std::string out = RunPython(scratch, kExtractScript, args, &ok);
  EXPECT_TRUE(ok) << out;
  std::istringstream lines(out);
  for (std::string name; std::getline(lines, name);) {
    const std::string bytes = kwtest::ReadFile((scratch / name).string());
    if (!bytes.empty()) tables.push_back({name, Bytes(bytes.begin(), bytes.end())});
  }
  return tables;
}

// ---------------------------------------------------------------------------
// Our reading

// The outline a glyph replays, folded into a hash (FNV-1a over every call
// and value), so that readings can be compared call for call.
struct OutlineRecorder {
  uint64_t hash = 1469598103934665603ull;
  int calls = 0;

  void Mix(int32_t v) {
    ++calls;
    for (int i = 0; i < 4; ++i) {
      hash ^= uint8_t(uint32_t(v) >> (8 * i));
      hash *= 1099511628211ull;
    }
  }
  static OutlineRecorder& Of(void* user) { return *static_cast<OutlineRecorder*>(user); }
  otc::CFF_OUTLINE_CALLBACKS Callbacks() {
    otc::CFF_OUTLINE_CALLBACKS cb;
    cb.user = this;
    cb.begin_path = [](void* u) { Of(u).Mix('B'); };
    cb.move_to = [](void* u, int32_t x, int32_t y) {
      Of(u).Mix('M');
      Of(u).Mix(x);
      Of(u).Mix(y);
    };
    cb.line_to = [](void* u, int32_t x, int32_t y) {
      Of(u).Mix('L');
      Of(u).Mix(x);
      Of(u).Mix(y);
    };
    cb.curve_to = [](void* u, bool flex, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                     int32_t y3) {
      Of(u).Mix(flex ? 'F' : 'C');
      for (int32_t v : {x1, y1, x2, y2, x3, y3})
        Of(u).Mix(v);
    };
    cb.close_path = [](void* u) { Of(u).Mix('Z'); };
    cb.stem = [](void* u, bool vertical, int32_t edge, int32_t edge_plus_width) {
      Of(u).Mix(vertical ? 'V' : 'H');
      Of(u).Mix(edge);
      Of(u).Mix(edge_plus_width);
    };
    cb.mask = [](void* u, bool counter, int byte_count, const uint8_t* bytes) {
      Of(u).Mix(counter ? 'K' : 'N');
      for (int i = 0; i < byte_count; ++i)
        Of(u).Mix(bytes[i]);
    };
    cb.end = [](void* u) { Of(u).Mix('E'); };
    return cb;
  }
};

struct GlyphRead {
  std::string name;  // hex of the SID's string, or "cid" and five digits
  otc::CFF_GLYPH_INFO info{};
  std::vector<int32_t> further;               // sorted
  int32_t quick_width = 0, quick_height = 0;  // CffGlyphAdvance
  uint64_t outline = 0;
  int outline_calls = 0;

  std::string Line() const {
    std::ostringstream out;
    out << name << " id " << info.id << " code " << info.code << " further";
    for (int32_t c : further)
      out << " " << c;
    out << " advance " << info.advance_width << " " << info.advance_height << " quick "
        << quick_width << " " << quick_height << " box " << info.bbox_left << " "
        << info.bbox_bottom << " " << info.bbox_right << " " << info.bbox_top << " outline "
        << outline << " (" << outline_calls << ")";
    return out.str();
  }
};

struct FontRead {
  int code = 0;       // what the fatal callback threw, or 0
  std::string error;  // the last error text
  long live_blocks = 0;
  otc::CFF_FONT_INFO info{};
  bool cid = false;
  std::string font_name;                       // hex
  std::map<std::string, std::string> strings;  // hex, "-" when absent
  std::vector<GlyphRead> glyphs;

  std::string FontLine() const {
    std::ostringstream out;
    out << "name " << font_name;
    for (const auto& [key, value] : strings)
      out << " " << key << " " << value;
    const otc::CFF_FONT_INFO& i = info;
    out << " box " << i.bbox_left << " " << i.bbox_bottom << " " << i.bbox_right << " "
        << i.bbox_top << " upem " << i.units_per_em << " fixed " << i.is_fixed_pitch << " italic "
        << i.italic_angle << " underline " << i.underline_position << " " << i.underline_thickness
        << " encoding " << i.encoding_kind << " charset " << i.charset_kind << " axes "
        << i.axis_count << " masters " << i.master_count << " cid " << i.cid_font_version << " "
        << i.supplement << " glyphs " << i.glyph_count;
    return out.str();
  }
};

// The CFF read through the reader, with the host handing it over in blocks of
// `block` bytes from `offset` of its data (bytes of no meaning before it);
// every glyph run with outline callbacks and for its advance alone, the
// advances first or last.
FontRead ReadWithReader(const Bytes& cff, int64_t block, int64_t offset, bool advances_first) {
  FontRead r;
  cfftest::ReaderHost host;
  host.data.assign(size_t(offset), 0xEE);
  host.data.insert(host.data.end(), cff.begin(), cff.end());
  host.block_size = block;
  otc::CFF_READER* reader = nullptr;
  r.code = host.Run([&] {
    reader = host.Open(offset);
    r.info = *otc::CffFontInfo(reader);
    const otc::CFF_FONT_INFO& info = r.info;
    r.cid = info.registry_sid >= 0;
    if (info.font_name_offset >= 0 && info.font_name_length >= 0 &&
        info.font_name_offset + info.font_name_length <= int64_t(cff.size())) {
      r.font_name = Hex(reinterpret_cast<const char*>(cff.data()) + info.font_name_offset,
                        size_t(info.font_name_length));
    } else {
      r.font_name = "out of the data";
    }
    auto text = [&](int32_t sid) {
      if (sid < 0) return std::string("-");
      int32_t length = 0;
      const char* s = otc::CffGetString(reader, sid, &length);
      return Hex(s, size_t(length));
    };
    r.strings = {
        {"version", text(info.version_sid)},     {"Notice", text(info.notice_sid)},
        {"Copyright", text(info.copyright_sid)}, {"FamilyName", text(info.family_name_sid)},
        {"FullName", text(info.full_name_sid)},  {"Weight", text(info.weight_sid)}};
    if (r.cid) {
      r.strings["Registry"] = text(info.registry_sid);
      r.strings["Ordering"] = text(info.ordering_sid);
    }
    r.glyphs.resize(size_t(std::max(info.glyph_count, 0)));
    auto advances = [&] {
      for (size_t g = 0; g < r.glyphs.size(); ++g)
        otc::CffGlyphAdvance(reader, int32_t(g), &r.glyphs[g].quick_width,
                             &r.glyphs[g].quick_height);
    };
    if (advances_first) advances();
    for (size_t g = 0; g < r.glyphs.size(); ++g) {
      GlyphRead& glyph = r.glyphs[g];
      OutlineRecorder recorder;
      const otc::CFF_OUTLINE_CALLBACKS callbacks = recorder.Callbacks();
      glyph.info = *otc::CffGlyphInfo(reader, int32_t(g), &callbacks);
      glyph.outline = recorder.hash;
      glyph.outline_calls = recorder.calls;
      for (const otc::CFF_CODE* c = glyph.info.further_codes; c && glyph.further.size() < 256;
           c = c->next)
        glyph.further.push_back(c->code);
      std::sort(glyph.further.begin(), glyph.further.end());
      glyph.info.further_codes = nullptr;
      if (r.cid) {
        // Named as cffLib names CIDs.
        char name[16];
        std::snprintf(name, sizeof name, "cid%05d", glyph.info.id);
        glyph.name = glyph.info.id == 0 ? ".notdef" : name;
      } else {
        glyph.name = text(glyph.info.id);
      }
    }
    if (!advances_first) advances();
  });
  r.error = host.LastError();
  host.Close();
  r.live_blocks = host.live_blocks;
  return r;
}

// The reading of a fixture handed over whole, with the advances asked for
// last: every test compares it with another reading, so it is made once per
// fixture.
const FontRead& WholeReading(const CffFixture& fixture) {
  static std::map<const CffFixture*, FontRead> readings;
  if (readings.empty()) kwtest::UrwCffClients::AtSuiteEnd([] { readings.clear(); });
  auto it = readings.find(&fixture);
  if (it == readings.end())
    it = readings.emplace(&fixture, ReadWithReader(fixture.cff, int64_t(1) << 40, 0, false)).first;
  return it->second;
}

// ---------------------------------------------------------------------------
// What fontTools' cffLib reads: one process for all files, a simple text
// form per file (texts in hex, so that any byte survives).

const char kCffLibScript[] = R"PY(
import io, math, sys
from fontTools.cffLib import CFFFontSet
from fontTools.encodings.StandardEncoding import StandardEncoding

def fixed(v):
    return int(math.floor(v * 65536 + 0.5))

def text(v):
    return "-" if v is None else v.encode("latin-1").hex()

def card(data, at, n):
    return int.from_bytes(data[at:at + n], "big")

# A custom encoding from its bytes (cffLib keeps no supplements): the code of
# each glyph, the first one given, and the supplements' further codes.
def custom_codes(data, offset, charset, strings):
    fmt = data[offset]
    at = offset + 1
    codes, further = {}, {}
    if fmt & 0x7F == 0:
        n = data[at]; at += 1
        for glyph in range(1, n + 1):
            if glyph < len(charset):
                codes.setdefault(glyph, data[at])
            at += 1
    elif fmt & 0x7F == 1:
        ranges = data[at]; at += 1
        glyph = 1
        for _ in range(ranges):
            first, left = data[at], data[at + 1]; at += 2
            for code in range(first, first + left + 1):
                if glyph < len(charset):
                    codes.setdefault(glyph, code)
                glyph += 1
    if fmt & 0x80:
        n = data[at]; at += 1
        for _ in range(n):
            code, sid = data[at], card(data, at + 1, 2); at += 3
            name = strings[sid]
            if name in charset:
                further.setdefault(charset.index(name), []).append(code)
    return codes, further

for path in sys.argv[1:]:
    print("FONT", path)
    try:
        data = open(path, "rb").read()
        cff = CFFFontSet()
        cff.decompile(io.BytesIO(data), None)
        name = cff.fontNames[0]
        top = cff[name]
        raw = top.rawDict
        print("NAME", name.encode("latin-1").hex())
        for key in ("version", "Notice", "Copyright", "FamilyName", "FullName", "Weight"):
            print("STRING", key, text(raw.get(key)))
        box = top.FontBBox
        print("BBOX", math.floor(box[0]), math.floor(box[1]), math.ceil(box[2]), math.ceil(box[3]))
        m = top.FontMatrix
        print("UPEM", int(math.floor(1 / max(abs(v) for v in m[:4]) + 0.5)))
        print("FIXED", int(top.isFixedPitch))
        print("ITALIC", fixed(top.ItalicAngle))
        print("UNDERLINE", fixed(top.UnderlinePosition), fixed(top.UnderlineThickness))
        private = top.FDArray[0].Private if hasattr(top, "FDArray") else top.Private
        print("SUBRS", len(private.Subrs) if hasattr(private, "Subrs") else 0)
        kind = raw.get("charset", 0)
        print("CHARSET", kind if kind in (0, 1, 2) else 3)
        charset = top.charset
        if hasattr(top, "ROS"):
            r, o, s = top.ROS
            print("STRING Registry", text(r))
            print("STRING Ordering", text(o))
            print("SUPPLEMENT", s)
            print("CIDVERSION", repr(float(getattr(top, "CIDFontVersion", 0))))
            codes, further = {}, {}
        else:
            offset = raw.get("Encoding", 0)
            print("ENCODING", offset if offset in (0, 1) else 2)
            if offset == 0:
                codes = {g: StandardEncoding.index(n) for g, n in enumerate(charset)
                         if n != ".notdef" and n in StandardEncoding}
                further = {}
            elif offset == 1:
                codes, further = None, {}  # no Expert table at hand: codes not compared
            else:
                codes, further = custom_codes(data, offset, charset, top.strings)
        for g, n in enumerate(charset):
            code = "?" if codes is None else codes.get(g, -1)
            print("GLYPH", n.encode("latin-1").hex() if not hasattr(top, "ROS") else n,
                  code, *sorted(further.get(g, [])))
    except Exception as e:
        print("ERROR", type(e).__name__, str(e).replace("\n", " "))
)PY";

struct CffLibGlyph {
  std::string name;
  std::string code;  // "?" when not known
  std::vector<int32_t> further;
};
struct CffLibFont {
  std::vector<std::string> errors;
  std::string name;
  std::map<std::string, std::string> strings;
  std::vector<int32_t> box;
  int32_t upem = 0, fixed = 0, italic = 0, underline_position = 0, underline_thickness = 0;
  int32_t charset_kind = -1, encoding_kind = -1, supplement = -1;
  int32_t local_subrs = 0;  // of the (first) Private DICT
  double cid_version = 0;
  std::vector<CffLibGlyph> glyphs;
};

std::map<std::string, CffLibFont> ReadWithCffLib(const fs::path& folder,
                                                 const std::vector<std::string>& paths,
                                                 std::string* output) {
  std::map<std::string, CffLibFont> fonts;
  bool ok = false;
  *output = RunPython(folder, kCffLibScript, paths, &ok);
  if (!ok) return fonts;
  std::istringstream in(*output);
  CffLibFont* font = nullptr;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    const std::string& key = w[0];
    if (key == "FONT" && w.size() == 2) {
      font = &fonts[w[1]];
    } else if (!font) {
      continue;
    } else if (key == "ERROR") {
      font->errors.push_back(line);
    } else if (key == "NAME" && w.size() == 2) {
      font->name = w[1];
    } else if (key == "STRING" && w.size() == 3) {
      font->strings[w[1]] = w[2];
    } else if (key == "BBOX" && w.size() == 5) {
      for (int i = 1; i < 5; ++i)
        font->box.push_back(std::stoi(w[size_t(i)]));
    } else if (key == "UPEM" && w.size() == 2) {
      font->upem = std::stoi(w[1]);
    } else if (key == "FIXED" && w.size() == 2) {
      font->fixed = std::stoi(w[1]);
    } else if (key == "ITALIC" && w.size() == 2) {
      font->italic = std::stoi(w[1]);
    } else if (key == "UNDERLINE" && w.size() == 3) {
      font->underline_position = std::stoi(w[1]);
      font->underline_thickness = std::stoi(w[2]);
    } else if (key == "CHARSET" && w.size() == 2) {
      font->charset_kind = std::stoi(w[1]);
    } else if (key == "ENCODING" && w.size() == 2) {
      font->encoding_kind = std::stoi(w[1]);
    } else if (key == "SUBRS" && w.size() == 2) {
      font->local_subrs = std::stoi(w[1]);
    } else if (key == "SUPPLEMENT" && w.size() == 2) {
      font->supplement = std::stoi(w[1]);
    } else if (key == "CIDVERSION" && w.size() == 2) {
      font->cid_version = std::stod(w[1]);
    } else if (key == "GLYPH" && w.size() >= 3) {
      CffLibGlyph g{w[1], w[2], {}};
      for (size_t i = 3; i < w.size(); ++i)
        g.further.push_back(std::stoi(w[i]));
      font->glyphs.push_back(std::move(g));
    }
  }
  return fonts;
}

// ---------------------------------------------------------------------------

using kwtest::UrwCffClients;

// Every fixture: our outputs, then the extracted tables.
std::vector<const CffFixture*> AllFixtures(const fs::path& scratch) {
  std::vector<const CffFixture*> all;
  for (const CffFixture& f : OurOutputs())
    all.push_back(&f);
  for (const CffFixture& f : ExtractedTables(scratch))
    all.push_back(&f);
  return all;
}

void SkipWithoutFixtures() {
  if (kwtest::UrwFonts().empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  if (!HaveFontTools()) GTEST_SKIP() << "no fontTools for " << kPython;
}

// A reading that failed says so once for its font.
bool ReadCleanly(const FontRead& r) {
  EXPECT_EQ(r.code, 0) << "the reader refused the font: " << r.error;
  EXPECT_EQ(r.live_blocks, 0) << "blocks left after CffReaderFree";
  return r.code == 0;
}

// The font information, every glyph's name and code, as cffLib reads them.
TEST_F(UrwCffClients, FontInformationNamesAndCodesAsCffLibReadsThem) {
  SkipWithoutFixtures();
  if (IsSkipped()) return;
  const std::vector<const CffFixture*> fixtures = AllFixtures(dir_);
  // Each URW font twice, the CID-keyed font, every installed OpenType font.
  EXPECT_EQ(OurOutputs().size(), 2 * kwtest::UrwFonts().size() + 1) << "a compile failed";
  // Fewer URW fonts run under the sanitizers (kwtest::UrwFonts).
  ASSERT_GT(fixtures.size(), kUnderSanitizers ? 50u : 100u);
  std::vector<std::string> paths;
  for (const CffFixture* f : fixtures) {
    paths.push_back((dir_ / f->label).string());
    WriteFile(paths.back(), f->cff.data(), f->cff.size());
  }
  std::string output;
  const std::map<std::string, CffLibFont> expected = ReadWithCffLib(dir_, paths, &output);
  ASSERT_EQ(expected.size(), fixtures.size()) << output.substr(0, 2000);

  bool saw_middle_bias = false;
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const CffFixture& fixture = *fixtures[i];
    SCOPED_TRACE(fixture.label);
    const CffLibFont& want = expected.at(paths[i]);
    ASSERT_TRUE(want.errors.empty()) << want.errors[0];
    const FontRead& got = WholeReading(fixture);
    if (!ReadCleanly(got)) continue;
    const otc::CFF_FONT_INFO& info = got.info;
    EXPECT_EQ(got.font_name, want.name);
    for (const auto& [key, value] : want.strings)
      EXPECT_EQ(got.strings.count(key) ? got.strings.at(key) : "none", value) << key;
    EXPECT_EQ(
        std::vector<int32_t>({info.bbox_left, info.bbox_bottom, info.bbox_right, info.bbox_top}),
        want.box);
    EXPECT_EQ(info.units_per_em, want.upem);
    EXPECT_EQ(info.is_fixed_pitch, want.fixed);
    EXPECT_EQ(info.italic_angle, want.italic);
    EXPECT_EQ(info.underline_position, want.underline_position);
    EXPECT_EQ(info.underline_thickness, want.underline_thickness);
    EXPECT_EQ(info.charset_kind, want.charset_kind);
    if (got.cid) {
      EXPECT_EQ(info.supplement, want.supplement);
      EXPECT_DOUBLE_EQ(info.cid_font_version, want.cid_version);
    } else {
      EXPECT_EQ(info.encoding_kind, want.encoding_kind);
      EXPECT_EQ(info.master_count, 1);
    }
    ASSERT_EQ(info.glyph_count, int32_t(want.glyphs.size()));
    int mismatches = 0;
    for (size_t g = 0; g < want.glyphs.size(); ++g) {
      const CffLibGlyph& w = want.glyphs[g];
      const GlyphRead& r = got.glyphs[g];
      const bool same = r.name == w.name &&
                        (w.code == "?" || std::to_string(r.info.code) == w.code) &&
                        r.further == w.further;
      if (!same && ++mismatches <= 5) {
        std::string further;
        for (int32_t c : w.further)
          further += " " + std::to_string(c);
        ADD_FAILURE() << "glyph " << g << ": " << r.Line() << "\n  cffLib: " << w.name << " code "
                      << w.code << " further" << further;
      }
    }
    EXPECT_EQ(mismatches, 0) << "glyphs whose name or codes differ";
    if (want.local_subrs >= 1240 && want.local_subrs < 33900) saw_middle_bias = true;
  }
  EXPECT_TRUE(saw_middle_bias) << "no font whose local subroutines use the middle bias";
}

// ---------------------------------------------------------------------------
// FreeType

// Every glyph's advance as FreeType's in font units, its box within a unit of
// FreeType's exact box of the outline, and its advance alone as in full.
TEST_F(UrwCffClients, AdvancesAndBoxesAsFreeTypeReadsThem) {
  SkipWithoutFixtures();
  if (IsSkipped()) return;
  FtLibrary ft;
  ASSERT_NE(ft.library, nullptr);
  for (const CffFixture* fixture : AllFixtures(dir_)) {
    SCOPED_TRACE(fixture->label);
    const FontRead& got = WholeReading(*fixture);
    if (!ReadCleanly(got)) continue;
    FtFace face;
    ASSERT_EQ(FT_New_Memory_Face(ft.library, fixture->cff.data(), FT_Long(fixture->cff.size()), 0,
                                 &face.face),
              0)
        << "FreeType does not open the CFF";
    // FreeType numbers the glyphs of a CID-keyed font by CID.
    FT_Long count = FT_Long(got.glyphs.size());
    if (got.cid && !got.glyphs.empty()) count = got.glyphs.back().info.id + 1;
    ASSERT_EQ(face.face->num_glyphs, count);
    int mismatches = 0, drawn = 0;
    for (size_t g = 0; g < got.glyphs.size(); ++g) {
      const GlyphRead& r = got.glyphs[g];
      const FT_UInt index = got.cid ? FT_UInt(r.info.id) : FT_UInt(g);
      std::ostringstream difference;
      if (FT_Load_Glyph(face.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
        difference << "FreeType does not load it";
      } else {
        FT_GlyphSlot slot = face.face->glyph;
        FT_BBox box = {0, 0, 0, 0};
        if (slot->outline.n_points > 0) {
          FT_Outline_Get_BBox(&slot->outline, &box);
          ++drawn;
        }
        const auto off = [](long ours, long theirs) { return std::labs(ours - theirs) > 1; };
        if (r.info.advance_width != slot->metrics.horiAdvance)
          difference << "advance " << r.info.advance_width << ", FreeType "
                     << slot->metrics.horiAdvance << "; ";
        if (off(r.info.bbox_left, box.xMin) || off(r.info.bbox_bottom, box.yMin) ||
            off(r.info.bbox_right, box.xMax) || off(r.info.bbox_top, box.yMax))
          difference << "box " << r.info.bbox_left << " " << r.info.bbox_bottom << " "
                     << r.info.bbox_right << " " << r.info.bbox_top << ", FreeType " << box.xMin
                     << " " << box.yMin << " " << box.xMax << " " << box.yMax << "; ";
      }
      if (r.quick_width != r.info.advance_width || r.quick_height != r.info.advance_height)
        difference << "CffGlyphAdvance " << r.quick_width << " " << r.quick_height
                   << ", CffGlyphInfo " << r.info.advance_width << " " << r.info.advance_height;
      if (!difference.str().empty() && ++mismatches <= 5)
        ADD_FAILURE() << "glyph " << g << ": " << difference.str();
    }
    EXPECT_EQ(mismatches, 0) << "glyphs that differ";
    EXPECT_GT(drawn, int(got.glyphs.size()) / 2) << "most glyphs draw something";
  }
}

// The reader's results do not depend on how the host cuts the data: blocks
// of 1 and 7 bytes give what the whole gives, with the CFF at an offset of
// the host's data and the advances asked for before or after the glyphs.
TEST_F(UrwCffClients, SameReadingWhateverTheBlockSize) {
  SkipWithoutFixtures();
  if (IsSkipped()) return;
  struct Way {
    const char* label;
    int64_t block;
    int64_t offset;
    bool advances_first;
  };
  const Way kWays[] = {{"7-byte blocks at offset 5, advances first", 7, 5, true},
                       {"1-byte blocks at offset 1", 1, 1, false}};
  for (const CffFixture* fixture : AllFixtures(dir_)) {
    SCOPED_TRACE(fixture->label);
    const FontRead& whole = WholeReading(*fixture);
    if (!ReadCleanly(whole)) continue;
    for (const Way& way : kWays) {
      SCOPED_TRACE(way.label);
      const FontRead got = ReadWithReader(fixture->cff, way.block, way.offset, way.advances_first);
      if (!ReadCleanly(got)) continue;
      EXPECT_EQ(got.FontLine(), whole.FontLine());
      ASSERT_EQ(got.glyphs.size(), whole.glyphs.size());
      for (size_t g = 0; g < got.glyphs.size(); ++g) {
        const std::string line = got.glyphs[g].Line();
        if (line != whole.glyphs[g].Line()) {
          ADD_FAILURE() << "glyph " << g << ": " << line << "\n  whole: " << whole.glyphs[g].Line();
          break;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Two masters

int32_t Fixed(double v) {
  return int32_t(std::lround(v * 65536));
}

// The two-master fixture (kw_cff_two_masters.h): the design procedures and
// the blends at both masters and between them,
// with the vector set before the font is first read or after (when the
// procedures run again), or the weights set directly.
TEST(CffReaderClients, TwoMastersBlendAsTheDesignVectorSays) {
  struct Case {
    const char* label;
    std::vector<int32_t> design;   // user design vector to set (16.16)
    std::vector<int32_t> weights;  // weight vector to set
    bool set_first;                // before the font is first read
    double bold;                   // the second master's weight that results
  };
  const Case kCases[] = {
      {"the DICT's own design vector: the light master", {}, {}, false, 0},
      {"weight 900 before the font is read: the bold master", {Fixed(900)}, {}, true, 1},
      {"weight 500 after a first reading: midway", {Fixed(500)}, {}, false, 0.5},
      {"weight 300 before the font is read", {Fixed(300)}, {}, true, 0.25},
      {"weights 0.25 0.75 after a first reading", {}, {Fixed(0.25), Fixed(0.75)}, false, 0.75},
      {"weights 0.5 0.5 before the font is read", {}, {Fixed(0.5), Fixed(0.5)}, true, 0.5},
  };
  const Bytes cff = cfftest::TwoMasterCff();
  const Bytes metric = cfftest::T2("250 100 1 blend endchar");  // as the MMFX tables store them
  const Bytes constant = cfftest::T2("250 endchar");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    cfftest::ReaderHost host(cff);
    otc::CFF_FONT_INFO info{};
    otc::CFF_GLYPH_INFO notdef{}, a{};
    int32_t quick_width = 0, quick_height = 0;
    int32_t values[48] = {}, constant_values[48] = {};
    int count = 0, constant_count = 0;
    std::string weight_axis;
    const int code = host.Run([&] {
      otc::CFF_READER* reader = host.Open();
      if (!c.set_first) otc::CffFontInfo(reader);
      if (!c.design.empty())
        otc::CffSetUserDesignVector(reader, int(c.design.size()), c.design.data());
      if (!c.weights.empty())
        otc::CffSetWeightVector(reader, int(c.weights.size()), c.weights.data());
      info = *otc::CffFontInfo(reader);
      notdef = *otc::CffGlyphInfo(reader, 0, nullptr);
      a = *otc::CffGlyphInfo(reader, 1, nullptr);
      otc::CffGlyphAdvance(reader, 1, &quick_width, &quick_height);
      count = otc::CffRunSnippet(reader, metric.data(), int32_t(metric.size()), values);
      constant_count =
          otc::CffRunSnippet(reader, constant.data(), int32_t(constant.size()), constant_values);
      int32_t length = 0;
      const char* axis = otc::CffGetString(reader, info.axis_types[0], &length);
      weight_axis.assign(axis, size_t(length));
    });
    ASSERT_EQ(code, 0) << host.LastError();
    EXPECT_EQ(info.axis_count, 1);
    EXPECT_EQ(info.master_count, 2);
    EXPECT_EQ(info.len_build_char_array, 3);
    EXPECT_EQ(info.ndv_sid, 391);
    EXPECT_EQ(info.cdv_sid, 392);
    EXPECT_EQ(weight_axis, "Weight");
    if (c.design.empty() && c.weights.empty()) EXPECT_EQ(info.user_design_vector[0], Fixed(100));
    EXPECT_EQ(info.italic_angle, Fixed(-10 * c.bold)) << "blended in the Top DICT";

    const double nominal = 100 + 100 * c.bold;
    EXPECT_EQ(notdef.advance_width, std::lround(500 + 200 * c.bold)) << "defaultWidthX";
    EXPECT_EQ(notdef.advance_height, -1000);
    EXPECT_EQ(a.id, 34);
    EXPECT_EQ(a.code, 65);
    EXPECT_EQ(a.advance_width, std::lround(300 + 100 * c.bold + nominal));
    EXPECT_EQ(quick_width, a.advance_width);
    EXPECT_EQ(quick_height, -1000);
    const double left = 50 + 50 * c.bold;  // the box rounded outwards
    EXPECT_EQ(std::vector<double>({double(a.bbox_left), double(a.bbox_bottom), double(a.bbox_right),
                                   double(a.bbox_top)}),
              std::vector<double>({std::floor(left), 0, std::ceil(left + 400), 600}));

    ASSERT_EQ(count, 1);
    EXPECT_EQ(values[0], Fixed(250 + 100 * c.bold)) << "the metric program";
    ASSERT_EQ(constant_count, 1);
    EXPECT_EQ(constant_values[0], Fixed(250));
    host.Close();
    EXPECT_EQ(host.live_blocks, 0);
  }
}

}  // namespace
