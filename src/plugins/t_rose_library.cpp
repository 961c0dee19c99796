// The T_ROSE library: its names, its dialogs and its two shapes, handed to
// the exports every shape library shares.
#include <array>

#include "platform/dialog.h"
#include "plugins/prim_module.h"
#include "plugins/t_rose.h"
#include "plugins/t_rose_dialogs.h"

namespace {

constexpr std::array<res::TEXT_ENTRY, 2> kRoseTexts = {{
    {t_rose::rose_text::kStar, "Star"},
    {t_rose::rose_text::kPolygon, "Polygon"},
}};

void RegisterRoseDialogs(res::ModuleId module) {
  ui::RegisterDialogTemplate(module, t_rose::rose_id::kStarDialog, &t_rose::StarDialogTemplate());
  ui::RegisterDialogTemplate(module, t_rose::rose_id::kPolygonDialog,
                             &t_rose::PolygonDialogTemplate());
}

int32_t MakeRoseShapes(res::ModuleId module, PRIM_BASE** shapes) {
  // Made once; the shapes live, with their sizes, until the process ends.
  shapes[0] = new t_rose::PRIM_STAR(module);
  shapes[1] = new t_rose::PRIM_POLYGON(module);
  return 2;
}

}  // namespace

const PRIM_LIBRARY& PrimLibrary() {
  static const PRIM_LIBRARY library{"T_ROSE", kRoseTexts, &RegisterRoseDialogs, &MakeRoseShapes};
  return library;
}
