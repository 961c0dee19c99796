// The status bar: a control bar along the frame's bottom holding panes, each
// with an id, a width, a style and a text. The first pane usually takes the
// message text (command prompts, the idle message); the others are
// indicators whose texts come from the string table and whose state and text
// the idle update pass sets through their ids.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/control_bar.h"
#include "resources/resources.h"

namespace ui {

// Pane styles.
namespace sbps {
constexpr uint32_t kNormal = 0x0000;
constexpr uint32_t kNoBorders = 0x0100;     // drawn flat
constexpr uint32_t kPopOut = 0x0200;        // drawn raised (a checked pane)
constexpr uint32_t kDisabled = 0x04000000;  // the text is not drawn
constexpr uint32_t kStretch = 0x08000000;   // takes the width the others leave
}  // namespace sbps

// The id of a pane without an indicator (the message pane).
constexpr uint32_t kSeparatorPaneId = 0;

class StatusBar : public ControlBar, public CommandUIHost {
 public:
  StatusBar();
  ~StatusBar() override;

  bool Create(Window* parent, uint32_t windowStyle = ws::kVisible,
              uint32_t barStyle = cbrs::kBottom, int id = idw::kStatusBar);

  // One pane per id. A pane of id 0 is empty (the first of them stretches
  // and has no borders: the message pane); any other takes the text of its
  // id from the module's string table and that text's width (a blank text
  // sets the width alone). A first pane of id 0 keeps the message text it
  // had. False when an id has no text (its pane is made empty).
  bool SetIndicators(const uint32_t* ids, int count, res::ModuleId module = res::kProgramModule);

  int GetCount() const;
  uint32_t GetItemID(int index) const;    // 0 when out of range
  int CommandToIndex(uint32_t id) const;  // -1 when no pane has it
  // The pane's rectangle in the bar's client coordinates (empty when out of
  // range).
  Rect GetItemRect(int index) const;
  bool GetPaneInfo(int index, uint32_t* id, uint32_t* style, int32_t* width) const;
  void SetPaneInfo(int index, uint32_t id, uint32_t style, int32_t width);
  uint32_t GetPaneStyle(int index) const;
  void SetPaneStyle(int index, uint32_t style);
  std::string GetPaneText(int index) const;
  bool SetPaneText(int index, const std::string& text, bool update = true);

  // CommandUIHost: the update pass enables a pane (a disabled pane shows no
  // text), checks it (drawn raised) and sets its text. Panes nobody
  // answers for keep their state.
  int CommandUICount() const override;
  uint32_t CommandUIId(int index) const override;
  void ApplyCommandUI(int index, const CommandUI& ui) override;
  bool DisableUnhandledItems() const override { return false; }

  Size CalcFixedLayout(bool stretch, bool horizontal) override;
  void OnUpdateCmdUI(CommandTarget* target, bool disableIfNoHandler) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void DoPaint(gfx::DrawContext* dc) override;

 private:
  struct Pane {
    uint32_t id = 0;
    uint32_t style = 0;
    int32_t width = 0;
    std::string text;
  };
  void InvalidatePane(int index);
  std::vector<Rect> PaneRects() const;
  std::vector<Pane> panes_;
};

}  // namespace ui
