#include "registry/font_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

std::string AbsoluteFontPath(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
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
