// A host for Knotwork in tests and fuzz targets: serves a font program in
// pieces, collects messages, throws the fatal code, and counts what is
// allocated so a test can see that an abandoned compile leaks nothing. Also
// assembles Type 1 fixtures from text with t1asm (t1utils).
#pragma once

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_t1_parser.h"
#include "support/counted_memory.h"
#include "support/sanitizers.h"

namespace kwtest {

// What the fatal callback throws.
inline constexpr int kFatalCode = 77;

struct Host : testsupport::CountedMemory {
  std::vector<uint8_t> input;
  size_t block_size = 512;  // pieces handed out by the input callback
  size_t served = 0;
  std::vector<std::string> messages;  // "level: text"
  std::vector<std::string> errors;    // texts of level 3
  std::vector<std::string> warnings;  // texts of level 1
  std::string source = "fixture.t1";
  bool give_source = true;
  bool send_messages = true;
  KW_CONTEXT* kw = nullptr;

  static Host& Of(void* user) { return *static_cast<Host*>(user); }

  static void Fatal(void*) { throw kFatalCode; }
  static void Message(void* user, int level, const char* text) {
    Host& h = Of(user);
    h.messages.push_back(std::to_string(level) + ": " + text);
    if (level >= 3) h.errors.push_back(text);
    if (level == 1) h.warnings.push_back(text);
  }
  // Reports "out of memory" as a host would, then ends the compile.
  [[noreturn]] static void OutOfMemory(Host& h) {
    Message(&h, 3, "out of memory");
    throw kFatalCode;
  }
  static void* Allocate(void* user, size_t size) {
    Host& h = Of(user);
    void* block = h.Take(nullptr, size);
    if (!block) OutOfMemory(h);
    return block;
  }
  static void* Resize(void* user, void* block, size_t size) {
    Host& h = Of(user);
    void* moved = h.Take(block, size);
    if (!moved) OutOfMemory(h);
    return moved;
  }
  static void Release(void* user, void* block) { Of(user).Give(block); }
  static const char* Source(void* user) {
    Host& h = Of(user);
    return h.give_source ? h.source.c_str() : nullptr;
  }
  static const uint8_t* Input(void* user, size_t* length) {
    Host& h = Of(user);
    const size_t n = std::min(h.block_size, h.input.size() - h.served);
    *length = n;
    const uint8_t* at = h.input.data() + h.served;
    h.served += n;
    return n ? at : nullptr;
  }

  KW_CALLBACKS Callbacks() {
    KW_CALLBACKS cb;
    cb.user = this;
    cb.fatal = Fatal;
    cb.message = send_messages ? Message : nullptr;
    cb.allocate = Allocate;
    cb.resize = Resize;
    cb.release = Release;
    cb.source_name = Source;
    cb.input = Input;
    return cb;
  }

  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host() { Close(); }

  KW_CONTEXT* Open() {
    if (!kw) {
      const KW_CALLBACKS cb = Callbacks();
      kw = kwNew(&cb);
    }
    return kw;
  }
  void Close() {
    if (kw) kwFree(kw);
    kw = nullptr;
  }

