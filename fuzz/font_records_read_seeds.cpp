// Writes the seed corpus of the font_records_read fuzz target: every block of
// a default record and of one with every list filled, behind its selector byte.
#include <cstdio>
#include <string>

#include "model/binstream.h"
#include "model/export_params.h"
#include "model/ttinfo.h"

namespace {

// Serializes the font-wide record blocks, each once from default records and once from filled
// ones, into files that start with the selector byte the fuzz target reads. The selector and the
// block go through one stream, so a file is simply that stream's bytes. The selectors must match
// the order of the target's block list, or a block would be read as another kind. The old stem
// block is put together by hand at the end of main, outside the common path.
void Save(const std::string& folder, const std::string& name, uint8_t selector,
          int (*write)(BINSTREAM&, const TTINFO&, const EXPORT_PARAMS&), const TTINFO& info,
          const EXPORT_PARAMS& params) {
  BINSTREAM s;
  s.growable = true;
  s.WriteByte(selector);
  // The writer runs before the file is opened, so one that returns 0 leaves no empty or partial
  // seed behind.
  if (!write(s, info, params)) return;
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return;
  std::fwrite(s.Buffer(), 1, size_t(s.GetSize()), f);
  std::fclose(f);
}

// Both records are changed in place; each writer later picks out just the part that its block
// stores.
void Fill(TTINFO& info, EXPORT_PARAMS& params) {
  // The doubled backslash puts a real backslash into the name, so the text holds the escape as
  // characters and not the character it stands for.
  info.SetNameRecord(3, 1, 1033, 1, "Sans \\2013 Text");
  info.SetNameRecord(1, 0, 0, 4, "Sans \\E9");
  TTINFO_STEMRECORD stem(120, 2048);
  std::snprintf(stem.name, sizeof stem.name, "%s", "Y: 120");
  info.hstem_data.Append(&stem, 1);
  TTINFO_STEMRECORD wide(310, 2048);
  info.vstem_data.Append(&wide, 1);
  info.SetPPMRecord(4, 12, 3);
  // Negative values here, beside the positive ones above, put signed numbers into the block.
  info.SetPPMRecord(-2, 9, -1);
  info.vdmx.push_back({12, 900, -220});
  info.head_units_per_em = 1000;
  params.AutohintingHRatio = 2.75;
  params.DuplicateX = -40;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  TTINFO plain;
  EXPORT_PARAMS plainParams;
  TTINFO full;
  EXPORT_PARAMS fullParams;
  Fill(full, fullParams);
  struct Writer {
    const char* name;
    uint8_t selector;
    // One signature for all blocks, though each writer uses only one of the two records; lambdas
    // without captures convert to this plain pointer.
    int (*write)(BINSTREAM&, const TTINFO&, const EXPORT_PARAMS&);
  };
  const Writer writers[] = {
      {"names", 0, [](BINSTREAM& s, const TTINFO& i, const EXPORT_PARAMS&) { return i.WriteNameRecords(s); }},
      {"tables", 1, [](BINSTREAM& s, const TTINFO& i, const EXPORT_PARAMS&) { return i.WriteTables(s); }},
      {"stem_thresholds", 3,
       [](BINSTREAM& s, const TTINFO& i, const EXPORT_PARAMS&) { return i.WriteStemThresholds(s); }},
      {"stem_widths", 4, [](BINSTREAM& s, const TTINFO& i, const EXPORT_PARAMS&) { return i.WriteStemWidths(s); }},
      {"vdmx", 5, [](BINSTREAM& s, const TTINFO& i, const EXPORT_PARAMS&) { return i.WriteVdmx(s); }},
      {"ppm", 6, [](BINSTREAM& s, const TTINFO& i, const EXPORT_PARAMS&) { return i.WritePPMRecords(s); }},
      {"export", 7, [](BINSTREAM& s, const TTINFO&, const EXPORT_PARAMS& p) { return p.Write(s); }},
  };
  for (const Writer& w : writers) {
    Save(folder, std::string(w.name) + "_default", w.selector, w.write, plain, plainParams);
    Save(folder, std::string(w.name) + "_filled", w.selector, w.write, full, fullParams);
  }
  // The oldest stem form has no writer: a count and two thresholds per stem, per table.
  BINSTREAM old;
  old.growable = true;
  old.WriteByte(2);
  for (int table = 0; table < 2; ++table) {
    // The first table gets two stems, (12, 20) and (15, 25), the second only one, (12, 20), so the
    // counts differ between the tables.
    old.WriteInt(2 - table);
    for (int stem = 0; stem < 2 - table; ++stem) {
      old.WriteInt(12 + 3 * stem);
      old.WriteInt(20 + 5 * stem);
    }
  }
  // The target reads this form but writes it back as the current stem block, and compares the
  // bytes from there on.
  if (FILE* f = std::fopen((folder + "/old_stems").c_str(), "wb")) {
    std::fwrite(old.Buffer(), 1, size_t(old.GetSize()), f);
    std::fclose(f);
  }
  return 0;
}
