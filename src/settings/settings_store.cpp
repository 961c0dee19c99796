#include "settings/settings_store.h"
#include "settings/settings_store_testing.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A settings file is a few kilobytes; these bounds only keep a damaged or
// hostile file from costing unbounded time and memory.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxEntries = 100000;  // sections and values together

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r";
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Two upper-case hex digits.
void AppendHexPair(std::string& out, unsigned char c) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[c >> 4];
  out += kDigits[c & 0xF];
}

void AppendHexEscape(std::string& out, unsigned char c) {
  out += "\\x";
  AppendHexPair(out, c);
}

// Escapes that keep a text on one line and every byte intact.
void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (c < 0x20 || c == 0x7F) {
        AppendHexEscape(out, c);
      } else {
        out += static_cast<char>(c);
      }
  }
}

// Whether `s` is exactly what WriteInt writes for some 32-bit integer:
// an optional "-", then digits without a leading zero, not "-0".
std::optional<int32_t> ParseCanonicalInt(std::string_view s) {
  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  if (s.empty() || s.size() > 10 || (s.size() > 1 && s.front() == '0')) return std::nullopt;
  if (negative && s == "0") return std::nullopt;
  uint64_t magnitude = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
  }
  const uint64_t limit = negative ? uint64_t{0x80000000} : uint64_t{0x7FFFFFFF};
  if (magnitude > limit) return std::nullopt;
  const uint32_t word =
      negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
  return static_cast<int32_t>(word);
}

std::string EncodeString(std::string_view value) {
  std::string body;
  body.reserve(value.size());
  for (const char c : value)
    AppendEscaped(body, static_cast<unsigned char>(c));
  // The reader trims blanks around a value and strips one pair of quotes,
  // so such values are quoted to come back unchanged; a string that reads
  // as an integer is quoted to stay a string.
  const bool quote =
      (!value.empty() && (value.front() == ' ' || value.back() == ' ' || value.front() == '"')) ||
      ParseCanonicalInt(value).has_value();
  return quote ? '"' + body + '"' : body;
}

constexpr std::string_view kBytesMark = "\\b";

std::string EncodeBytes(std::string_view bytes) {
  std::string out(kBytesMark);
  out.reserve(kBytesMark.size() + 2 * bytes.size());
  for (const char c : bytes)
    AppendHexPair(out, static_cast<unsigned char>(c));
  return out;
}

std::string EncodeValue(const SettingsStore::Value& value) {
  switch (value.type) {
    case SettingType::kInt:
      return std::to_string(value.number);
    case SettingType::kBytes:
      return EncodeBytes(value.text);
    default:
      return EncodeString(value.text);
  }
}

// Names additionally hide the characters that mark headers, comments and
// the key/value split, and blanks at their ends.
std::string EncodeName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool edgeBlank = c == ' ' && (i == 0 || i + 1 == name.size());
    if (edgeBlank || c == '=' || c == '[' || c == ']' || c == ';' || c == '#' || c == '"') {
      AppendHexEscape(out, c);
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = FoldAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Unknown escapes are kept as written so hand-typed backslashes survive.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char next = s[i + 1];
    switch (next) {
      case '\\':
        out += '\\';
        ++i;
        continue;
      case 'r':
        out += '\r';
        ++i;
        continue;
      case 'n':
        out += '\n';
        ++i;
        continue;
      case 't':
        out += '\t';
        ++i;
        continue;
      case 'x':
        if (i + 3 < s.size() && HexDigit(s[i + 2]) >= 0 && HexDigit(s[i + 3]) >= 0) {
          out += static_cast<char>(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
          i += 3;
          continue;
        }
        break;
      default:
        break;
    }
    out += '\\';
  }
  return out;
}

// Hex pairs, with blanks allowed between them, into `out`.
bool ParseHexPairs(std::string_view s, std::string* out) {
  out->clear();
  out->reserve(s.size() / 2);
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == ' ' || s[i] == '\t') {
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) return false;
    const int high = HexDigit(s[i]);
    const int low = HexDigit(s[i + 1]);
    if (high < 0 || low < 0) return false;
    *out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

