// Small Type 1 font programs for the Knotwork tests, written as t1disasm text
// and assembled by t1asm. A test changes the piece it is about and keeps the
// rest of a valid font.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/knotwork_host.h"

namespace kwtest {

struct FixtureText {
  std::string header = "%!PS-AdobeFont-1.0: Fixture-Regular 001.000\n";
  std::string font_info =
      "/version (001.000) readonly def\n"
      "/Notice (Fixture notice) readonly def\n"
      "/FullName (Fixture Regular) readonly def\n"
      "/FamilyName (Fixture) readonly def\n"
      "/Weight (Regular) readonly def\n"
      "/ItalicAngle 0 def\n"
      "/isFixedPitch false def\n"
      "/UnderlinePosition -100 def\n"
      "/UnderlineThickness 50 def\n";
  // Keys of the font dictionary after FontInfo.
  std::string top =
      "/FontName /Fixture-Regular def\n"
      "/PaintType 0 def\n"
      "/FontType 1 def\n"
      "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n";
  std::string encoding =
      "/Encoding 256 array\n"
      "0 1 255 {1 index exch /.notdef put} for\n"
      "dup 32 /space put\n"
      "dup 65 /A put\n"
      "readonly def\n";
  std::string bbox = "/FontBBox {0 -10 500 700} readonly def\n";
  // Keys of the Private dictionary after the RD/ND/NP procedures.
  std::string private_keys =
      "/BlueValues [-15 0 500 515] def\n"
      "/BlueScale 0.039625 def\n"
      "/StdHW [50] def\n"
      "/StdVW [80] def\n"
      "/MinFeature{16 16}def\n"
      "/password 5839 def\n";
  std::string subrs =
      "/Subrs 2 array\n"
      "dup 0 {\n\t3 0 callothersubr\n\tpop\n\tpop\n\tsetcurrentpoint\n\treturn\n\t} NP\n"
      "dup 1 {\n\treturn\n\t} NP\n"
      "ND\n";
  std::string charstrings =
      "/.notdef {\n\t0 500 hsbw\n\tendchar\n\t} ND\n"
      "/space {\n\t0 250 hsbw\n\tendchar\n\t} ND\n"
      "/A {\n\t0 500 hsbw\n\t0 0 rmoveto\n\t250 700 rlineto\n\t250 -700 rlineto\n"
      "\tclosepath\n\tendchar\n\t} ND\n";
  int charstring_count = 3;

  std::string Text() const {
    return header + "10 dict begin\n/FontInfo 9 dict dup begin\n" + font_info +
           "end readonly def\n" + top + encoding + bbox +
           "currentdict end\ncurrentfile eexec\n"
           "dup /Private 8 dict dup begin\n"
           "/RD{string currentfile exch readstring pop}executeonly def\n"
           "/ND{noaccess def}executeonly def\n"
           "/NP{noaccess put}executeonly def\n" +
           private_keys + subrs + "2 index /CharStrings " + std::to_string(charstring_count) +
           " dict dup begin\n" + charstrings +
           "end\nend\nreadonly put\nnoaccess put\n"
           "dup /FontName get exch definefont pop\n"
           "mark currentfile closefile\ncleartomark\n";
  }
  // The assembled program (binary eexec, raw, as the .t1 files).
  std::string Program(Eexec form = Eexec::kBinary) const { return Assemble(Text(), form); }
};

// ---------------------------------------------------------------------------
// CID-keyed fonts: t1asm does not write their binary data block, so these are
// built here byte by byte.

// The Type 1 charstring cipher, forward: what a font program holds.
inline std::string EncryptCharstring(const std::string& plain, int len_iv) {
  if (len_iv < 0) return plain;
  std::string in(size_t(len_iv), '\0');
  in += plain;
  uint16_t r = 4330;
  std::string out;
  for (unsigned char p : in) {
    const uint8_t c = uint8_t(p ^ (r >> 8));
    r = uint16_t((c + r) * 52845u + 22719u);
    out.push_back(char(c));
  }
  return out;
}

// The plain bytes of a charstring written as t1disasm text ("0 500 hsbw 0 0
// rmoveto ... endchar"); integers and the operator names only. An unknown
// word aborts: a fixture with a typing error must not pass unnoticed.
inline std::string Type1Charstring(const std::string& text) {
  static const std::map<std::string, int> kOperators = {{"hstem", 1},
                                                        {"vstem", 3},
                                                        {"vmoveto", 4},
                                                        {"rlineto", 5},
                                                        {"hlineto", 6},
                                                        {"vlineto", 7},
                                                        {"rrcurveto", 8},
                                                        {"closepath", 9},
                                                        {"callsubr", 10},
                                                        {"return", 11},
                                                        {"hsbw", 13},
                                                        {"endchar", 14},
                                                        {"rmoveto", 21},
                                                        {"hmoveto", 22},
                                                        {"vhcurveto", 30},
                                                        {"hvcurveto", 31},
                                                        {"dotsection", 0x100},
                                                        {"vstem3", 0x101},
                                                        {"hstem3", 0x102},
                                                        {"seac", 0x106},
                                                        {"sbw", 0x107},
                                                        {"div", 0x10C},
                                                        {"callothersubr", 0x110},
                                                        {"pop", 0x111},
                                                        {"setcurrentpoint", 0x121}};
  std::istringstream in(text);
  std::string word;
  std::string out;
  while (in >> word) {
    const auto op = kOperators.find(word);
    if (op != kOperators.end()) {
      if (op->second >= 0x100) out.push_back(char(12));
      out.push_back(char(op->second & 0xFF));
      continue;
    }
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || word.empty()) std::abort();
    if (v >= -107 && v <= 107) {
      out.push_back(char(v + 139));
    } else if (v >= 108 && v <= 1131) {
      out.push_back(char(((v - 108) >> 8) + 247));
      out.push_back(char((v - 108) & 0xFF));
    } else if (v >= -1131 && v <= -108) {
      out.push_back(char(((-v - 108) >> 8) + 251));
      out.push_back(char((-v - 108) & 0xFF));
    } else {
      out.push_back(char(255));
      for (int i = 3; i >= 0; --i)
        out.push_back(char((uint32_t(int32_t(v)) >> (8 * i)) & 0xFF));
    }
  }
  return out;
}

