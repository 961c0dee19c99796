// Writes the seed corpus of the sfnt_read fuzz target: small sfnt files built
// here byte by byte (the smallest font, private tables with an embedded native
// font, bdat and bloc, a repeated tag, layout tables that are dropped, an
// unsorted directory, a table past the end of the file) and, where DejaVu
// Sans is installed, that font with its large tables removed, written by our
// own model.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/tt_model.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}

Bytes Filled(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i)
    b[i] = uint8_t(seed + i * 5);
  return b;
}

struct Entry {
  std::string tag;
  Bytes data;
  uint32_t extra_length = 0;  // added to the listed length
};

Bytes Sfnt(const std::vector<Entry>& entries) {
  Bytes out;
  Put32(out, 0x00010000);
  Put16(out, uint32_t(entries.size()));
  Put16(out, 0), Put16(out, 0), Put16(out, 0);
  size_t at = 12 + 16 * entries.size();
  Bytes data;
  for (const Entry& e : entries) {
    out.insert(out.end(), e.tag.begin(), e.tag.end());
    Put32(out, 0);
    Put32(out, uint32_t(at + data.size()));
    Put32(out, uint32_t(e.data.size() + e.extra_length));
    data.insert(data.end(), e.data.begin(), e.data.end());
    while (data.size() % 4)
      data.push_back(0);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

bool Save(const std::filesystem::path& path, const uint8_t* bytes, size_t n) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes, 1, n, f) == n;
  return std::fclose(f) == 0 && ok;
}

Entry Head() {
  return {"head", Filled(54, 1)};
}
Entry Maxp() {
  return {"maxp", Filled(32, 2)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::vector<std::pair<const char*, Bytes>> seeds = {
      {"minimal", Sfnt({Head(), Maxp()})},
      {"private", Sfnt({{"TSI0", Filled(9, 3)},
                        Head(),
                        {"SXVF", Filled(40, 4)},
                        Maxp(),
                        {"TSIV", Filled(5, 5)},
                        {"vmtx", Filled(8, 6)}})},
      {"bitmaps", Sfnt({Head(),
                        Maxp(),
                        {"bdat", Filled(12, 7)},
                        {"bloc", Filled(20, 8)},
                        {"EBSC", Filled(6, 9)}})},
      {"repeated", Sfnt({Head(),
                         {"cvt ", Filled(8, 10)},
                         Maxp(),
                         {"cvt ", Filled(6, 11)},
                         {"TSI1", Filled(3, 12)},
                         {"TSI1", Filled(7, 13)}})},
      {"layout", Sfnt({{"GSUB", Filled(10, 14)},
                       {"GPOS", Filled(10, 15)},
                       Head(),
                       Maxp(),
                       {"DSIG", Filled(8, 16)},
                       {"zzzz", Filled(4, 17)}})},
      {"past_end", Sfnt({Head(), Maxp(), {"cmap", Filled(16, 18), 1000}})},
      {"no_head", Sfnt({Maxp(), {"name", Filled(30, 19)}})},
  };
  for (const auto& [name, bytes] : seeds) {
    if (!Save(folder / name, bytes.data(), bytes.size())) return 1;
  }

  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (std::filesystem::exists(dejavu)) {
    TTF_FILE_PC in(dejavu, kTtfOpenRead);
    TTF font;
    font.ReadFrom(&in);
    for (int index :
         {kTableGlyf, kTableLoca, kTableHmtx, kTablePost, kTableName, kTableKern, kTableCmap}) {
      font.RemoveTable(index);
    }
    TTF_FILE_RAM out(4096);
    font.WriteTo(&out);
    if (font.error != kTtErrorNone ||
        !Save(folder / "dejavu_small", out.Buffer(), size_t(out.Length()))) {
      return 1;
    }
  }
  return 0;
}