// `raw` is the text after "=" with the blanks around it trimmed.
SettingsStore::Value DecodeValue(std::string_view raw) {
  SettingsStore::Value value;
  if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
    value.text = Unescape(raw.substr(1, raw.size() - 2));
    return value;
  }
  if (raw.substr(0, kBytesMark.size()) == kBytesMark &&
      ParseHexPairs(raw.substr(kBytesMark.size()), &value.text)) {
    value.type = SettingType::kBytes;
    return value;
  }
  if (const auto number = ParseCanonicalInt(raw)) {
    value.type = SettingType::kInt;
    value.number = *number;
    return value;
  }
  value.text = Unescape(raw);
  return value;
}

std::optional<int32_t> ParseInt(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  uint64_t magnitude = 0;
  const char* end = s.data() + s.size();
  const auto [stop, error] = std::from_chars(s.data(), end, magnitude, base);
  if (s.empty() || error != std::errc{} || stop != end || magnitude > 0xFFFFFFFFu) {
    return std::nullopt;
  }
  // Stored integers are 32-bit words: anything up to 0xFFFFFFFF wraps.
  uint32_t word = static_cast<uint32_t>(magnitude);
  if (negative) word = 0u - word;
  return static_cast<int32_t>(word);
}

// Cut: only the first kMaxFileBytes were read (up to the last whole line).
enum class ReadResult { Ok, Cut, Missing, Failed };

ReadResult ReadFileText(const fs::path& path, std::string& text) {
  text.clear();
  // Close-on-exec: programs the editor starts must not inherit the file.
  // Non-blocking only so that a pipe in the file's place fails below rather
  // than wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return ReadResult::Failed;
  }
  char chunk[1 << 16];
  bool cut = false;
  bool failed = false;
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      failed = true;
      break;
    }
    if (got == 0) break;
    const auto size = static_cast<std::size_t>(got);
    const std::size_t room = kMaxFileBytes - text.size();
    if (size > room) {
      text.append(chunk, room);
      cut = true;
      break;
    }
    text.append(chunk, size);
  }
  ::close(fd);
  if (failed) return ReadResult::Failed;
  if (cut) {
    // Drop the line the limit cut through rather than read half a value.
    const std::size_t lastBreak = text.rfind('\n');
    text.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    return ReadResult::Cut;
  }
  return ReadResult::Ok;
}

std::atomic<bool> g_failFileWrites{false};

// How long a save waits for another copy's save to end. A save holds the
// lock for a read, a merge and a write of a few kilobytes; a lock held this
// long belongs to a copy that hangs, and waiting on would hang this one too.
constexpr std::chrono::milliseconds kDefaultLockWait{5000};
std::atomic<std::chrono::milliseconds::rep> g_lockWaitMs{kDefaultLockWait.count()};

