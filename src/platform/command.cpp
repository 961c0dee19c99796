// Command routing and the update pass.
#include "platform/command.h"

#include <algorithm>
#include <cstring>

#include "platform/controls_bars.h"
#include "platform/menu.h"

namespace ui {

namespace {

CommandTarget*& ApplicationTarget() {
  static CommandTarget* application = nullptr;
  return application;
}

}  // namespace

CommandTarget::CommandTarget() = default;

CommandTarget::~CommandTarget() {
  // A dying application must not stay at the end of every route.
  if (ApplicationTarget() == this) ApplicationTarget() = nullptr;
}

void CommandTarget::OnCommand(uint32_t id, Handler handler) {
  commands_.push_back(Entry{id, id, std::move(handler), nullptr, nullptr});
}

void CommandTarget::OnCommandRange(uint32_t first, uint32_t last, RangeHandler handler) {
  if (last < first) std::swap(first, last);
  commands_.push_back(Entry{first, last, nullptr, std::move(handler), nullptr});
}

void CommandTarget::OnUpdateUI(uint32_t id, UpdateHandler handler) {
  updates_.push_back(Entry{id, id, nullptr, nullptr, std::move(handler)});
}

void CommandTarget::OnUpdateUIRange(uint32_t first, uint32_t last, UpdateHandler handler) {
  if (last < first) std::swap(first, last);
  updates_.push_back(Entry{first, last, nullptr, nullptr, std::move(handler)});
}

void CommandTarget::ClearHandlers() {
  commands_.clear();
  updates_.clear();
}

bool CommandTarget::OnCmdMsg(uint32_t id, uint16_t /*code*/) {
  for (const Entry& e : commands_) {
    if (id < e.first || id > e.last) continue;
    // A copy: the handler may change the table (or destroy this target's
    // other handlers) while it runs.
    if (e.handler) {
      Handler h = e.handler;
      h();
    } else if (e.rangeHandler) {
      RangeHandler h = e.rangeHandler;
      h(id);
    } else {
      continue;
    }
    return true;
  }
  return false;
}

bool CommandTarget::OnUpdateCmdMsg(CommandUI* ui) {
  for (const Entry& e : updates_) {
    if (ui->id < e.first || ui->id > e.last || !e.update) continue;
    UpdateHandler h = e.update;
    ui->continueRouting_ = false;
    h(*ui);
    ui->handled = true;
    return !ui->continueRouting_;
  }
  return false;
}

bool CommandTarget::HasCommandHandler(uint32_t id) const {
  return std::any_of(commands_.begin(), commands_.end(), [id](const Entry& e) {
    return id >= e.first && id <= e.last && (e.handler || e.rangeHandler);
  });
}

void CommandTarget::AppendCommandRoute(std::vector<CommandTarget*>* route) {
  route->push_back(this);
}

void SetApplicationCommandTarget(CommandTarget* application) {
  ApplicationTarget() = application;
}

CommandTarget* ApplicationCommandTarget() {
  return ApplicationTarget();
}

std::vector<CommandTarget*> CommandRoute(CommandTarget* entry) {
  std::vector<CommandTarget*> raw;
  if (entry) entry->AppendCommandRoute(&raw);
  // The application closes the route even when a target named it earlier.
  CommandTarget* app = ApplicationTarget();
  std::vector<CommandTarget*> route;
  for (CommandTarget* t : raw)
    if (t && t != app && std::find(route.begin(), route.end(), t) == route.end())
      route.push_back(t);
  if (app) route.push_back(app);
  return route;
}

namespace {

bool UpdateAlong(const std::vector<CommandTarget*>& route, CommandUI* ui) {
  for (CommandTarget* t : route)
    if (t->OnUpdateCmdMsg(ui)) {
      // A target that answers in its own way rather than through its table
      // has answered all the same: the item is not one nobody handles.
      ui->handled = true;
      return true;
    }
  return ui->handled;
}

bool HandlerAlong(const std::vector<CommandTarget*>& route, uint32_t id) {
  return std::any_of(route.begin(), route.end(),
                     [id](CommandTarget* t) { return t->HasCommandHandler(id); });
}

}  // namespace

bool RouteCommand(CommandTarget* entry, uint32_t id, uint16_t code) {
  for (CommandTarget* t : CommandRoute(entry))
    if (t->OnCmdMsg(id, code)) return true;
  return false;
}

bool RouteCommandUI(CommandTarget* entry, CommandUI* ui) {
  return UpdateAlong(CommandRoute(entry), ui);
}

bool RouteHasCommandHandler(CommandTarget* entry, uint32_t id) {
  return HandlerAlong(CommandRoute(entry), id);
}

bool HandleCommandMessage(CommandTarget* entry, Window* window, WPARAM wParam, LPARAM lParam) {
  const uint16_t id = LowWord(wParam);
  const uint16_t code = HighWord(wParam);
  if (lParam != 0) {
    // A control's message: the control may take it back first.
    LRESULT result = 0;
    if (window && ReflectToChild(window, msg::kCommand, wParam, lParam, &result)) return true;
    if (code != cmdcode::kMenuOrButton) return false;
  } else if (code != cmdcode::kMenuOrButton && code != cmdcode::kAccelerator) {
    return false;
  }
  return RouteCommand(entry, id, code);
}

void CommandUI::Apply() const {
  if (menu) {
    // The handler may have destroyed the menu or moved its items: the item is
    // found again by its id when the position no longer holds it.
    if (!(menuSerial != 0 ? Menu::IsMenu(menu, menuSerial) : Menu::IsMenu(menu))) return;
    int position = index;
    if (menu->GetItemId(position) != id) {
      position = -1;
      for (int i = 0; i < menu->GetItemCount(); ++i)
        if (menu->GetItemId(i) == id &&
            !(menu->GetState(uint32_t(i), mf::kByPosition) & (mf::kSeparator | mf::kPopup))) {
          position = i;
          break;
        }
      if (position < 0) return;
    }
    const uint32_t by = mf::kByPosition;
    const uint32_t pos = uint32_t(position);
    if (enabled) menu->EnableItem(pos, by | (*enabled ? mf::kEnabled : mf::kGrayed));
    if (radio) {
      // A radio mark replaces the check mark; clearing it clears both.
      if (*radio)
        menu->CheckRadioItem(pos, pos, pos, by);
      else
        menu->CheckItem(pos, by | mf::kUnchecked);
    }
    if (check) menu->CheckItem(pos, by | (*check != 0 ? mf::kChecked : mf::kUnchecked));
    if (text) menu->SetString(pos, by, *text);
  } else if (toolBar) {
    if (!IsWindow(toolBar)) return;
    const int command = int(id);
    if (enabled) toolBar->EnableButton(command, *enabled);
    // Radio is a check on a button; a text has no place on a button.
    std::optional<int> state = check;
    if (radio) state = *radio ? 1 : 0;
    if (state) {
      toolBar->Indeterminate(command, *state == 2);
      toolBar->CheckButton(command, *state == 1);
    }
  } else if (host) {
    host->ApplyCommandUI(index, *this);
  }
}

void UpdateCommandUIItem(CommandTarget* entry, CommandUI* ui, bool disableIfNoHandler) {
  // No update handler ran when the item is unanswered, so the route built
  // for them still holds for the command handlers.
  const std::vector<CommandTarget*> route = CommandRoute(entry);
  UpdateAlong(route, ui);
  if (!ui->handled && disableIfNoHandler) ui->enabled = HandlerAlong(route, ui->id);
  ui->Apply();
}

void UpdateMenuCommandUI(CommandTarget* entry, Menu* menu, bool disableIfNoHandler) {
  if (!Menu::IsMenu(menu)) return;
  const uint64_t serial = menu->serial();
  // Handlers may change the menu or destroy it: the count is read on each
  // step, and the menu checked again after each item.
  for (int i = 0; Menu::IsMenu(menu, serial) && i < menu->GetItemCount(); ++i) {
    const uint32_t state = menu->GetState(uint32_t(i), mf::kByPosition);
    if (state & (mf::kSeparator | mf::kPopup)) continue;
    const uint32_t id = menu->GetItemId(i);
    if (id == 0 || id == 0xFFFFFFFF) continue;
    CommandUI ui;
    ui.id = id;
    ui.index = i;
    ui.menu = menu;
    ui.menuSerial = serial;
    // System commands are carried out by the window they reach, not by a
    // handler: having none says nothing about them.
    UpdateCommandUIItem(entry, &ui, disableIfNoHandler && !IsSystemCommand(id));
  }
}

void UpdateToolBarCommandUI(CommandTarget* entry, ToolBarCtrl* toolBar, bool disableIfNoHandler) {
  if (!toolBar || !IsWindow(toolBar)) return;
  // A handler may destroy the bar: it is checked again on each step.
  for (int i = 0; IsWindow(toolBar) && i < toolBar->GetButtonCount(); ++i) {
    ToolBarButton button;
    if (!toolBar->GetButton(i, &button)) continue;
    if ((button.style & btns::kSep) != 0 || button.command == 0) continue;
    CommandUI ui;
    ui.id = uint32_t(button.command);
    ui.index = i;
    ui.toolBar = toolBar;
    UpdateCommandUIItem(entry, &ui, disableIfNoHandler);
  }
}

void UpdateHostCommandUI(CommandTarget* entry, CommandUIHost* host) {
  if (!host) return;
  for (int i = 0; i < host->CommandUICount(); ++i) {
    const uint32_t id = host->CommandUIId(i);
    if (id == 0) continue;
    CommandUI ui;
    ui.id = id;
    ui.index = i;
    ui.host = host;
    UpdateCommandUIItem(entry, &ui, host->DisableUnhandledItems());
  }
}

void IdleUpdateCommandUI(CommandTarget* entry, const std::vector<ToolBarCtrl*>& toolBars,
                         const std::vector<CommandUIHost*>& hosts, bool disableIfNoHandler) {
  for (ToolBarCtrl* bar : toolBars)
    UpdateToolBarCommandUI(entry, bar, disableIfNoHandler);
  for (CommandUIHost* host : hosts)
    UpdateHostCommandUI(entry, host);
}

std::string CommandPrompt(uint32_t id, res::ModuleId module) {
  const char* text = res::LoadText(int32_t(id), module);
  const char* lf = std::strchr(text, '\n');
  return lf ? std::string(text, size_t(lf - text)) : std::string(text);
}

std::string CommandTooltip(uint32_t id, res::ModuleId module) {
  const char* text = res::LoadText(int32_t(id), module);
  const char* lf = std::strchr(text, '\n');
  return lf ? std::string(lf + 1) : std::string();
}

std::string IdlePrompt(res::ModuleId module) {
  if (res::HasText(kIdleMessageId, module)) return res::LoadText(kIdleMessageId, module);
  return "Ready";
}

}  // namespace ui
