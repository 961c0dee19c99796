#include "framework/kiv_user_tools.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "framework/kiv_framework.h"
#include "framework/kiv_registry.h"
#include "model/frame_link.h"
#include "platform/process_launch.h"
#include "platform/resource_images.h"
#include "resources/resources.h"

namespace {

// An icon of the program's resources, made once per process and kept.
const gfx::Icon* ResourceIcon(int32_t id) {
  static std::map<int32_t, std::unique_ptr<gfx::Icon>> icons;
  const auto found = icons.find(id);
  if (found != icons.end()) return found->second.get();
  auto icon = gfx::LoadResourceIcon(id);
  const gfx::Icon* result = icon.get();
  icons[id] = std::move(icon);
  return result;
}

// Whether a document or address can be handed to the desktop's opener: an
// existing file or folder (relative ones below the tool's folder), or an
// address with a scheme ("https://...", "mailto:...").
bool CanOpen(const std::string& command, const std::string& folder) {
  const size_t colon = command.find(':');
  if (colon != std::string::npos && colon > 0 &&
      std::all_of(command.begin(), command.begin() + std::ptrdiff_t(colon), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '+' || c == '-' || c == '.';
      }))
    return true;
  const std::string path =
      command.front() == '/' || folder.empty() ? command : folder + "/" + command;
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A command with a path below some folder ("tools/build.sh", "./run")
// means below the tool's folder, as a document's name does; the folder we
// happen to run in has nothing to do with a tool.
std::string ToolProgramPath(const std::string& command, const std::string& folder) {
  if (folder.empty() || command.empty() || command.front() == '/' ||
      command.find('/') == std::string::npos)
    return command;
  return folder + "/" + command;
}

}  // namespace

CKIVUserToolsManager* g_pUserToolsManager = nullptr;

CKIVUserTool::CKIVUserTool() = default;
CKIVUserTool::~CKIVUserTool() = default;
const ui::RuntimeClass* CKIVUserTool::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVUserTool", ui::RuntimeObject::RootClass(), 1,
                               [] { return static_cast<ui::RuntimeObject*>(new CKIVUserTool); });
  return cls;
}
const ui::RuntimeClass* CKIVUserTool::GetRuntimeClass() const {
  return Class();
}
// The body of a tool record: label, command, arguments and initial folder as
// archive strings, then the command id in 32 bits.
void CKIVUserTool::Serialize(ui::Archive& archive) {
  if (archive.IsStoring()) {
    archive.WriteString(label);
    archive.WriteString(command_);
    archive.WriteString(arguments);
    archive.WriteString(initialFolder);
    archive.WriteU32(commandId);
    return;
  }
  std::string newLabel, newCommand, newArguments, newFolder;
  uint32_t newId = 0;
  if (!archive.ReadString(&newLabel) || !archive.ReadString(&newCommand) ||
      !archive.ReadString(&newArguments) || !archive.ReadString(&newFolder) ||
      !archive.ReadU32(&newId))
    return;
  label = std::move(newLabel);
  ChangeCommand(newCommand);
  arguments = std::move(newArguments);
  initialFolder = std::move(newFolder);
  commandId = newId;
}

bool CKIVUserTool::Run() {
  if (command_.empty()) return false;
  const std::string program = ui::FindProgram(ToolProgramPath(command_, initialFolder));
  if (!program.empty())
    return ui::StartProgram(program, ui::SplitArguments(arguments), initialFolder);
  // Neither a program nor anything the opener could show: nothing starts.
  if (!CanOpen(command_, initialFolder)) return false;
  return ui::OpenWithDesktop(command_, initialFolder);
}

void CKIVUserTool::ChangeCommand(const std::string& command) {
  if (command == command_) return;
  command_ = command;
  ReleaseIcon();
  icon_ = FetchIcon();
}

int32_t CKIVUserTool::FetchIcon() {
  // Programs show no icons of their own here: every tool shows the default
  // one. The search for the program waits until someone asks: a stored list
  // loads every record through here, and most may be dropped.
  foundKnown_ = false;
  return FetchDefaultIcon();
}

bool CKIVUserTool::CommandFound() const {
  const std::string path = ToolProgramPath(command_, initialFolder);
  if (!foundKnown_ || path != foundFor_) {
    found_ = !ui::FindProgram(path).empty();
    foundFor_ = path;
    foundKnown_ = true;
  }
  return found_;
}

int32_t CKIVUserTool::FetchDefaultIcon() {
  return kUserToolDefaultIcon;
}

void CKIVUserTool::ReleaseIcon() {
  icon_ = 0;
}

void CKIVUserTool::PaintIcon(gfx::DrawContext& dc, const gfx::Rect& rect) const {
  if (icon_ == 0) return;
  const gfx::Icon* icon = ResourceIcon(icon_);
  if (icon == nullptr) return;
  constexpr int32_t side = gfx::Icon::kSmallSize;
  const int32_t x = rect.left + std::max(0, (rect.Width() - side) / 2);
  const int32_t y = rect.top + std::max(0, (rect.Height() - side) / 2);
  gfx::DrawIcon(dc, x, y, *icon, side, side);
}