struct CidFd {
  std::vector<std::string> subrs;  // plaintext
  int len_iv = 4;
  bool std_vw = true;
  std::string extra;  // more keys of its Private dict
};
struct CidGlyph {
  int fd;
  std::string plain;  // empty: no glyph at this CID
};

struct CidFont {
  int fd_bytes = 1;
  int gd_bytes = 2;
  int sd_bytes = 2;
  std::vector<CidFd> fds;
  std::vector<CidGlyph> cids;
  int fd_array_count = -1;  // -1: as many as fds
  std::string start_data_type = "Binary";
  int64_t start_data_extra = 0;  // added to the length StartData is given
  bool omit_cid_map_offset = false;
  bool cid_init = true;
  std::string extra_top;  // more keys of the font dictionary
  int64_t cid_map_offset_shift = 0;
  int64_t subr_map_offset_shift = 0;
  std::function<void(std::string&)> patch_data;  // the binary block, once built

  // Where the parts of the binary block start.
  int64_t cid_map_offset = 0;
  std::vector<int64_t> subr_map_offsets;
  std::vector<std::vector<std::string>> subr_bytes;  // as stored, encrypted
  std::vector<std::string> glyph_bytes;

  std::string Data() {
    const int entry = fd_bytes + gd_bytes;
    const int64_t cid_map_size = int64_t(cids.size() + 1) * entry;
    int64_t at = cid_map_size;
    subr_map_offsets.clear();
    for (const CidFd& fd : fds) {
      subr_map_offsets.push_back(at);
      at += int64_t(fd.subrs.size() + 1) * sd_bytes;
    }
    std::string maps_end_to_data;
    std::vector<std::string> subr_maps;
    subr_bytes.clear();
    for (size_t i = 0; i < fds.size(); ++i) {
      std::string map;
      subr_bytes.emplace_back();
      for (size_t k = 0; k <= fds[i].subrs.size(); ++k) {
        PutBigEndian(map, at, sd_bytes);
        if (k == fds[i].subrs.size()) break;
        const std::string bytes = EncryptCharstring(fds[i].subrs[k], fds[i].len_iv);
        subr_bytes.back().push_back(bytes);
        maps_end_to_data += bytes;
        at += int64_t(bytes.size());
      }
      subr_maps.push_back(map);
    }
    std::string cid_map;
    glyph_bytes.clear();
    for (size_t c = 0; c <= cids.size(); ++c) {
      const int fd = c < cids.size() ? cids[c].fd : 0;
      if (fd_bytes) PutBigEndian(cid_map, fd, fd_bytes);
      PutBigEndian(cid_map, at, gd_bytes);
      if (c == cids.size()) break;
      const int len_iv = size_t(fd) < fds.size() ? fds[size_t(fd)].len_iv : 4;
      const std::string bytes =
          cids[c].plain.empty() ? std::string() : EncryptCharstring(cids[c].plain, len_iv);
      glyph_bytes.push_back(bytes);
      maps_end_to_data += bytes;
      at += int64_t(bytes.size());
    }
    std::string data = cid_map;
    for (const std::string& map : subr_maps)
      data += map;
    data += maps_end_to_data;
    if (patch_data) patch_data(data);
    return data;
  }

