// Writes the seed corpus of the toolbar_drop_read fuzz target: drag data as
// the buttons themselves make it (PrepareDrag), and forms a drop must refuse.
// Each seed starts with the flags byte the target reads (Ctrl, the bar's own
// drag, the Button Appearance dialog's answer, quick customisation, the
// pointer's place).
//   build/test/fuzz/serivox_fuzz_seeds toolbar_drop_read fuzz/corpus/toolbar_drop_read
#include <cstdio>
#include <string>
#include <vector>

#include "framework/kiv_menu_button.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_workspace.h"
#include "platform/archive.h"
#include "platform/dragdrop.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The flags byte: bits 0-3 as the target reads them, the pointer's place in
// steps of 6 pixels above.
uint8_t Flags(bool ctrl, bool ownDrag, bool appearanceOk, bool quick, int place) {
  return uint8_t((ctrl ? 1 : 0) | (ownDrag ? 2 : 0) | (appearanceOk ? 4 : 0) | (quick ? 8 : 0) |
                 (place << 4));
}

Bytes Dragged(CKIVToolbarButton& button) {
  ui::DataObject data;
  if (!button.PrepareDrag(data)) return {};
  return data.Get(CKIVToolbarButton::GetDragFormat()).value_or(Bytes{});
}

void Save(const std::string& folder, const char* name, uint8_t flags, const Bytes& bytes) {
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return;
  std::fputc(flags, f);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  static CKIVWorkspace workspace(true);
  CKIVToolbarMenuButton::Class();

  CKIVToolbarButton print(57603, 3, "Print", false, false);
  const Bytes plain = Dragged(print);
  Save(folder, "button", Flags(false, false, false, false, 3), plain);
  Save(folder, "button_ctrl", Flags(true, false, false, false, 9), plain);
  Save(folder, "button_own_place", Flags(false, true, false, false, 6), plain);
  Save(folder, "button_cut", Flags(false, false, false, false, 3),
       Bytes(plain.begin(), plain.begin() + long(plain.size() / 2)));

  CKIVToolbarButton keyed(57601, -1, "&Open\tCtrl+O", false, false);
  Save(folder, "caption_with_key", Flags(false, false, false, false, 1), Dragged(keyed));

  // From the customise dialog's command list, with nothing to show yet.
  CKIVToolbarButton listed(40999, -1, nullptr, false, false);
  listed.m_bFromCommandList = true;
  Save(folder, "listed_nothing_cancel", Flags(false, false, false, false, 2), Dragged(listed));
  Save(folder, "listed_nothing_ok", Flags(false, false, true, true, 2), Dragged(listed));

  // A separator whose stored width no bar could show.
  CKIVToolbarButton separator;
  separator.m_nStyle = tbbs::kSeparator;
  separator.SetImage(0x7FFFFFF0);
  Save(folder, "separator_huge_width", Flags(false, false, false, false, 3), Dragged(separator));

  // A menu with a sub-menu among its items.
  CKIVToolbarMenuButton menu;
  menu.m_nCommand = 0;
  menu.m_strText = "&Edit";
  menu.m_subItems.push_back(new CKIVToolbarButton(57643, -1, "&Undo", false, false));
  auto* sub = new CKIVToolbarMenuButton;
  sub->m_strText = "&Paste Special";
  sub->m_subItems.push_back(new CKIVToolbarButton(57637, -1, "&Paste", false, false));
  menu.m_subItems.push_back(sub);
  const Bytes menuBytes = Dragged(menu);
  Save(folder, "menu_with_sub_items", Flags(false, false, false, true, 4), menuBytes);
  Save(folder, "menu_cut", Flags(false, false, false, false, 4),
       Bytes(menuBytes.begin(), menuBytes.end() - 5));

  // A whole bar under the button format: a class the reader does not make.
  CKIVToolBar bar;
  bar.m_Buttons.push_back(new CKIVToolbarButton(57600, -1, nullptr, false, true));
  ui::Archive archive;
  archive.WriteObject(&bar);
  Save(folder, "foreign_class", Flags(false, false, false, false, 3), archive.Bytes());

  Save(folder, "empty", Flags(false, false, false, false, 0), {});
  return 0;
}
