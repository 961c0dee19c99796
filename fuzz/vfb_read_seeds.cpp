// Writes the seed corpus of the vfb_read fuzz target: native font files made
// by our writer from the test fixtures, from an empty font to fonts with every
// part, glyph groups and a second font.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "../tests/support/vfb_fixtures.h"
#include "formats/vfb.h"

namespace {

void Save(const std::string& folder, const char* name, FONT& font, FONT* second = nullptr,
          const std::function<void(SAVESTREAM&)>& setup = nullptr) {
  SAVESTREAM out(2);
  if (setup) setup(out);
  if (!out.WriteFont(&font, second)) {
    std::fprintf(stderr, "%s: not written\n", name);
    return;
  }
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return;
  std::fwrite(out.Bytes().data(), 1, out.Bytes().size(), f);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];

  FONT empty(1);
  Save(folder, "empty.vfb", empty);
  Save(folder, "full-1.vfb", *fixtures::MakeVfbFullFont(0));
  Save(folder, "full-2.vfb", *fixtures::MakeVfbFullFont(1));
  Save(folder, "full-4.vfb", *fixtures::MakeVfbFullFont(2));
  Save(folder, "gapped.vfb", *fixtures::MakeVfbGappedFont());
  Save(folder, "mask-swapped.vfb", *fixtures::MakeVfbMaskFont(true));

  auto groups = fixtures::MakeVfbFullFont(1);
  Save(folder, "older-groups.vfb", *groups, nullptr,
       [](SAVESTREAM& out) { out.modern_glyphs = 0; });
  auto second = fixtures::MakeVfbGappedFont();
  Save(folder, "second-font.vfb", *fixtures::MakeVfbGappedFont(), second.get());
  // The window state with a slot, and no encoding block.
  auto codepages = fixtures::MakeVfbGappedFont();
  codepages->chart_mode = FONT::kCodepageMode;
  Save(folder, "window-state.vfb", *codepages, nullptr, [](SAVESTREAM& out) {
    out.encoding_slot = 3;
    out.write_flags = SAVESTREAM::kFullInfo;
  });
  return 0;
}
