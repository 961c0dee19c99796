// The dialog bar: a sizing bar that holds the controls of a dialog template.
// Fixed, it is as large as its template (grown by its borders) wherever it
// docks; sizing, it lays out as any sizing bar. Its controls send their
// commands and notifications to the frame, as a toolbar's buttons do, and the
// idle update pass enables, checks and renames them. The dock bar packs it
// edge to edge like the framework's other bars.
//
// No window of the program makes one; a plug-in or a stored state may. The
// bar is made by name and then created from a template of our own
// (ui::DialogTemplate), by number or given.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/kiv_sizing_bar.h"
#include "platform/command.h"
#include "platform/dialog.h"
#include "platform/runtime_class.h"
#include "resources/resources.h"

// What a dialog needs to create embedded objects. There are none on this
// platform: the bar keeps the record it is given and never reads it.
struct KIVOccDialogInfo;

class CKIVDialogBar : public CKIVSizingControlBar,
                      public ui::RuntimeObject,
                      public ui::CommandUIHost {
 public:
  CKIVDialogBar();
  ~CKIVDialogBar() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // Creates the bar and the template's controls: the bar's title is the
  // template's caption (shown in its caption strip when it has one), the
  // template's size in pixels becomes the bar's template size and every
  // size of a sizing bar; `style` as for the sizing bar (window bits and
  // cbrs:: bits). The template's own place, frame and caption style are not
  // used. False, and no window, when the template is unknown, the bar was
  // created already or a window cannot be made.
  bool Create(ui::Window* parent, int32_t templateId, uint32_t style, int id, bool sizing,
              bool hasCaption = false, res::ModuleId module = res::kProgramModule);
  bool CreateIndirect(ui::Window* parent, const ui::DialogTemplate& dialogTemplate, uint32_t style,
                      int id, bool sizing, bool hasCaption = false);
  using CKIVSizingControlBar::Create;

  // A control of the template, or null.
  ui::Window* GetDlgItem(int itemId) const;
  // The child window the controls live in (null before creation).
  ui::Dialog* Contents() const;

  // Stores the record; true.
  virtual bool SetOccDialogInfo(KIVOccDialogInfo* info);

  // Sizing: the sizing bar's. Fixed: the template size (the whole side's
  // length along it when stretching), grown by the inside borders and by the
  // sizing bar's frame around the client area, at least the platform bar's
  // own size.
  ui::Size CalcFixedLayout(bool stretch, bool horizontal) override;
  ui::Size CalcDynamicLayout(int32_t length, uint32_t mode) override;
  // The template's controls against the command route.
  void OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) override;
  bool ClipCaptionToUpdateRegion() override { return false; }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // ---- ui::CommandUIHost: the controls with an id (static texts left out) ----
  int CommandUICount() const override;
  uint32_t CommandUIId(int index) const override;
  void ApplyCommandUI(int index, const ui::CommandUI& ui) override;
  bool DisableUnhandledItems() const override { return m_bDisableIfNoHandler; }

  // ---- fields ----
  gfx::Size m_sizeDefault{0, 0};  // the template's size
  bool m_bSizing = false;
  KIVOccDialogInfo* m_pOccDialogInfo = nullptr;
  // The template the bar was made from: its number and module (0: given,
  // not by number).
  int32_t m_nTemplateId = 0;
  res::ModuleId m_nTemplateModule = res::kProgramModule;

 private:
  class ContentsDialog;
  // Places the contents inside the borders.
  void PlaceContents();
  // The update item of the index, or null.
  ui::Window* UpdateItem(int index) const;

  std::unique_ptr<ContentsDialog> contents_;
  // The frame (border, sizing edges, caption) the last non-client layout
  // put around the client area, in total across and along.
  gfx::Size ncFrame_{0, 0};
  std::vector<ui::Window*> items_;
  bool m_bDisableIfNoHandler = true;
};
