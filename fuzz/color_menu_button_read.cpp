// Reads arbitrary bytes as a stored colour menu button, as the toolbar state
// reader meets one: the first byte chooses the bare body or an object record
// read as a toolbar button. Nothing may crash or allocate for a count the
// bytes cannot hold; a button read whole writes itself back into bytes that
// read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "framework/kiv_color_menu_button.h"
#include "platform/archive.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<uint8_t> StoredColorMenuButton(CKIVToolbarButton& button) {
  ui::Archive out;
  button.Serialize(out);
  Require(!out.Failed());
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  CKIVColorMenuButton::Class();
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  ui::Archive in(bytes);
  std::unique_ptr<CKIVToolbarButton> button;
  if (data[0] & 1) {
    std::unique_ptr<ui::ArchiveObject> object = in.ReadObject(CKIVToolbarButton::Class());
    if (object == nullptr) return 0;
    button.reset(dynamic_cast<CKIVToolbarButton*>(object.release()));
    Require(button != nullptr);
  } else {
    button = std::make_unique<CKIVColorMenuButton>();
    button->Serialize(in);
  }
  if (in.Failed() || dynamic_cast<CKIVColorMenuButton*>(button.get()) == nullptr) return 0;
  const std::vector<uint8_t> again = StoredColorMenuButton(*button);
  CKIVColorMenuButton copy;
  ui::Archive back(again);
  copy.Serialize(back);
  Require(!back.Failed() && back.BytesLeft() == 0);
  Require(StoredColorMenuButton(copy) == again);
  return 0;
}
