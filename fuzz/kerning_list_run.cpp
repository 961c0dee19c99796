// Reads arbitrary bytes as a kerning list file of the metrics window: its
// title for the list of lists, then a run that kerns its lines' pairs in a
// small font and limits the pairs. None may crash or hang; the title stays
// within its length, the run reads the file, and no more pairs remain than
// the run allows, none below its minimum.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "editors/auto_metrics_run.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"

namespace kerning_list_run_fuzz {

void Require(bool condition) {
  if (!condition) std::abort();
}

// "A", "V" and "space" at their codes and "Zed" by name only, without
// outlines: the renderer has tests of its own, and measuring every pair of
// long inputs would make each run take seconds.
std::unique_ptr<FONT> SmallFont() {
  auto font = std::make_unique<FONT>(0);
  font->encoding = std::make_unique<ENCODING>();
  font->encoding->SetName(32, "space");
  font->encoding->SetName(65, "A");
  font->encoding->SetName(86, "V");
  font->encoding->FillEmptySlots();
  for (const char* name : {"A", "V", "space", "Zed"}) {
    auto* g = new GLYPH(1);
    g->SetName(name);
    g->SetWidth(0, 500);
    font->glyphs.Append(&g, 1);
  }
  font->chart_mode = FONT::kNamesMode;
  font->BuildNamesCodeMap();
  return font;
}

}  // namespace kerning_list_run_fuzz

namespace klr = kerning_list_run_fuzz;

// Longer inputs only repeat lines.
constexpr size_t kMostBytes = 65536;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMostBytes) return 0;
  const int fd = memfd_create("kerning-list", MFD_CLOEXEC);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += size_t(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);

  std::string title;
  klr::Require(kerning_lists::ReadTitle(path, &title));
  klr::Require(title.size() <= kerning_lists::kMaxTitleChars);

  auto font = klr::SmallFont();
  // Old pairs of several sizes, which the run limits and trims like its own.
  font->GetGlyph(0)->SetKerningPair(1, -5, 0, 0, 1);
  font->GetGlyph(1)->SetKerningPair(0, -3, 0, 0, 1);
  font->GetGlyph(1)->SetKerningPair(3, 40, 0, 0, 1);
  font->GetGlyph(3)->SetKerningPair(1, -90, 0, 0, 1);
  AUTOKERNPARAMS params;
  params.space = 20;
  params.maximumPairs = 2;
  params.minimumValue = 4;
  const kerning_lists::LIST_RUN run =
      kerning_lists::RunList(font.get(), path, params, 0, [](int64_t at, int64_t total) {
        klr::Require(at >= 0 && at <= total);
        return false;
      });
  klr::Require(run.opened == (written == size));
  klr::Require(font->CountKerningPairs(0) <= 2);
  GEOMCONTEXT context;
  context.master = 0;
  for (int32_t l = 0; l < font->GlyphCount(); ++l)
    for (int32_t r = 0; r < font->GlyphCount(); ++r) {
      const int32_t v = font->GetGlyph(l)->GetKerningValue(context, r);
      klr::Require(v == 0 || std::abs(v) >= 4);
    }
  close(fd);
  return 0;
}
