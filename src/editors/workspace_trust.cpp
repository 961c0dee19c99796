/*
 * Answers whether a file still holds the bytes the program last wrote there. Saving hashes the
 * bytes in memory and stores the hexadecimal digest under the normalised path; checking reads the
 * file again, hashes it and compares the two strings. Both sides go through WorkspaceRecordKey and
 * Sha256Hex, so a change to either makes existing records stop matching.
 */
#include "editors/workspace_trust.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "appkit/system_macros.h"
#include "model/textfiles.h"
#include "platform/digest.h"
#include "settings/settings_store.h"

std::string WorkspaceRecordKey(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // Without an absolute form the given path is still normalised and used as the key.
  if (error) absolute = path;
  return absolute.lexically_normal().string();
}

std::string WorkspaceDigest(const std::string& path) {
  std::vector<uint8_t> bytes;
  // A larger file is not run as a macro, so it need not be trusted either.
  if (!ReadWholeFile(path.c_str(), kMacroFileMax, &bytes)) return std::string();
  return ui::Sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool RecordSavedWorkspace(SettingsStore& settings, const std::string& path,
                          std::string_view written) {
  if (!settings.WriteString(kSavedWorkspacesSection, WorkspaceRecordKey(path),
                            ui::Sha256Hex(written)))
    return false;
  return settings.Flush();
}

bool IsRecordedWorkspaceDigest(const SettingsStore& settings, const std::string& path,
                               const std::string& digest) {
  // An empty digest stands for a failed read and must not match an empty record.
  if (digest.empty()) return false;
  std::string recorded;
  return settings.ReadString(kSavedWorkspacesSection, WorkspaceRecordKey(path), &recorded) &&
         recorded == digest;
}

bool IsRecordedWorkspace(const SettingsStore& settings, const std::string& path) {
  return IsRecordedWorkspaceDigest(settings, path, WorkspaceDigest(path));
}