// An exclusive advisory lock on "<settings file>.lock", held by every save
// from reading the file as it is now through the rename, so that two copies
// saving at once each merge over what the other wrote. The lock belongs to
// the open file (flock), so two stores of one process exclude each other as
// two processes do, and it ends with the descriptor however the holder ends.
// The lock file stays: removing it would let a waiter lock a file that is
// no longer the one the next copy opens.
class SaveLock {
 public:
  explicit SaveLock(const fs::path& target) {
    fs::path lockPath = target;
    lockPath += ".lock";
    // Close-on-exec, as every file of the store: programs the editor starts
    // must not inherit, and so prolong, the lock. Non-blocking only so that
    // a pipe in the lock file's place cannot stall the open.
    fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd_ < 0) return;
    if (TryLock()) return;
    if (errno != EWOULDBLOCK) return;
    // flock has no timeout of its own. The holder's save ends when it closes
    // the lock file, which inotify reports at once, so the waiter tries
    // again then, and does not let the holder take the lock back for its next
    // save while it sleeps. The watch is set before the next try, so a close
    // after that try is not missed; a close it cannot see (another machine's,
    // on a network file system) costs a wait of 20 ms at most.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(g_lockWaitMs.load());
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0) ::inotify_add_watch(watch, lockPath.c_str(), IN_CLOSE);
    for (;;) {
      if (TryLock() || errno != EWOULDBLOCK) break;
      const auto left = deadline - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) break;
      const auto nap =
          std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(20));
      if (watch < 0) {
        std::this_thread::sleep_for(nap);
        continue;
      }
      pollfd ready{watch, POLLIN, 0};
      const auto napMs = std::chrono::ceil<std::chrono::milliseconds>(nap).count();
      if (::poll(&ready, 1, int(napMs)) > 0) {
        // Only that something closed the file matters: the events are dropped.
        alignas(inotify_event) char events[4096];
        while (::read(watch, events, sizeof events) > 0)
          continue;
      }
    }
    if (watch >= 0) ::close(watch);
  }
  ~SaveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor ends the lock
  }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  bool Held() const { return held_; }

 private:
  // Sets held_; errno tells why not.
  bool TryLock() {
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return held_ = true;
      if (errno != EINTR) return false;
    }
  }

  int fd_ = -1;
  bool held_ = false;
};

bool CreateFolderOf(const fs::path& target) {
  const fs::path dir = target.parent_path();
  if (dir.empty()) return true;
  std::error_code ec;
  fs::create_directories(dir, ec);
  return !ec;
}

bool WriteReplacing(const fs::path& target, std::string_view text) {
  // As a full disk would fail it: before anything is written.
  if (g_failFileWrites.load()) return false;
  std::error_code ec;
  // A name of our own beside the target, so the rename stays within one
  // file system and two instances saving at once never share a temporary.
  static unsigned counter = 0;
  const auto stamp =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The replacement keeps the permission bits of the file it replaces (the
  // user may have made it private); a new file gets the default ones.
  struct stat old {};
  const bool keepMode = ::stat(target.c_str(), &old) == 0;
  std::FILE* file = nullptr;
  fs::path temp;
  for (int attempt = 0; attempt < 8 && file == nullptr; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp-%llx-%x", stamp, ++counter);
    temp = target;
    temp += suffix;
    // Created exclusively and closed on exec, as the reader's file.
    file = std::fopen(temp.c_str(), "wbxe");
    if (file == nullptr && errno != EEXIST) return false;
  }
  if (file == nullptr) return false;
  bool ok = !keepMode || ::fchmod(::fileno(file), old.st_mode & 07777) == 0;
  ok = ok && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = std::fflush(file) == 0 && ok;
  // On disk before the rename, so a crash never leaves an empty settings file.
  ok = ok && ::fsync(::fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  if (ok) {
    fs::rename(temp, target, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
}

}  // namespace

bool SettingsStore::NameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(FoldAscii(x)) < static_cast<unsigned char>(FoldAscii(y));
  });
}

