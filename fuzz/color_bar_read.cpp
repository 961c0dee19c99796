// Reads arbitrary bytes as a stored colour bar, as the toolbar state reader
// meets one: the first byte chooses the bare body or an object record of the
// bar's class. Nothing may crash or allocate for a count the bytes cannot
// hold; a bar read whole writes itself back into bytes that read back to
// the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "framework/kiv_color_bar.h"
#include "platform/archive.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<uint8_t> StoredColorBar(CKIVColorBar& bar) {
  ui::Archive out;
  bar.Serialize(out);
  Require(!out.Failed());
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  CKIVColorBar::Class();
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  ui::Archive in(bytes);
  std::unique_ptr<CKIVColorBar> bar;
  if (data[0] & 1) {
    std::unique_ptr<ui::ArchiveObject> object = in.ReadObject(CKIVColorBar::Class());
    if (object == nullptr) return 0;
    bar.reset(dynamic_cast<CKIVColorBar*>(object.release()));
    Require(bar != nullptr);
  } else {
    bar = std::make_unique<CKIVColorBar>();
    bar->Serialize(in);
  }
  if (in.Failed()) return 0;
  const std::vector<uint8_t> again = StoredColorBar(*bar);
  CKIVColorBar copy;
  ui::Archive back(again);
  copy.Serialize(back);
  Require(!back.Failed() && back.BytesLeft() == 0);
  Require(StoredColorBar(copy) == again);
  return 0;
}
