// The program's own resource tables, one source file per kind of data; the
// program's module (resources.h) is made of them.
#pragma once

#include <span>

#include "resources/resources.h"

namespace res {

std::span<const TEXT_ENTRY> ProgramTexts();
// The bitmaps (splash_pictures.cpp, drawn by tools/gen-splash).
std::span<const BITMAP_RESOURCE> ProgramBitmaps();
// The framework's bitmaps (framework_bitmaps.cpp): the menu image strip.
std::span<const BITMAP_RESOURCE> FrameworkBitmaps();
// The main window's toolbar button images (toolbar_bitmaps.cpp): one strip
// per toolbar resource, under the toolbar's id.
std::span<const BITMAP_RESOURCE> ToolbarBitmaps();
// The Customize sheet's pictures (customize_bitmaps.cpp): its Help button and
// the editable list's caption buttons.
std::span<const BITMAP_RESOURCE> CustomizeBitmaps();
// The glyph class dialog's buttons (class_dialog_bitmaps.cpp) and the rename
// dialog's (rename_dialog_bitmaps.cpp).
std::span<const BITMAP_RESOURCE> ClassDialogBitmaps();
std::span<const BITMAP_RESOURCE> RenameDialogBitmaps();
// The glyph picker's select and mark buttons (picker_dialog_bitmaps.cpp).
std::span<const BITMAP_RESOURCE> PickerDialogBitmaps();
// The find dialog's clipboard and selection buttons (find_dialog_bitmaps.cpp).
std::span<const BITMAP_RESOURCE> FindDialogBitmaps();
// The family-name check's visit button (shop_dialog_bitmaps.cpp).
std::span<const BITMAP_RESOURCE> ShopDialogBitmaps();
// The transformation program dialog's and its lists' buttons
// (transform_bitmaps.cpp).
std::span<const BITMAP_RESOURCE> TransformBitmaps();
// The Properties panel's node page buttons (node_page_bitmaps.cpp).
std::span<const BITMAP_RESOURCE> NodePageBitmaps();
// The transformation panels' corner icon (action_panel_icons.cpp).
std::span<const ICON_RESOURCE> ActionPanelIcons();
// The envelope shape list's tiles (envelope_bitmaps.cpp, drawn by
// tools/gen-envelope-tiles from the envelope shape table).
std::span<const BITMAP_RESOURCE> EnvelopeBitmaps();
// The Classes panel's toolbar images and class handle
// (classes_panel_bitmaps.cpp).
std::span<const BITMAP_RESOURCE> ClassesPanelBitmaps();
// The Collection panel's toolbar images (collection_panel_bitmaps.cpp).
std::span<const BITMAP_RESOURCE> CollectionPanelBitmaps();
std::span<const MENU_RESOURCE> ProgramMenus();

}  // namespace res