namespace {

using Sections = SettingsStore::Sections;

bool FoldedStartsWith(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), name.begin(),
                    [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
}

// Calls `visit` with each section strictly below `tree` ("A\B" below "A");
// names sharing a prefix are neighbours in the case-insensitive order.
template <typename Map, typename Visit>
void ForEachBelow(Map& sections, std::string_view tree, Visit visit) {
  const std::string prefix = tree.empty() ? std::string() : std::string(tree) + '\\';
  for (auto it = sections.lower_bound(prefix);
       it != sections.end() && FoldedStartsWith(it->first, prefix);) {
    auto next = std::next(it);
    visit(it);
    it = next;
  }
}

// Whether anything was erased.
template <typename Map>
bool EraseTree(Map& sections, std::string_view tree) {
  bool erased = false;
  if (const auto it = sections.find(tree); it != sections.end()) {
    sections.erase(it);
    erased = true;
  }
  ForEachBelow(sections, tree, [&](auto it) {
    sections.erase(it);
    erased = true;
  });
  return erased;
}

// False when the entry limit left sections or values out.
bool ParseInto(std::string_view text, Sections& sections) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  SettingsStore::Section* current = nullptr;
  std::size_t entries = 0;
  bool complete = true;
  while (!text.empty()) {
    const std::size_t lineEnd = std::min(text.find('\n'), text.size());
    const std::string_view line = Trim(text.substr(0, lineEnd));
    text.remove_prefix(std::min(lineEnd + 1, text.size()));

    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // Until the next good header, values of a broken one go nowhere
      // rather than into the section above it.
      current = nullptr;
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) continue;
      std::string name = Unescape(Trim(line.substr(1, close - 1)));
      if (name.empty()) continue;
      auto found = sections.find(name);
      if (found == sections.end()) {
        if (entries >= kMaxEntries) {
          complete = false;
          continue;
        }
        ++entries;
        found = sections.try_emplace(std::move(name)).first;
      }
      current = &found->second;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (current == nullptr || equals == std::string_view::npos) continue;
    std::string key = Unescape(Trim(line.substr(0, equals)));
    if (key.empty()) continue;
    SettingsStore::Value value = DecodeValue(Trim(line.substr(equals + 1)));
    if (auto found = current->values.find(key); found != current->values.end()) {
      found->second = std::move(value);  // the last of duplicates wins
    } else if (entries < kMaxEntries) {
      ++entries;
      current->values.emplace(std::move(key), std::move(value));
    } else {
      complete = false;
    }
  }
  // A header alone is how a created section is written.
  for (auto& [name, section] : sections) {
    if (section.values.empty()) section.created = true;
  }
  return complete;
}

// What the reader counts against kMaxEntries in the file Serialize writes.
std::size_t CountEntries(const Sections& sections) {
  std::size_t entries = 0;
  for (const auto& [name, section] : sections) {
    if (section.values.empty() && !section.created) continue;
    entries += 1 + section.values.size();
  }
  return entries;
}

std::string Serialize(const Sections& sections) {
  std::string out;
  for (const auto& [name, section] : sections) {
    if (section.values.empty() && !section.created) continue;
    if (!out.empty()) out += '\n';
    out += '[';
    out += EncodeName(name);
    out += "]\n";
    for (const auto& [key, value] : section.values) {
      out += EncodeName(key);
      out += '=';
      out += EncodeValue(value);
      out += '\n';
    }
  }
  return out;
}

// A section that holds nothing and was not created is gone.
template <typename Iterator>
void DropIfEmpty(Sections& sections, Iterator it) {
  if (it->second.values.empty() && !it->second.created) sections.erase(it);
}

}  // namespace

bool SectionAtOrBelow(std::string_view name, std::string_view tree) {
  return FoldedStartsWith(name, tree) && (name.size() == tree.size() || name[tree.size()] == '\\');
}

SettingsStore::SettingsStore(fs::path path) : path_(std::move(path)) {
  std::string text;
  switch (path_.empty() ? ReadResult::Missing : ReadFileText(path_, text)) {
    case ReadResult::Ok:
    case ReadResult::Cut:
      ParseInto(text, values_);
      break;
    default:
      break;
  }
}

SettingsStore SettingsStore::FromText(std::string_view text) {
  SettingsStore store;
  ParseInto(text, store.values_);
  return store;
}

std::string SettingsStore::ToText() const {
  return Serialize(values_);
}

fs::path SettingsStore::DefaultPath() {
  const auto variable = [](const char* name) -> std::string_view {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  };
  if (const auto dir = variable("SERIVOX_CONFIG_DIR"); !dir.empty()) {
    return fs::path(dir) / "serivox.ini";
  }
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the convention asks.
  if (const auto xdg = variable("XDG_CONFIG_HOME"); !xdg.empty() && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "serivox" / "serivox.ini";
  }
  if (const auto home = variable("HOME"); !home.empty()) {
    return fs::path(home) / ".config" / "serivox" / "serivox.ini";
  }
  return {};
}

const SettingsStore::Value* SettingsStore::Find(std::string_view section,
                                                std::string_view key) const {
  const auto s = values_.find(section);
  if (s == values_.end()) return nullptr;
  const auto v = s->second.values.find(key);
  return v == s->second.values.end() ? nullptr : &v->second;
}

