// A host dialog and option panels for the transformation actions, without
// windows: the panel's "controls" are a second set of values that the data
// exchange copies to and from the members, so a test can type into a control
// and see what the action reads back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "geometry/actions.h"

namespace fixtures {

class FakeActionPanel;

class FakeActionHost : public ACTION_HOST {
 public:
  bool hasWindow = true;
  bool hasPlaceholder = true;
  bool panelsCreate = true;  // false: Create fails
  IRECT placeholder{10, 20, 330, 90};
  std::vector<int32_t> createdDialogs;  // template ids of the panels made
  FakeActionPanel* lastPanel = nullptr;
  int livePanels = 0;

  bool HasWindow() const override { return hasWindow; }
  ACTION_PANEL* CreatePanel(int32_t dialogId) override;
  bool ControlRect(int32_t control, IRECT* rect) const override {
    if (!hasPlaceholder || control != kPanelPlaceholder) return false;
    *rect = placeholder;
    return true;
  }
};

class FakeActionPanel : public ACTION_PANEL {
 public:
  explicit FakeActionPanel(FakeActionHost* host) : host_(host) { host_->livePanels++; }
  ~FakeActionPanel() override {
    host_->livePanels--;
    if (host_->lastPanel == this) host_->lastPanel = nullptr;
  }

  // What the user sees in the controls.
  std::map<int32_t, int32_t> controlInts;
  std::map<int32_t, double> controlReals;
  int32_t templateId = -1;
  bool created = false;
  bool shown = false;
  bool destroyed = false;
  IRECT placedAt{};
  int itemMaskCalls = 0;

  bool Create(int32_t dialogId, ACTION_HOST*) override {
    if (!host_->panelsCreate) return false;
    templateId = dialogId;
    created = true;
    return true;
  }
  void MoveTo(const IRECT& rect) override { placedAt = rect; }
  // To the controls: every member is shown (a control the template lacks
  // simply never changes). From the controls: what the test typed.
  bool UpdateData(bool fromControls) override {
    if (fromControls) {
      for (auto [control, v] : controlInts) SetInt(control, v);
      for (auto [control, v] : controlReals) SetReal(control, v);
    } else {
      for (int32_t control : Controls()) {
        controlInts[control] = Int(control);
        controlReals[control] = Real(control);
      }
    }
    return true;
  }
  void Show() override { shown = true; }
  void Destroy() override { destroyed = true; }
  void GetItemMask() override { itemMaskCalls++; }

 private:
  FakeActionHost* host_;
};

inline ACTION_PANEL* FakeActionHost::CreatePanel(int32_t dialogId) {
  createdDialogs.push_back(dialogId);
  lastPanel = new FakeActionPanel(this);
  return lastPanel;
}

}  // namespace fixtures
