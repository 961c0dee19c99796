#include "registry/font_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

std::string AbsoluteFontPath(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  // ".." after a symbolic link leads where the link points, not back up the
  // text: such a folder part is resolved as the system resolves it. The
  // file's own name stays as given, a link included.
  bool climbs = false;
  for (const auto& part : absolute.parent_path())
    climbs = climbs || part == "..";
  if (climbs) {
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(absolute.parent_path(), error);
    if (!error) absolute = folder / absolute.filename();
  }
  std::string text = absolute.lexically_normal().string();
  // A folder's trailing separator is no part of a font file's name.
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

bool SameFontFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat first;
  struct stat second;
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  return AbsoluteFontPath(a) == AbsoluteFontPath(b);
}