int32_t SettingsStore::GetInt(std::string_view section, std::string_view key,
                              int32_t defaultValue) const {
  const Value* value = Find(section, key);
  if (value == nullptr) return defaultValue;
  switch (value->type) {
    case SettingType::kInt:
      return value->number;
    case SettingType::kString:
      return ParseInt(value->text).value_or(defaultValue);
    default:
      return defaultValue;
  }
}

std::string SettingsStore::GetString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
  const Value* value = Find(section, key);
  if (value == nullptr) return std::string(defaultValue);
  switch (value->type) {
    case SettingType::kInt:
      return std::to_string(value->number);
    case SettingType::kString:
      return value->text;
    default:
      return std::string(defaultValue);
  }
}

bool SettingsStore::Has(std::string_view section, std::string_view key) const {
  return Find(section, key) != nullptr;
}

std::vector<std::string> SettingsStore::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const auto s = values_.find(section); s != values_.end()) {
    keys.reserve(s->second.values.size());
    for (const auto& entry : s->second.values)
      keys.push_back(entry.first);
  }
  return keys;
}

bool SettingsStore::Set(std::string_view section, std::string_view key, Value value) {
  if (section.empty() || key.empty()) return false;
  // try_emplace and insert_or_assign keep a name already present, so the
  // case first written stays.
  values_.try_emplace(std::string(section))
      .first->second.values.insert_or_assign(std::string(key), value);
  pending_.values.try_emplace(std::string(section))
      .first->second.insert_or_assign(std::string(key), std::move(value));
  return true;
}

bool SettingsStore::WriteInt(std::string_view section, std::string_view key, int32_t value) {
  return Set(section, key, Value{SettingType::kInt, value, {}});
}

bool SettingsStore::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
  return Set(section, key, Value{SettingType::kString, 0, std::string(value)});
}

