// The properties dialogs of the T_ROSE shapes: template 130 (the star's
// rays and radii) and template 131 (the polygon's sides and radius, with a
// hidden third field), run by one dialog class over three integers.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace t_rose {

namespace rose_id {
constexpr int32_t kStarDialog = 130;
constexpr int32_t kPolygonDialog = 131;
constexpr int kCount = 1000;   // rays or sides
constexpr int kFirst = 1001;   // inner radius, or the polygon's radius
constexpr int kSecond = 1002;  // outer radius; hidden in the polygon's dialog
}  // namespace rose_id

const ui::DialogTemplate& StarDialogTemplate();
const ui::DialogTemplate& PolygonDialogTemplate();

// Exchanges count, first and second with controls 1000, 1001 and 1002 in
// this order. The count must lie between 1 and 1000: the shapes cannot
// divide a turn by less, and more would ask for a preview of thousands of
// points per drag step.
class RosePropertiesDialog : public ui::Dialog {
 public:
  RosePropertiesDialog(int32_t templateId, ui::Window* parent, res::ModuleId module)
      : ui::Dialog(templateId, parent, module) {}

  int32_t count = 0;
  int32_t first = 0;
  int32_t second = 0;

  void DoDataExchange(ui::DataExchange* dx) override;
};

}  // namespace t_rose
