// Buttons travel between bars, the menu bar, popup menus and the customise
// dialog by drag and drop, in the toolbar button format. Every toolbar drag
// uses the one drop source: it shows the framework's copy, move and delete
// cursors (16004, 16146, 16133) and records whether the drag really began,
// whether Escape ended it and whether the pointer is over no bar. Each bar
// registers a drop target for its window: it accepts only button data and
// only in customisation mode, and hands every event to the bar's drag slots.
#pragma once

#include <cstdint>

#include "platform/dragdrop.h"

class CKIVToolBar;

class CKIVToolBarDropSource : public ui::DropSource {
 public:
  void OnBeginDrag() override;
  ui::DragAction QueryContinueDrag(bool escapePressed, uint32_t keyState) override;
  bool GiveFeedback(uint32_t effect) override;

  // The pointer is over no toolbar (the bars' drag leave and enter set it).
  bool m_bDragOutsideBars = true;
  bool m_bEscapePressed = false;
  // The bar clears it before each drag.
  bool m_bDragStarted = false;
  // Loaded at the first drag, kept; null when a cursor failed to load.
  const ui::Cursor* m_hcurDelete = nullptr;
  const ui::Cursor* m_hcurMove = nullptr;
  const ui::Cursor* m_hcurCopy = nullptr;
  bool m_bCursorsLoaded = false;
};

class CKIVToolBarDropTarget : public ui::DropTarget {
 public:
  // Remembers the bar and registers its window.
  bool Register(CKIVToolBar* bar);
  CKIVToolBar* GetToolBar() const { return m_pOwner; }

  uint32_t DragEnter(ui::Window* window, const ui::DataObject& data, uint32_t keyState,
                     ui::Point screen, uint32_t allowed) override;
  uint32_t DragOver(ui::Window* window, const ui::DataObject& data, uint32_t keyState,
                    ui::Point screen, uint32_t allowed) override;
  void DragLeave(ui::Window* window) override;
  uint32_t Drop(ui::Window* window, const ui::DataObject& data, uint32_t keyState,
                ui::Point screen, uint32_t defaultEffect, uint32_t allowed) override;

 private:
  CKIVToolBar* m_pOwner = nullptr;
};