bool SettingsStore::WriteBytes(std::string_view section, std::string_view key,
                               std::span<const uint8_t> bytes) {
  return Set(section, key,
             Value{SettingType::kBytes, 0,
                   std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
}

void SettingsStore::Remove(std::string_view section, std::string_view key) {
  if (section.empty() || key.empty()) return;
  if (const auto s = values_.find(section); s != values_.end()) {
    if (const auto v = s->second.values.find(key); v != s->second.values.end()) {
      s->second.values.erase(v);
    }
    DropIfEmpty(values_, s);
  }
  pending_.values.try_emplace(std::string(section))
      .first->second.insert_or_assign(std::string(key), std::nullopt);
}

SettingType SettingsStore::TypeOf(std::string_view section, std::string_view key) const {
  const Value* value = Find(section, key);
  return value != nullptr ? value->type : SettingType::kNone;
}

bool SettingsStore::ReadInt(std::string_view section, std::string_view key, int32_t* out) const {
  const Value* value = Find(section, key);
  if (value == nullptr || value->type != SettingType::kInt) return false;
  *out = value->number;
  return true;
}

bool SettingsStore::ReadString(std::string_view section, std::string_view key,
                               std::string* out) const {
  const Value* value = Find(section, key);
  if (value == nullptr || value->type != SettingType::kString) return false;
  *out = value->text;
  return true;
}

bool SettingsStore::ReadBytes(std::string_view section, std::string_view key,
                              std::vector<uint8_t>* out) const {
  const Value* value = Find(section, key);
  if (value == nullptr || value->type != SettingType::kBytes) return false;
  out->assign(value->text.begin(), value->text.end());
  return true;
}

std::vector<std::string> SettingsStore::SectionNames() const {
  std::vector<std::string> names;
  names.reserve(values_.size());
  for (const auto& entry : values_)
    names.push_back(entry.first);
  return names;
}

bool SettingsStore::HasSection(std::string_view section) const {
  if (section.empty()) return false;
  if (values_.count(section) != 0) return true;
  const std::string prefix = std::string(section) + '\\';
  const auto first = values_.lower_bound(prefix);
  return first != values_.end() && FoldedStartsWith(first->first, prefix);
}

std::vector<std::string> SettingsStore::SubSectionNames(std::string_view section) const {
  NameMap<bool> children;
  const std::size_t skip = section.empty() ? 0 : section.size() + 1;
  ForEachBelow(values_, section, [&](auto it) {
    const std::string_view rest = std::string_view(it->first).substr(skip);
    const std::string_view child = rest.substr(0, rest.find('\\'));
    if (!child.empty()) children.try_emplace(std::string(child), true);
  });
  std::vector<std::string> names;
  names.reserve(children.size());
  for (const auto& entry : children)
    names.push_back(entry.first);
  return names;
}

bool SettingsStore::CreateSection(std::string_view section) {
  if (section.empty()) return false;
  values_.try_emplace(std::string(section)).first->second.created = true;
  pending_.createdSections.try_emplace(std::string(section), true);
  return true;
}

bool SettingsStore::RemoveSectionTree(std::string_view section) {
  // An empty name would cover every section.
  if (section.empty()) return false;
  // Recorded even when this copy holds nothing of the tree: another copy
  // may have saved it to the file since this one loaded.
  const bool had = EraseTree(values_, section);
  // What this store changed inside the tree before is gone with it; the
  // removal itself is replayed on the file at the next Flush.
  EraseTree(pending_.values, section);
  EraseTree(pending_.createdSections, section);
  std::erase_if(pending_.removedTrees,
                [&](const std::string& tree) { return SectionAtOrBelow(tree, section); });
  pending_.removedTrees.emplace_back(section);
  return had;
}

bool SettingsStore::Flush() {
  if (path_.empty()) return false;
  if (pending_.Empty()) return true;

  // The lock file lies beside the settings file, so the folder comes first.
  if (!CreateFolderOf(path_)) return false;
  const SaveLock lock(path_);
  if (!lock.Held()) return false;
  // Start from the file as it is now: another instance may have saved
  // values this store never touched, and those must survive.
  Sections merged;
  std::string text;
  switch (ReadFileText(path_, text)) {
    case ReadResult::Ok:
      // Writing back a file read only in part would lose the rest for good.
      if (!ParseInto(text, merged)) return false;
      break;
    case ReadResult::Missing:
      break;
    case ReadResult::Cut:
    case ReadResult::Failed:
      return false;  // never replace what we could not read whole
  }
  // Removed trees first: every other change was made after the removals
  // that cover it (see Pending).
  for (const std::string& tree : pending_.removedTrees)
    EraseTree(merged, tree);
  for (const auto& [name, created] : pending_.createdSections)
    merged.try_emplace(name).first->second.created = true;
  for (const auto& [sectionName, changes] : pending_.values) {
    for (const auto& [key, change] : changes) {
      if (change) {
        merged.try_emplace(sectionName).first->second.values.insert_or_assign(key, *change);
      } else if (const auto s = merged.find(sectionName); s != merged.end()) {
        if (const auto v = s->second.values.find(key); v != s->second.values.end()) {
          s->second.values.erase(v);
        }
        DropIfEmpty(merged, s);
      }
    }
  }
  // Escapes and hex digits make the file larger than the values; a file the
  // next start would read only in part is not written.
  if (CountEntries(merged) > kMaxEntries) return false;
  const std::string out = Serialize(merged);
  if (out.size() > kMaxFileBytes || !WriteReplacing(path_, out)) return false;
  values_ = std::move(merged);
  pending_ = Pending{};
  return true;
}

SettingsStore& AppProfile() {
  static SettingsStore profile(SettingsStore::DefaultPath());
  return profile;
}

namespace settings_testing {
void FailFileWrites(bool fail) {
  g_failFileWrites.store(fail);
}
void SetLockWait(std::chrono::milliseconds wait) {
  g_lockWaitMs.store(wait.count() < 0 ? kDefaultLockWait.count() : wait.count());
}
}  // namespace settings_testing