CKIVUserToolsManager::CKIVUserToolsManager(uint32_t placeholderCommand, uint32_t firstCommand,
                                           uint32_t lastCommand, const ui::RuntimeClass* toolClass,
                                           uint32_t initialMenuId, uint32_t folderMenuId)
    : placeholder_(placeholderCommand),
      first_(firstCommand),
      last_(lastCommand),
      toolClass_(toolClass),
      initialMenuId_(initialMenuId),
      folderMenuId_(folderMenuId) {
  g_pUserToolsManager = this;
}
CKIVUserToolsManager::~CKIVUserToolsManager() {
  if (g_pUserToolsManager == this) g_pUserToolsManager = nullptr;
}
bool CKIVUserToolsManager::LoadState(const std::string& path) {
  tools_.clear();
  CKIVRegistryKey key(false, true);
  if (!key.Open(MakeKIVRegistryPath("KIVUserToolsManager", path))) return false;
  std::vector<std::unique_ptr<ui::ArchiveObject>> list;
  if (!key.Read("Tools", toolClass_, &list)) return false;

  // A stored list may hold what the menus could never run: ids outside the
  // range, ids taken already (the later tool would be unreachable), more
  // tools than ids. Those are dropped, and the user told once.
  const size_t capacity = size_t(last_ - first_) + 1;
  std::set<uint32_t> taken;
  size_t outside = 0, repeated = 0, surplus = 0, foreign = 0;
  for (std::unique_ptr<ui::ArchiveObject>& object : list) {
    auto* tool = dynamic_cast<CKIVUserTool*>(object.get());
    if (tool == nullptr) {
      ++foreign;
    } else if (tool->commandId < first_ || tool->commandId > last_) {
      ++outside;
    } else if (taken.contains(tool->commandId)) {
      ++repeated;
    } else if (tools_.size() >= capacity) {
      ++surplus;
    } else {
      taken.insert(tool->commandId);
      object.release();
      tools_.emplace_back(tool);
    }
  }
  const size_t dropped = outside + repeated + surplus + foreign;
  if (dropped != 0) {
    std::string text = "User tools: " + std::to_string(dropped) + " stored tool" +
                       (dropped == 1 ? " was" : "s were") + " dropped (";
    std::string reasons;
    auto reason = [&reasons](size_t count, const std::string& why) {
      if (count == 0) return;
      if (!reasons.empty()) reasons += ", ";
      reasons += std::to_string(count) + " " + why;
    };
    reason(outside,
           "with a command id outside " + std::to_string(first_) + "-" + std::to_string(last_));
    reason(repeated, "with a command id taken already");
    reason(surplus, "past the limit of " + std::to_string(capacity) + " tools");
    reason(foreign, "not a tool");
    text += reasons + ").\n";
    SendFrameMessage(WMX_OUTPUTTEXT, 0, reinterpret_cast<intptr_t>(text.c_str()));
  }
  return true;
}

bool CKIVUserToolsManager::SaveState(const std::string& path) {
  KIVWriteBatch batch;
  CKIVRegistryKey key(false, false);
  if (!key.CreateKey(MakeKIVRegistryPath("KIVUserToolsManager", path))) return false;
  std::vector<ui::ArchiveObject*> list;
  list.reserve(tools_.size());
  for (const auto& tool : tools_)
    list.push_back(tool.get());
  if (!key.Write("Tools", std::span<ui::ArchiveObject* const>(list))) return false;
  return batch.Commit();
}

CKIVUserTool* CKIVUserToolsManager::AddTool() {
  if (first_ > last_ || tools_.size() >= size_t(last_ - first_) + 1) return nullptr;
  uint32_t id = first_;
  while (id <= last_ && FindTool(id) != nullptr)
    ++id;
  if (id > last_ || toolClass_ == nullptr || !toolClass_->factory) return nullptr;
  std::unique_ptr<ui::RuntimeObject> object(toolClass_->factory());
  auto* tool = dynamic_cast<CKIVUserTool*>(object.get());
  if (tool == nullptr) return nullptr;
  object.release();
  tool->commandId = id;
  tools_.emplace_back(tool);
  return tool;
}

bool CKIVUserToolsManager::DeleteTool(CKIVUserTool* tool) {
  const auto it = Position(tool);
  if (tool == nullptr || it == tools_.end()) return false;
  const uint32_t command = tool->commandId;
  tools_.erase(it);
  // Its buttons would run nothing now.
  for (KIVToolbarState* bar : KIVBars().Toolbars()) {
    if (bar != nullptr) bar->RemoveCommandButtons(command);
  }
  return true;
}

bool CKIVUserToolsManager::MoveToolEarlier(CKIVUserTool* tool) {
  const auto it = Position(tool);
  if (tool == nullptr || it == tools_.end() || it == tools_.begin()) return false;
  std::iter_swap(it, it - 1);
  return true;
}

bool CKIVUserToolsManager::MoveToolLater(CKIVUserTool* tool) {
  const auto it = Position(tool);
  if (tool == nullptr || it == tools_.end() || it + 1 == tools_.end()) return false;
  std::iter_swap(it, it + 1);
  return true;
}

std::vector<std::unique_ptr<CKIVUserTool>>::iterator CKIVUserToolsManager::Position(
    const CKIVUserTool* tool) {
  return std::find_if(tools_.begin(), tools_.end(),
                      [tool](const auto& t) { return t.get() == tool; });
}

CKIVUserTool* CKIVUserToolsManager::FindTool(uint32_t command) const {
  if (command < first_ || command > last_) return nullptr;
  for (const auto& tool : tools_) {
    if (tool->commandId == command) return tool.get();
  }
  return nullptr;
}

bool CKIVUserToolsManager::InvokeTool(uint32_t command) {
  CKIVUserTool* tool = FindTool(command);
  return tool != nullptr && tool->Run();
}

std::string CKIVUserToolsManager::FileFilter() const {
  return res::LoadText(16023);
}
