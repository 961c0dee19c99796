// The option panels of the transformation actions: small child dialogs laid
// over a host's placeholder control, whose members are the action's values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "framework/kiv_dialog.h"
#include "geometry/actions.h"
#include "platform/controls_tree.h"
#include "platform/dialog.h"

namespace gfx {
class Icon;
}

// A new panel object for an action's dialog template (not yet a window);
// null for a template that is no action's panel. The caller owns it.
ACTION_PANEL* CreateActionPanel(int32_t dialogId);

// ACTION_HOST::ControlRect of a dialog that hosts panels: the control's
// rectangle in the dialog's client coordinates; false without the control.
bool DialogControlRect(const ui::Dialog& dialog, int32_t control, IRECT* rect);

// The names of the four action groups, in the order of ACTION_BASE::group.
inline constexpr int32_t kActionGroupTexts[4] = {4009, 4010, 4011, 4012};
// The item datum of a group in an action tree.
inline constexpr ui::LPARAM kActionGroupDatum = -1;
// Fills tree with the four groups and under them every action of actions,
// labelled by its long description or its short name, its index as datum.
// Returns each action's item (0 where the action is missing).
std::vector<ui::TreeItem> FillActionTree(ui::TreeView& tree,
                                         const std::vector<std::unique_ptr<ACTION_BASE>>& actions,
                                         bool descriptions);

// How a panel's member travels to and from its control.
enum class PANEL_FIELD_KIND { kInteger, kUnsigned, kReal, kCheck, kRadio, kCombo };

// One exchanged member: the control that shows it, its kind and the value the
// panel object starts with.
struct PANEL_FIELD {
  int32_t control;
  PANEL_FIELD_KIND kind;
  double initial = 0;
};

// What a panel does besides exchanging its fields.
namespace panel_trait {
// Enter and Esc ask the host (WMX_REQUEST with wParam 1 or 0, lParam 0) to
// read the panel back or to restore it from the action.
constexpr uint32_t kForwardKeys = 0x1;
// Resizing keeps the icon 1621 at the top right corner.
constexpr uint32_t kPinIcon = 0x2;
}  // namespace panel_trait

// The icon control at a panel's top right corner and its picture.
constexpr int32_t kPanelIconControl = 1621;
constexpr int32_t kPanelIcon = 329;

// The panel base over a dialog class (ui::Dialog, or the framework's dialog
// for the panels that open framework popups). The members are the
// ACTION_PANEL values keyed by control id; the window is made from the
// action's template as a disabled child of the host's window, and the data
// exchange runs over the field table in order.
template <class DialogBase>
class ActionPanelOn : public DialogBase, public ACTION_PANEL {
 public:
  ActionPanelOn(int32_t templateId, std::vector<PANEL_FIELD> fields, uint32_t traits);
  ~ActionPanelOn() override;

  using ui::Dialog::Create;
  bool Create(int32_t dialogId, ACTION_HOST* host) override;
  void MoveTo(const IRECT& rect) override;
  bool UpdateData(bool fromControls) override;
  void Show() override;
  void Destroy() override;

  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(ui::Message& message) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  const std::vector<PANEL_FIELD>& fields() const { return fields_; }
  uint32_t traits() const { return traits_; }

 protected:
  // The enabling that follows the values (after initialisation and after
  // every load of the controls); nothing by default.
  virtual void ApplyRules() {}
  // Enables (or disables) the controls of the ids given.
  void EnableControls(std::initializer_list<int32_t> controls, bool enable);

 private:
  std::vector<PANEL_FIELD> fields_;
  uint32_t traits_;
  std::unique_ptr<gfx::Icon> icon_;
};

extern template class ActionPanelOn<ui::Dialog>;
extern template class ActionPanelOn<CKIVDialog>;

// The panel base most panels (and the envelope panel) derive from.
using CActionPanel = ActionPanelOn<ui::Dialog>;

// A combo box's selection by index, where an index outside the list (a value
// read from a program file) selects nothing and, while nothing is chosen,
// is read back unchanged.
void ExchangePanelCombo(ui::DataExchange* dx, int controlId, int32_t& index);
