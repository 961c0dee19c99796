#include "editors/workspace_trust.h"

#include <filesystem>
#include <system_error>

#include "editors/metrics_files.h"
#include "settings/settings_store.h"

std::string WorkspaceRecordKey(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  return absolute.lexically_normal().string();
}

bool RecordSavedWorkspace(SettingsStore& settings, const std::string& path) {
  const std::string key = WorkspaceRecordKey(path);
  const std::string digest = metrics_files::FileDigest(path);
  if (digest.empty()) {
    settings.Remove(kSavedWorkspacesSection, key);
    settings.Flush();
    return false;
  }
  if (!settings.WriteString(kSavedWorkspacesSection, key, digest)) return false;
  return settings.Flush();
}

bool IsRecordedWorkspace(const SettingsStore& settings, const std::string& path) {
  std::string recorded;
  if (!settings.ReadString(kSavedWorkspacesSection, WorkspaceRecordKey(path), &recorded))
    return false;
  const std::string digest = metrics_files::FileDigest(path);
  return !digest.empty() && digest == recorded;
}
