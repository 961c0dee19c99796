#include "model/textfiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

std::string g_ProgramFolder;

void SetProgramFolder(const char* folder) {
  g_ProgramFolder = folder ? folder : "";
  if (!g_ProgramFolder.empty() && g_ProgramFolder.back() != '/') g_ProgramFolder += '/';
}

std::string ExecutableFolder() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  path.resize(static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

std::string ProgramPath(const std::string& relative) {
  return g_ProgramFolder + relative;
}

std::vector<std::string> ListFilesWithSuffix(const std::string& folder, const char* suffix) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  size_t suffixLength = suffix ? strlen(suffix) : 0;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() <= suffixLength) continue;
    if (suffixLength && strcasecmp(name.c_str() + name.size() - suffixLength, suffix) != 0)
      continue;
    struct stat info;
    if (stat((folder + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadWholeFile(const char* path, size_t limit, std::vector<uint8_t>* bytes) {
  bytes->clear();
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return false;
  bool ok = true;
  uint8_t chunk[65536];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, f);
    if (got == 0) break;
    if (bytes->size() + got > limit) {
      ok = false;
      break;
    }
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  if (!ok) bytes->clear();
  return ok;
}

bool WriteFileReplacing(const std::string& path, const std::string& text) {
  static unsigned counter = 0;
  const auto stamp =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  FILE* f = nullptr;
  std::string temp;
  for (int attempt = 0; attempt < 8 && !f; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp-%llx-%x", stamp, ++counter);
    temp = path + suffix;
    f = std::fopen(temp.c_str(), "wbx");
    if (!f && errno != EEXIST) return false;
  }
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ok && ::fsync(::fileno(f)) == 0;
  ok = std::fclose(f) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

bool ReadTextLine(FILE* f, std::string& line, size_t limit) {
  line.clear();
  int c = getc(f);
  if (c == EOF) return false;
  while (c != EOF && c != '\n' && c != '\r') {
    if (line.size() < limit) line.push_back(static_cast<char>(c));
    c = getc(f);
  }
  if (c == '\r') {
    int next = getc(f);
    if (next != '\n' && next != EOF) ungetc(next, f);
  }
  return true;
}

bool TextLineSource::ReadLine(std::string& line, size_t limit) {
  if (file_) return ReadTextLine(file_, line, limit);
  line.clear();
  if (position_ >= size_) return false;
  // The same line ends as ReadTextLine's, found a line at a time rather than
  // a byte at a time.
  const char* start = data_ + position_;
  const size_t left = size_ - position_;
  const void* newline = std::memchr(start, '\n', left);
  size_t length = newline ? size_t(static_cast<const char*>(newline) - start) : left;
  if (const void* cr = std::memchr(start, '\r', length))
    length = size_t(static_cast<const char*>(cr) - start);
  line.assign(start, std::min(length, limit));
  position_ += length;
  if (position_ < size_) {
    const bool crlf =
        data_[position_] == '\r' && position_ + 1 < size_ && data_[position_ + 1] == '\n';
    position_ += crlf ? 2 : 1;
  }
  return true;
}

bool ParseCInteger(const char* text, int64_t* value, const char** end) {
  if (!text) return false;
  char* stop = nullptr;
  errno = 0;
  long long v = strtoll(text, &stop, 0);  // saturates at the 64-bit limits
  if (stop == text) {
    if (end) *end = text;
    return false;
  }
  if (value) *value = v;
  if (end) *end = stop;
  return true;
}
