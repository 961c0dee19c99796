// The feature files the compiler hosts read: the folder of a main feature
// file, the search for include files, and the default feature file the
// layout compiles of an export write their text to.
#pragma once

#include <string>

// The default feature file ("serivox.fea" in the program folder), set by the
// application frame; empty until then. Tests set it.
extern std::string g_DefaultFeaturePath;

// The program's include folder, the second place include files are looked
// for: the program folder followed by "features/".
std::string FeatureIncludeFolder();

// The folder of a feature file path: up to and including its last '/', or
// "./" when it has none (a path written with '\' alone included).
std::string FeatureFolderOf(const char* path);

// An include file: a name beginning with '/' as it stands; any other joined
// behind the feature folder and then behind the include folder (an empty
// folder is skipped), the first joined path naming an existing file. Empty
// when none does.
std::string FindFeatureFile(const std::string& feature_folder, const std::string& include_folder,
                            const char* name);

// A default feature file of one compile, made afresh and exclusively so that
// two compiles at once never share one, and removed with the record (also
// when a fatal compiler error throws through its owner).
class DEFAULT_FEATURE_FILE {
 public:
  DEFAULT_FEATURE_FILE() = default;
  ~DEFAULT_FEATURE_FILE();
  DEFAULT_FEATURE_FILE(const DEFAULT_FEATURE_FILE&) = delete;
  DEFAULT_FEATURE_FILE& operator=(const DEFAULT_FEATURE_FILE&) = delete;

  // Creates the file with `text`: under g_DefaultFeaturePath's name when no
  // file of that name exists, else under a new name beside it; in the user's
  // cache folder when that folder cannot be written to. False, with the
  // reason in *error, when no file could be made or written.
  bool Create(const std::string& text, std::string* error);
  // The file's path; empty before Create succeeded.
  const std::string& Path() const { return path_; }
  // Removes the file now.
  void Remove();

 private:
  std::string path_;
};
