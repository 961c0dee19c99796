#include "appkit/last_folder.h"

#include <filesystem>
#include <system_error>

#include "framework/kiv_registry.h"
#include "platform/application.h"
#include "settings/settings_store.h"

namespace {
constexpr char kSection[] = "Directories";
}  // namespace

std::string g_LastFolder;
gfx::Font* g_MonoFont = nullptr;
gfx::Font* g_NarrowFont = nullptr;

const char* LoadLastFolder(const char* kind) {
  if (ui::Application::Current() == nullptr || kind == nullptr || *kind == 0) return nullptr;
  std::string folder = AppProfile().GetString(kSection, kind, "");
  if (folder.empty()) return nullptr;
  g_LastFolder = std::move(folder);
  return g_LastFolder.c_str();
}

void SaveLastFolder(const std::string& path, const char* kind) {
  namespace fs = std::filesystem;
  if (path.empty() || kind == nullptr || *kind == 0) return;
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(path), ec);
  if (ec) return;
  // Dropping the name keeps the trailing separator, and a path that already
  // ends in one names its folder as it is.
  std::string folder = absolute.lexically_normal().remove_filename().string();
  if (folder.empty()) return;
  if (folder.back() != '/') folder += '/';
  // A failed write leaves the previous folder; the dialogs then start there.
  KIVWriteBatch batch;
  AppProfile().WriteString(kSection, kind, folder);
  batch.Commit();
}
