// The application object and the recent-file list.
#include "platform/application.h"

#include <algorithm>
#include <filesystem>

#include "platform/menu.h"
#include "settings/settings_store.h"
#include "platform/single_instance.h"
#include "platform/window.h"

namespace ui {

namespace {

Application* g_application = nullptr;

// The form paths are compared and stored in: absolute and lexically normal.
std::string NormalPath(const std::string& path) {
  // The error_code overload reports a failure through error, so it becomes an empty string, which
  // Add treats as a refusal.
  std::error_code error;
  std::filesystem::path p = std::filesystem::absolute(path, error);
  if (error) return "";
  // Normalizing works on the text alone: "/a/b/../c.txt" becomes "/a/c.txt", but symbolic links
  // are not resolved, so two links to one file remain two entries.
  return p.lexically_normal().string();
}

bool InRecentRange(uint32_t id) {
  return id >= RecentFileList::kFirstCommand && id <= RecentFileList::kLastCommand;
}

}  // namespace

// ---------------------------------------------------------------------------
// The recent-file list.

RecentFileList::RecentFileList(int size, std::string section)
    : size_(std::clamp(size, 1, kMaxSize)), section_(std::move(section)) {}

void RecentFileList::Load(const SettingsStore& store) {
  paths_.clear();
  // A skipped value does not end the loop, so a gap in the numbering closes up and the order of
  // the rest is kept.
  for (int i = 1; i <= size_; ++i) {
    const std::string value = store.GetString(section_, "File" + std::to_string(i), "");
    // Stored text is outside input: only absolute paths, each once.
    if (value.empty() || value[0] != '/') continue;
    // Normalized before the search, so "/a/./x" and "/a/x" count as one entry and the earlier one
    // keeps its place.
    const std::string path = std::filesystem::path(value).lexically_normal().string();
    if (std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
  }
}

void RecentFileList::Save(SettingsStore& store) const {
  // Runs to kMaxSize rather than size_, so values left by a longer list go too: with 3 paths,
  // File1 to File3 are written and File4 to File16 removed.
  for (int i = 1; i <= kMaxSize; ++i) {
    const std::string key = "File" + std::to_string(i);
    if (i <= Count())
      store.WriteString(section_, key, paths_[size_t(i - 1)]);
    else
      store.Remove(section_, key);
  }
}

bool RecentFileList::Add(const std::string& path) {
  if (path.empty()) return false;
  // This copy is made before paths_ changes, so path may refer to an entry of this very list.
  const std::string normal = NormalPath(path);
  if (normal.empty()) return false;
  // Erasing before inserting keeps each path unique. With size 3 and a, b, c listed, adding c
  // gives c, a, b, while adding d gives d, a, b.
  paths_.erase(std::remove(paths_.begin(), paths_.end(), normal), paths_.end());
  paths_.insert(paths_.begin(), normal);
  if (Count() > size_) paths_.resize(size_t(size_));
  return true;
}

bool RecentFileList::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  // Later entries move up by one and so change command; a menu filled earlier matches the list
  // again only after UpdateMenu.
  paths_.erase(paths_.begin() + index);
  return true;
}

std::string RecentFileList::PathOfCommand(uint32_t command) const {
  // Tested before the subtraction, which is unsigned and would wrap for a smaller id. 0xE112 gives
  // index 2, the third entry.
  if (!InRecentRange(command)) return "";
  const int index = int(command - kFirstCommand);
  return index < Count() ? paths_[size_t(index)] : "";
}

std::string RecentFileList::MenuText(int index) const {
  if (index < 0 || index >= Count()) return "";
  const std::string escaped =
      EscapeMnemonics(std::filesystem::path(paths_[size_t(index)]).filename().string());
  // Entries past the ninth get no digit mnemonic of their own.
  const int number = index + 1;
  // Index 8 gives "&9 name" and index 9 gives "10 name".
  const std::string label = number < 10 ? "&" + std::to_string(number) : std::to_string(number);
  return label + " " + escaped;
}

bool RecentFileList::UpdateMenu(Menu* menu) const {
  if (!Menu::IsMenu(menu)) return false;
  int at = -1;
  for (int i = 0; i < menu->GetItemCount(); ++i) {
    if (InRecentRange(menu->GetItemId(i))) {
      at = i;
      break;
    }
  }
  if (at < 0) return false;
  // Take out every item of the list's commands, then put the entries back
  // where the first one was.
  for (int i = menu->GetItemCount() - 1; i >= at; --i)
    if (InRecentRange(menu->GetItemId(i))) menu->Delete(uint32_t(i), mf::kByPosition);
  // The placeholder carries kFirstCommand so that the next UpdateMenu can find the position again.
  // PathOfCommand answers it with an empty string while the list is empty.
  if (Count() == 0) {
    menu->Insert(uint32_t(at), mf::kByPosition, mf::kString | mf::kGrayed, kFirstCommand,
                 "Recent File");
    return true;
  }
  // With at 4 and three entries, the items land at positions 4, 5 and 6 with commands 0xE110 to
  // 0xE112, the ids PathOfCommand maps back.
  for (int i = 0; i < Count(); ++i)
    menu->Insert(uint32_t(at + i), mf::kByPosition, mf::kString, kFirstCommand + uint32_t(i),
                 MenuText(i));
  return true;
}

// ---------------------------------------------------------------------------
// The application object.

Application::Application() {
  // The first object constructed stays the current one; a later one does not replace it.
  if (!g_application) g_application = this;
  SetApplicationCommandTarget(this);
}

Application::~Application() {
  if (g_application == this) g_application = nullptr;
  SetApplicationCommandTarget(nullptr);
}

namespace {
Window* g_mainWindow = nullptr;
}  // namespace

Window* MainWindow() {
  return g_mainWindow;
}

Window* SetMainWindow(Window* window) {
  Window* before = g_mainWindow;
  g_mainWindow = window;
  return before;
}

LRESULT SendToMainWindow(uint32_t message, WPARAM wParam, LPARAM lParam) {
  Window* main = g_mainWindow;
  // A window that answers 0 cannot be told from having no live main window.
  return main && IsWindow(main) ? main->Send(message, wParam, lParam) : 0;
}

Application* Application::Current() {
  return g_application;
}

int Application::Run(int showCommand) {
  showCommand_ = showCommand;
  // Captured before InitInstance, so the start hook can already use or change the defaults.
  printerDefaults_ = DefaultPrinterSettings();
  // When the hook answers false, the loop is skipped and exitCode_ keeps its earlier value, 0 on a
  // first run.
  if (InitInstance()) exitCode_ = RunMessageLoop();
  return ExitInstance();
}

bool Application::InitInstance() {
  return true;
}

int Application::ExitInstance() {
  return exitCode_;
}

void Application::OnOpenRequest(const std::vector<std::string>&) {}

bool Application::ClaimSingleInstance(const std::string& program,
                                      const std::vector<std::string>& paths) {
  auto instance = std::make_unique<SingleInstance>(program);
  const int claim = instance->Claim();
  if (claim == instance_result::kOtherRunning) {
    // On this return the local instance is destroyed and instance_ stays unset; only a first claim
    // is stored.
    if (instance->HandOver(paths) == instance_result::kHandedOver) return false;
    // The other start did not answer: run on our own.
    return true;
  }
  if (claim == instance_result::kFirst) {
    // The callback captures this application, not the SingleInstance, so moving the pointer below
    // does not disturb it. It must not run after the application is gone.
    instance->SetOpenCallback(
        [this](const std::vector<std::string>& handed) { OnOpenRequest(handed); });
    instance_ = std::move(instance);
  }
  return true;
}

}  // namespace ui
