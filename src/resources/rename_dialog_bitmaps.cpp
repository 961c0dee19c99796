// Placeholder: the dialog's pictures come with the dialog.
#include "resources/program_resources.h"

namespace res {

std::span<const BITMAP_RESOURCE> RenameDialogBitmaps() {
  return {};
}

}  // namespace res