  static void PutBigEndian(std::string& out, int64_t value, int n) {
    for (int i = n - 1; i >= 0; --i)
      out.push_back(char((value >> (8 * i)) & 0xFF));
  }

  std::string Program() {
    const std::string data = Data();
    const int declared = fd_array_count >= 0 ? fd_array_count : int(fds.size());
    std::string text =
        "%!PS-Adobe-3.0 Resource-CIDFont\n"
        "%%DocumentNeededResources: ProcSet (CIDInit)\n";
    if (cid_init) text += "/CIDInit /ProcSet findresource begin\n";
    text +=
        "20 dict begin\n"
        "/CIDFontName /Test-CID def\n"
        "/CIDFontType 0 def\n"
        "/CIDSystemInfo 3 dict dup begin\n"
        "/Registry (Adobe) def\n/Ordering (Identity) def\n/Supplement 0 def\nend def\n"
        "/FontBBox [0 -100 1000 900] def\n" +
        extra_top;
    if (!omit_cid_map_offset) {
      text += "/CIDMapOffset " + std::to_string(cid_map_offset + cid_map_offset_shift) + " def\n";
    }
    text += "/FDBytes " + std::to_string(fd_bytes) + " def\n/GDBytes " + std::to_string(gd_bytes) +
            " def\n/CIDCount " + std::to_string(cids.size()) + " def\n/FDArray " +
            std::to_string(declared) + " array\n";
    for (size_t i = 0; i < fds.size(); ++i) {
      text += "dup " + std::to_string(i) +
              "\n%ADOBeginFontDict\n14 dict begin\n/FontName /Test-CID-F" + std::to_string(i) +
              " def\n/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] def\n"
              "/PaintType 0 def\n/Private 18 dict dup begin\n/BlueValues [-15 0 500 515] def\n";
      if (fds[i].std_vw) text += "/StdVW [" + std::to_string(80 + i) + "] def\n";
      if (fds[i].len_iv != 4) text += "/lenIV " + std::to_string(fds[i].len_iv) + " def\n";
      text += fds[i].extra;
      text += "/SubrMapOffset " + std::to_string(subr_map_offsets[i] + subr_map_offset_shift) +
              " def\n/SDBytes " + std::to_string(sd_bytes) + " def\n/SubrCount " +
              std::to_string(fds[i].subrs.size()) +
              " def\nend def\ncurrentdict end\n%ADOEndFontDict\nput\n";
    }
    // The resource definition that closes a CIDFont program.
    text += "def\n/CIDFontName currentdict /CIDFont defineresource pop\nend\nend\n";
    text += "%%BeginData: " + std::to_string(data.size()) + " Binary Bytes\n(" + start_data_type +
            ") " + std::to_string(int64_t(data.size()) + start_data_extra) + " StartData " + data;
    return text;
  }
};

// The glyphs of ThreeDictFont as t1disasm text, by CID ("": no glyph), with
// their font dicts, and the subroutines of its first dict: the text lets a
// test assemble the same outlines into a name-keyed font as well.
struct CidGlyphText {
  int fd;
  std::string text;  // "": no glyph at this CID
};
inline std::vector<CidGlyphText> ThreeDictGlyphTexts() {
  return {
      {0, "0 500 hsbw endchar"},
      {2, "20 600 hsbw 0 0 rmoveto 560 0 rlineto 0 600 rlineto -560 0 rlineto closepath endchar"},
      {0, ""},
      {0, "40 500 hsbw 0 0 rmoveto 0 callsubr 400 0 rlineto closepath endchar"},
      {2,
       "50 600 hsbw 0 0 rmoveto 100 200 200 200 300 0 rrcurveto -150 -400 rlineto closepath "
       "endchar"},
  };
}
inline std::vector<std::string> ThreeDictFirstSubrTexts() {
  return {"0 700 rlineto return", "return"};
}

// Three font dicts; the middle one is used by no glyph, CID 2 has no glyph.
// The glyphs draw real outlines, one through a subroutine, and each used dict
// has widths of its own (500 in the first, 600 in the third), so that a
// compile shows the widths chosen per font dict. A test that wants more
// glyphs gives `glyphs` in place of these.
inline CidFont ThreeDictFont(const std::vector<CidGlyphText>& glyphs = ThreeDictGlyphTexts()) {
  CidFont f;
  std::vector<std::string> first_subrs;
  for (const std::string& text : ThreeDictFirstSubrTexts())
    first_subrs.push_back(Type1Charstring(text));
  f.fds = {{first_subrs, 4, true}, {{Type1Charstring("return")}, 4, true}, {{}, -1, true}};
  for (const CidGlyphText& g : glyphs)
    f.cids.push_back({g.fd, Type1Charstring(g.text)});
  return f;
}

}  // namespace kwtest
