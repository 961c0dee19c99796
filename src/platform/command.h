// Commands: what menus, accelerators, toolbar buttons and controls ask for,
// handed along a route of command targets (a view, its frame, the
// application) until one of them takes it; and the update pass that asks the
// same route whether each command is enabled, checked or renamed, for menu
// items, toolbar buttons and status panes.
//
// A target keeps a table of handlers for single ids and for id ranges,
// filled by its constructor (or whenever it likes); nothing is hidden behind
// macros. Which targets follow which is the entry target's choice: a frame
// puts its active view before itself, an MDI frame its active child frame's
// route before itself, and the application closes every route.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"
#include "resources/resources.h"

namespace ui {

class Menu;
class ToolBarCtrl;
class CommandTarget;

// The code in the high word of the command message's wParam.
namespace cmdcode {
constexpr uint16_t kMenuOrButton = 0;
constexpr uint16_t kAccelerator = 1;
}  // namespace cmdcode

// The text the status bar shows when no command is being pointed at.
constexpr int32_t kIdleMessageId = 57345;

// What an update handler sets for one command, and where it goes: a menu
// item, a toolbar button or an item of another CommandUIHost (a status pane).
// Fields left empty leave the item as it is.
class CommandUI {
 public:
  uint32_t id = 0;
  int index = 0;  // the item's position in its menu, bar or host

  // Where the state is applied (one of them).
  Menu* menu = nullptr;
  // The menu's serial when the record was made (0: not checked); a handler
  // may destroy the menu, and another may take its address.
  uint64_t menuSerial = 0;
  ToolBarCtrl* toolBar = nullptr;
  class CommandUIHost* host = nullptr;

  std::optional<bool> enabled;
  std::optional<int> check;  // 0 off, 1 on, 2 indeterminate
  std::optional<bool> radio;
  std::optional<std::string> text;

  void Enable(bool on = true) { enabled = on; }
  void SetCheck(int state = 1) { check = state; }
  void SetRadio(bool on = true) { radio = on; }
  void SetText(const std::string& value) { text = value; }
  // A handler that calls this lets the targets after it answer as well.
  void ContinueRouting() { continueRouting_ = true; }

  // Set by the route: an update handler ran.
  bool handled = false;

  // Writes the fields that were set into the item.
  void Apply() const;

 private:
  friend class CommandTarget;
  friend bool RouteCommandUI(CommandTarget* entry, CommandUI* ui);
  bool continueRouting_ = false;
};

// A set of items the update pass drives other than menus and toolbars: the
// status bar's panes implement it. Items whose id is 0 are skipped.
class CommandUIHost {
 public:
  virtual ~CommandUIHost() = default;
  virtual int CommandUICount() const = 0;
  virtual uint32_t CommandUIId(int index) const = 0;
  virtual void ApplyCommandUI(int index, const CommandUI& ui) = 0;
  // Whether items nobody answers for are disabled (status panes usually
  // are not: their text comes from their update handlers).
  virtual bool DisableUnhandledItems() const { return true; }
};

// Something commands are routed to: a view, a frame, the application, a
// dialog.
class CommandTarget {
 public:
  using Handler = std::function<void()>;
  using RangeHandler = std::function<void(uint32_t id)>;
  using UpdateHandler = std::function<void(CommandUI& ui)>;

  CommandTarget();
  virtual ~CommandTarget();
  CommandTarget(const CommandTarget&) = delete;
  CommandTarget& operator=(const CommandTarget&) = delete;

  // The handler tables. A later entry for the same id (or an overlapping
  // range) does not replace an earlier one: the first entry that covers an
  // id answers, in the order of registration.
  void OnCommand(uint32_t id, Handler handler);
  void OnCommandRange(uint32_t first, uint32_t last, RangeHandler handler);
  void OnUpdateUI(uint32_t id, UpdateHandler handler);
  // The handler finds the id in ui.id.
  void OnUpdateUIRange(uint32_t first, uint32_t last, UpdateHandler handler);
  void ClearHandlers();