  // Feeds `program` and parses it into a font record (kwAddFont on an
  // emptied set: the recoding and glyph order run, nothing is written, and
  // the font stays for the test to read); returns 0 or the thrown code.
  int Parse(const std::string& program, uint32_t options = 0) {
    Feed(program);
    Open();
    try {
      kwResetSet(kw);
      kwAddFont(kw, options);
    } catch (int code) {
      return code;
    }
    return 0;
  }
  // Feeds `program` and runs the whole compile (kwCompile); the CFF goes
  // through the put-byte and write callbacks. Returns 0 or the thrown code.
  int Compile(const std::string& program, uint32_t options = 0) {
    Feed(program);
    Open();
    try {
      kwCompile(kw, options);
    } catch (int code) {
      return code;
    }
    return 0;
  }
  void Feed(const std::string& program) {
    input.assign(program.begin(), program.end());
    served = 0;
    messages.clear();
    errors.clear();
    warnings.clear();
  }
  KW_FONT* Font() { return kw ? kwCurrentFont(kw) : nullptr; }
  // The last error text, or "" when none.
  std::string Error() const { return errors.empty() ? std::string() : errors.back(); }
};

inline std::vector<uint8_t> Bytes(const OTC_ARRAY& array) {
  const auto* p = static_cast<const uint8_t*>(array.data);
  return array.count ? std::vector<uint8_t>(p, p + array.count) : std::vector<uint8_t>();
}

// Runs a command with `input` on its standard input; returns its standard
// output, or "" with ok false when it fails.
inline std::string RunFilter(const std::string& command, const std::string& input, bool* ok) {
  char in_path[] = "/tmp/kwtest-inXXXXXX";
  const int fd = mkstemp(in_path);
  *ok = false;
  if (fd < 0) return {};
  if (write(fd, input.data(), input.size()) != ssize_t(input.size())) {
    close(fd);
    unlink(in_path);
    return {};
  }
  close(fd);
  const std::string full = command + " < " + in_path + " 2>/dev/null";
  FILE* pipe = popen(full.c_str(), "r");
  std::string out;
  if (pipe) {
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      out.append(buffer, n);
    const int status = pclose(pipe);
    *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  unlink(in_path);
  return out;
}

// The raw program inside a PFB file: the segments' bodies one after another
// (the form of the .t1 files: clear text, then binary eexec).
inline std::string UnframePfb(const std::string& pfb) {
  std::string out;
  size_t at = 0;
  while (at + 2 <= pfb.size() && uint8_t(pfb[at]) == 0x80) {
    const int type = uint8_t(pfb[at + 1]);
    if (type == 3 || at + 6 > pfb.size()) break;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
      length |= uint32_t(uint8_t(pfb[at + 2 + i])) << (8 * i);
    at += 6;
    if (at + length > pfb.size()) break;
    out.append(pfb, at, length);
    at += length;
  }
  return out;
}

enum class Eexec { kBinary, kHex };

// Assembles t1disasm-style text with t1asm into a raw program (binary eexec,
// no segment headers) or its hexadecimal form; "" when t1asm fails.
inline std::string Assemble(const std::string& text, Eexec form = Eexec::kBinary) {
  bool ok = false;
  if (form == Eexec::kHex) {
    std::string pfa = RunFilter("t1asm -a", text, &ok);
    return ok ? pfa : std::string();
  }
  const std::string pfb = RunFilter("t1asm -b", text, &ok);
  return ok ? UnframePfb(pfb) : std::string();
}

}  // namespace kwtest

namespace kwtest {

// A host that also collects the output: put-byte and write append to `output`.
struct OutputHost : Host {
  std::vector<uint8_t> output;
  static OutputHost& Out(void* user) { return static_cast<OutputHost&>(Of(user)); }
  static void PutByte(void* user, int value) { Out(user).output.push_back(uint8_t(value)); }
  static void Write(void* user, size_t length, const uint8_t* bytes) {
    Out(user).output.insert(Out(user).output.end(), bytes, bytes + length);
  }
  KW_CONTEXT* OpenWithOutput() {
    Open();
    kw->cb.put_byte = PutByte;
    kw->cb.write = Write;
    return kw;
  }
};

}  // namespace kwtest

namespace kwtest {

// A raw program (the .t1 form: clear text, binary eexec, the zeros and
// cleartomark) framed as PFB segments. t1utils read some raw programs only in
// part (two of the URW .t1 files lose their last few hundred charstrings),
// while the framed form they read whole.
inline std::string FrameAsPfb(const std::string& raw) {
  auto segment = [](int type, const std::string& body) {
    std::string out = {char(0x80), char(type)};
    for (int i = 0; i < 4; ++i)
      out += char((body.size() >> (8 * i)) & 0xFF);
    return out + body;
  };
  size_t binary = raw.find("eexec");
  if (binary == std::string::npos) return segment(1, raw) + "\x80\x03";
  binary += 5;
  while (binary < raw.size() && std::strchr(" \t\r\n", raw[binary]) != nullptr)
    ++binary;
  size_t trailer = raw.rfind("cleartomark");
  if (trailer == std::string::npos || trailer < binary) trailer = raw.size();
  while (trailer > binary && std::strchr("0\r\n", raw[trailer - 1]) != nullptr)
    --trailer;
  return segment(1, raw.substr(0, binary)) + segment(2, raw.substr(binary, trailer - binary)) +
         segment(1, raw.substr(trailer)) + "\x80\x03";
}

// The hexadecimal form of a raw program, by t1ascii over its framed form;
// "" when t1ascii fails.
inline std::string HexForm(const std::string& raw) {
  bool ok = false;
  std::string pfa = RunFilter("t1ascii", FrameAsPfb(raw), &ok);
  return ok ? pfa : std::string();
}

}  // namespace kwtest

namespace kwtest {

// The Type 1 fonts of fonts-urw-base35, the tests' and benchmark's real
// programs: the folder and the sorted names of its .t1 files (none when the
// package is missing). Under the sanitizers, where each font costs several
// times as much, the suites take a spread of eleven; the optimised tree runs
// them over all 35.
inline constexpr char kUrwFolder[] = "/usr/share/fonts/type1/urw-base35/";

inline std::vector<std::string> UrwFonts() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(kUrwFolder)) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 3 && name.compare(name.size() - 3, 3, ".t1") == 0) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  if (kUnderSanitizers) {
    // A face of every family, of several weights and slopes, the two
    // symbol fonts among them.
    static const char* const kSpread[] = {
        "C059-Roman.t1",         "D050000L.t1",          "NimbusMonoPS-Regular.t1",
        "NimbusRoman-Regular.t1", "NimbusSans-Regular.t1", "NimbusSansNarrow-Bold.t1",
        "P052-Italic.t1",         "StandardSymbolsPS.t1", "URWBookman-DemiItalic.t1",
        "URWGothic-Book.t1",      "Z003-MediumItalic.t1"};
    std::vector<std::string> spread;
    for (const std::string& name : names)
      if (std::find(std::begin(kSpread), std::end(kSpread), name) != std::end(kSpread))
        spread.push_back(name);
    names.swap(spread);
  }
  return names;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace kwtest
