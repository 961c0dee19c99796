/*
 * Refreshes the macro entries at the end of a menu and hands the menu to the installed popup
 * interface. TrackContextMenu rebuilds on each call, so the menu follows the current macros, while
 * ShowFramePopupMenu shows its menu as it is. Both interfaces are plain pointers that are not
 * owned here, so they must outlive their installation.
 */
#include "appkit/context_menu.h"

#include <memory>

#include "platform/menu.h"

namespace {
SYSTEM_MACRO_SOURCE* g_Macros = nullptr;
CONTEXT_MENU_POPUPS* g_Popups = nullptr;
constexpr size_t kMostTextLength = 127;
}  // namespace

SYSTEM_MACRO_SOURCE* SetSystemMacroSource(SYSTEM_MACRO_SOURCE* source) {
  SYSTEM_MACRO_SOURCE* before = g_Macros;
  g_Macros = source;
  return before;
}

CONTEXT_MENU_POPUPS* SetContextMenuPopups(CONTEXT_MENU_POPUPS* popups) {
  CONTEXT_MENU_POPUPS* before = g_Popups;
  g_Popups = popups;
  return before;
}

void RebuildMacroSubMenu(ui::Menu* menu, int event) {
  if (!menu || event < 0) return;
  int count = menu->GetItemCount();
  if (count > 0) {
    // Only the last item is examined, so a "Macro" sub-menu followed by other items stays. The
    // sub-menu goes before the separator, undoing an earlier rebuild in reverse order.
    std::string text = menu->GetString(uint32_t(count - 1), ui::mf::kByPosition);
    if (text.size() > kMostTextLength) text.resize(kMostTextLength);
    if (text == "Macro" && menu->GetSubMenu(count - 1))
      menu->Delete(uint32_t(count - 1), ui::mf::kByPosition);
  }
  count = menu->GetItemCount();
  if (count > 0 &&
      (menu->GetState(uint32_t(count - 1), ui::mf::kByPosition) & ui::mf::kSeparator) != 0)
    menu->Delete(uint32_t(count - 1), ui::mf::kByPosition);

  if (!g_Macros || !g_Macros->RuntimeAvailable()) return;
  // This call also resets the cursor that FindNext moves on, so it has to come before the loop.
  const int macros = g_Macros->CountForEvent(event);
  if (macros <= 0) return;
  menu->AppendSeparator();
  std::unique_ptr<ui::Menu> popup = ui::Menu::CreatePopup();
  for (int k = 0; k < macros; ++k) {
    const int macro = g_Macros->FindNext(event);
    if (macro < 0) break;
    const int ordinal = g_Macros->OrdinalOf(macro);
    // Event 200 with ordinal 3 gives command 11203.
    popup->Append(ui::mf::kString, kFirstMacroCommand + uint32_t(event) + uint32_t(ordinal),
                  g_Macros->Title(macro));
  }
  menu->AppendSubMenu(ui::mf::kPopup, std::move(popup), "Macro");
}

ui::Window* TrackContextMenu(ui::Menu* menu, int32_t x, int32_t y, int event, ui::Window* owner) {
  if (!menu) return nullptr;
  RebuildMacroSubMenu(menu, event);
  return g_Popups ? g_Popups->TrackPopupMenu(menu, x, y, owner) : nullptr;
}

ui::Window* ShowAppContextMenu(int32_t menuId, int subIndex, int32_t x, int32_t y, int event,
                               ui::Window* owner) {
  if (!g_Popups) return nullptr;
  ui::Menu* menu = g_Popups->GetMenuById(menuId);
  if (!menu || subIndex < 0) return nullptr;
  ui::Menu* sub = menu->GetSubMenu(subIndex);
  if (!sub) return nullptr;
  return TrackContextMenu(sub, x, y, event, owner);
}

void ShowFramePopupMenu(ui::Menu* menu, int32_t x, int32_t y, ui::Window* owner) {
  if (!menu || !g_Popups) return;
  g_Popups->ShowFramePopup(menu, x, y, owner);
}