  // Offers a command to this target alone (its table); true when taken. The
  // code is the command message's (0 menu or button, 1 accelerator).
  virtual bool OnCmdMsg(uint32_t id, uint16_t code);
  // Offers an update to this target alone; true when one of its handlers
  // answered and did not ask to continue.
  virtual bool OnUpdateCmdMsg(CommandUI* ui);
  // Whether this target alone has a command handler for the id.
  virtual bool HasCommandHandler(uint32_t id) const;

  // The targets a command entering here visits, in order, this one
  // included where it belongs. The default is this target alone; a frame
  // appends its active view's route, then itself; an MDI frame the route of
  // its active child frame, then itself. The application is added at the end
  // of every route by the dispatch (once).
  virtual void AppendCommandRoute(std::vector<CommandTarget*>* route);

 private:
  struct Entry {
    uint32_t first;
    uint32_t last;
    Handler handler;
    RangeHandler rangeHandler;
    UpdateHandler update;
  };
  std::vector<Entry> commands_;
  std::vector<Entry> updates_;
};

// The application's target, which closes every route (null: none). The
// object stays the caller's.
void SetApplicationCommandTarget(CommandTarget* application);
CommandTarget* ApplicationCommandTarget();

// The route of a command entering at `entry`: its AppendCommandRoute, each
// target once, then the application.
std::vector<CommandTarget*> CommandRoute(CommandTarget* entry);

// Hands the command along the route; true when a target took it.
bool RouteCommand(CommandTarget* entry, uint32_t id, uint16_t code = cmdcode::kMenuOrButton);
// Runs the update handlers along the route; true when one answered.
bool RouteCommandUI(CommandTarget* entry, CommandUI* ui);
// Whether a target on the route has a command handler for the id.
bool RouteHasCommandHandler(CommandTarget* entry, uint32_t id);

// What a frame does with the command message in its WindowProc: a command
// from a menu, an accelerator or a button (code 0 or 1; lParam the button's
// control, or 0) is first offered back to the control (reflection), then
// routed. Other codes are a control's notifications for its parent, which
// are not routed (false, for the frame to handle as it likes).
bool HandleCommandMessage(CommandTarget* entry, Window* window, WPARAM wParam, LPARAM lParam);

// Updates one item and applies the result: the update handlers along the
// route answer; when none does and disableIfNoHandler is set, the item is
// enabled exactly when the route has a command handler for it.
void UpdateCommandUIItem(CommandTarget* entry, CommandUI* ui, bool disableIfNoHandler);

// The update pass over a menu about to show (the init-menu-popup message),
// a toolbar and any other host. Separators, sub-menu items and ids of 0 are
// skipped.
void UpdateMenuCommandUI(CommandTarget* entry, Menu* menu, bool disableIfNoHandler = true);
void UpdateToolBarCommandUI(CommandTarget* entry, ToolBarCtrl* toolBar,
                            bool disableIfNoHandler = true);
void UpdateHostCommandUI(CommandTarget* entry, CommandUIHost* host);

// The idle pass the application's idle hook runs: every bar and host of a
// frame.
void IdleUpdateCommandUI(CommandTarget* entry, const std::vector<ToolBarCtrl*>& toolBars,
                         const std::vector<CommandUIHost*>& hosts, bool disableIfNoHandler = true);

// Status prompts: a command's string-table text is "prompt\ntooltip".
// The prompt is the part before the line feed (the whole text without one);
// the tooltip the part after it (empty without one).
std::string CommandPrompt(uint32_t id, res::ModuleId module = res::kProgramModule);
std::string CommandTooltip(uint32_t id, res::ModuleId module = res::kProgramModule);
// The idle prompt: the text of kIdleMessageId, "Ready" when there is none.
std::string IdlePrompt(res::ModuleId module = res::kProgramModule);

}  // namespace ui
