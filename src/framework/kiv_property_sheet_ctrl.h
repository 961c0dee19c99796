// A property sheet that sits as a child control in a dialog (the colour
// dialog's two pages): its tab control fills the sheet and the pages fill the
// tab control's page area whenever the sheet is sized or the tab changes.
// Made with new and created as a child, it deletes itself once its window is
// gone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/property_sheet.h"
#include "resources/accelerators.h"

class CPropertySheetCtrl : public ui::PropertySheet {
 public:
  CPropertySheetCtrl();
  explicit CPropertySheetCtrl(const std::string& caption, ui::Window* parent = nullptr,
                              int startPage = 0);
  ~CPropertySheetCtrl() override;

  // Keys of an accelerator table (none by default) are tried before the
  // sheet's own handling.
  void SetAccelerators(ui::AccelTable table) { m_hAccel = table; }
  // Made with new: the object deletes itself with its window.
  void SetAutoDelete(bool autoDelete) { m_bAutoDelete = autoDelete; }

  // Every page with a window: left and top kept, width the client width
  // less three edges, height the client height less its top and one edge.
  void FitPages();

  bool PreTranslateMessage(ui::Message& message) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void PostNcDestroy() override;

 protected:
  bool OnInitDialog() override;

  ui::AccelTable m_hAccel;
  bool m_bAutoDelete = false;
};
