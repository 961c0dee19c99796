// Workspace files are opened by running them as macros, so a workspace from
// elsewhere could run any code. The program therefore records each
// workspace it saves for this user (its path with a digest of its bytes) in
// the settings, and a workspace opens without a question only while its
// bytes are still the ones recorded for its path.
#pragma once

#include <string>
#include <string_view>

class SettingsStore;

// The settings section of the records: one value per workspace, named by
// its absolute path, holding the digest of the bytes saved there.
inline constexpr const char* kSavedWorkspacesSection = "SavedWorkspaces";

// The path as the records name it: absolute and without "." or ".."
// steps.
std::string WorkspaceRecordKey(const std::string& path);
// The digest of the file's bytes as the records hold it (SHA-256, in
// hexadecimal); empty when the file cannot be read or is larger than a
// macro file may be.
std::string WorkspaceDigest(const std::string& path);
// Records the bytes the program just wrote at `path` and flushes the
// settings; false when the settings cannot be written.
bool RecordSavedWorkspace(SettingsStore& settings, const std::string& path,
                          std::string_view written);
// Whether `digest` is the one recorded for `path`; false for an empty
// digest or a path without a record.
bool IsRecordedWorkspaceDigest(const SettingsStore& settings, const std::string& path,
                               const std::string& digest);
// Whether the file at `path` holds exactly the bytes recorded for it; false
// for a file that cannot be read or has no record.
bool IsRecordedWorkspace(const SettingsStore& settings, const std::string& path);
