// Reading Type 1 programs back in tests: the PFA and PFB framing, the eexec
// and charstring cipher, and charstrings as text ("0 500 hsbw endchar").
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace t1test {

// Takes a font program apart down to readable charstrings, and builds charstrings from text for
// the way back. Split recognises the framing by the first byte, gathers the encrypted bytes and
// passes them through Decrypt; a caller cuts single charstrings out of the private part, runs
// Decrypt on each with the charstring key, and hands the result to Disassemble. Assemble yields
// plain bytes without lead bytes, so Disassemble reads them back with skip 0. The remaining
// helpers find and run outside programs and move whole files to and from disk. Nothing is shared
// between calls.
inline std::vector<uint8_t> Decrypt(const uint8_t* bytes, size_t count, uint16_t key) {
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t c = bytes[i];
    out[i] = uint8_t(c ^ (key >> 8));
    // The key advances on the cipher byte, not the plain one, and keeps only its low 16 bits. A
    // wrong byte order or a skipped byte therefore spoils what follows, so decryption must start
    // at the first encrypted byte.
    key = uint16_t((c + key) * 52845u + 22719u);
  }
  return out;
}
inline std::vector<uint8_t> Decrypt(const std::vector<uint8_t>& bytes, uint16_t key) {
  return Decrypt(bytes.data(), bytes.size(), key);
}

// A program split into its clear text and its decrypted private part (the
// four lead bytes included); ok is false when the framing does not read.
struct Program {
  // Set only at the very end of Split; on an early return the other fields may already be partly
  // filled.
  bool ok = false;
  std::string clear;
  std::string priv;
  std::string trailer;  // what follows the encrypted part
};

// The -1 for a character that is no hex digit is what tells Split that the hexadecimal part is
// over.
inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline Program Split(const std::string& file) {
  Program p;
  std::vector<uint8_t> encrypted;
  // A PFB file opens with the segment mark 0x80; anything else is read as PFA.
  if (!file.empty() && uint8_t(file[0]) == 0x80) {
    size_t at = 0;
    int segment = 0;
    while (at + 2 <= file.size() && uint8_t(file[at]) == 0x80) {
      const int type = uint8_t(file[at + 1]);
      // The end segment has no length field, so it must be recognised before the six-byte header
      // is required.
      if (type == 3) break;
      if (at + 6 > file.size()) return p;
      uint32_t length = 0;
      // The length is stored low byte first: 00 02 00 00 gives 2 * 256 = 512.
      for (int i = 0; i < 4; ++i) length |= uint32_t(uint8_t(file[at + 2 + i])) << (8 * i);
      at += 6;
      if (at + length > file.size()) return p;
      const std::string body = file.substr(at, length);
      // Segments get their role from their order, not their type: first clear text, second
      // encrypted, later ones joined into the trailer.
      if (segment == 0)
        p.clear = body;
      else if (segment == 1)
        encrypted.assign(body.begin(), body.end());
      else
        p.trailer += body;
      at += length;
      ++segment;
    }
  } else {
    const std::string marker = "currentfile eexec\r";
    const size_t m = file.find(marker);
    if (m == std::string::npos) return p;
    // The marker with its carriage return stays in the clear text, and the hex digits begin right
    // after it.
    p.clear = file.substr(0, m + marker.size());
    size_t at = m + marker.size();
    int high = -1;
    for (; at < file.size(); ++at) {
      const char c = file[at];
      if (c == '\r' || c == '\n') {
        // The hexadecimal part ends at the first line of zeros.
        if (file.compare(at + 1, 8, "00000000") == 0) break;
        // A line break leaves `high` alone, so a pair of digits split across two lines still makes
        // one byte.
        continue;
      }
      const int v = HexValue(c);
      if (v < 0) break;
      if (high < 0) {
        high = v;
      } else {
        // Two digits make a byte, high one first: "4F" gives 4 * 16 + 15 = 79.
        encrypted.push_back(uint8_t(high * 16 + v));
        high = -1;
      }
    }
    p.trailer = file.substr(at);
  }
  const std::vector<uint8_t> plain = Decrypt(encrypted, 55665);
  p.priv.assign(plain.begin(), plain.end());
  p.ok = true;
  return p;
}

// The charstring as text: numbers in decimal, commands by name, after
// skipping `skip` lead bytes of the decrypted bytes.
inline std::string Disassemble(const std::vector<uint8_t>& plain, size_t skip = 4) {
  // Indexed by the command byte. Values without a command show as "opN", so odd bytes stay visible
  // in the text; entry 12 is never reached because the escape is handled before the lookup.
  static const char* const kOne[32] = {
      "op0",       "hstem",     "op2",     "vstem",   "vmoveto",  "rlineto", "hlineto",
      "vlineto",   "rrcurveto", "closepath", "callsubr", "return", "esc",     "hsbw",
      "endchar",   "op15",      "op16",    "op17",    "op18",     "op19",    "op20",
      "rmoveto",   "hmoveto",   "op23",    "op24",    "op25",     "op26",    "op27",
      "op28",      "op29",      "vhcurveto", "hvcurveto"};
  std::string out;
  auto put = [&out](const std::string& t) {
    if (!out.empty()) out += ' ';
    out += t;
  };
  size_t i = skip;
  while (i < plain.size()) {
    const int b = plain[i++];
    if (b >= 32 && b <= 246) {
      // One byte covers -107 to 107: 139 is 0, 32 is -107 and 246 is 107.
      put(std::to_string(b - 139));
    } else if (b >= 247 && b <= 250) {
      // A charstring cut off inside a number or an escape keeps the text so far and ends in
      // "<short>".
      if (i >= plain.size()) return out + " <short>";
      // Two bytes cover 108 to 1131: 248 136 gives 1 * 256 + 136 + 108 = 500.
      put(std::to_string((b - 247) * 256 + plain[i++] + 108));
    } else if (b >= 251 && b <= 254) {
      if (i >= plain.size()) return out + " <short>";
      // The mirror of the case above, -108 to -1131: 252 136 gives -256 - 136 - 108 = -500.
      put(std::to_string(-(b - 251) * 256 - plain[i++] - 108));
    } else if (b == 255) {
      if (i + 4 > plain.size()) return out + " <short>";
      const uint32_t v = (uint32_t(plain[i]) << 24) | (uint32_t(plain[i + 1]) << 16) |
                         (uint32_t(plain[i + 2]) << 8) | plain[i + 3];
      i += 4;
      // Assembled unsigned and only then made signed, so FF FF FF FE prints as -2.
      put(std::to_string(int32_t(v)));
    } else if (b == 12) {
      if (i >= plain.size()) return out + " <short>";
      const int e = plain[i++];
      switch (e) {
        case 0: put("dotsection"); break;
        case 1: put("vstem3"); break;
        case 2: put("hstem3"); break;
        case 6: put("seac"); break;
        case 7: put("sbw"); break;
        case 12: put("div"); break;
        case 16: put("callothersubr"); break;
        case 17: put("pop"); break;
        case 33: put("setcurrentpoint"); break;
        default: put("esc" + std::to_string(e)); break;
      }
    } else {
      put(kOne[b]);
    }
  }
  return out;
}

// The inverse of Disassemble: a charstring from text ("0 500 hsbw endchar"),
// numbers in decimal (in the shortest charstring form), commands by name,
// "#n" for a raw byte n. No lead bytes, no encryption.
inline std::vector<uint8_t> Assemble(const std::string& text) {
  static const struct {
    const char* name;
    uint8_t first;
    // Zero cannot mean "no second byte", since dotsection is 12 0.
    int second;  // -1 for a one-byte command
  } kCommands[] = {
      {"hstem", 1, -1},      {"vstem", 3, -1},      {"vmoveto", 4, -1},
      {"rlineto", 5, -1},    {"hlineto", 6, -1},    {"vlineto", 7, -1},
      {"rrcurveto", 8, -1},  {"closepath", 9, -1},  {"callsubr", 10, -1},
      {"return", 11, -1},    {"hsbw", 13, -1},      {"endchar", 14, -1},
      {"rmoveto", 21, -1},   {"hmoveto", 22, -1},   {"vhcurveto", 30, -1},
      {"hvcurveto", 31, -1}, {"dotsection", 12, 0}, {"vstem3", 12, 1},
      {"hstem3", 12, 2},     {"seac", 12, 6},       {"sbw", 12, 7},
      {"div", 12, 12},       {"callothersubr", 12, 16}, {"pop", 12, 17},
      {"setcurrentpoint", 12, 33}};
  std::vector<uint8_t> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(" \t\r\n", at);
    if (start == std::string::npos) break;
    at = text.find_first_of(" \t\r\n", start);
    if (at == std::string::npos) at = text.size();
    const std::string word = text.substr(start, at - start);
    bool command = false;
    for (const auto& c : kCommands) {
      if (word != c.name) continue;
      out.push_back(c.first);
      if (c.second >= 0) out.push_back(uint8_t(c.second));
      command = true;
    }
    if (command) continue;
    if (word[0] == '#') {
      // Lets a test place bytes that the named commands and numbers would not produce.
      out.push_back(uint8_t(std::atoi(word.c_str() + 1)));
      continue;
    }
    const int32_t v = int32_t(std::strtol(word.c_str(), nullptr, 10));
    if (v >= -107 && v <= 107) {
      out.push_back(uint8_t(v + 139));
    } else if (v >= 108 && v <= 1131) {
      // The inverse of the decoding above: 1131 - 108 = 1023 gives 247 + 3 = 250, then 255.
      out.push_back(uint8_t(247 + (v - 108) / 256));
      out.push_back(uint8_t((v - 108) % 256));
    } else if (v <= -108 && v >= -1131) {
      out.push_back(uint8_t(251 + (-v - 108) / 256));
      out.push_back(uint8_t((-v - 108) % 256));
    } else {
      // Everything outside -1131 to 1131 takes the five-byte form, high byte first: 2000 becomes
      // 255 0 0 7 208.
      out.push_back(255);
      for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(uint32_t(v) >> shift));
    }
  }
  return out;
}

// ---- stream: the outside tools that judge our output ----

// 1 when an executable of that name lies on the PATH.
inline bool HaveTool(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string folders = path;
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    // Empty PATH entries, which a shell takes as the current folder, are passed over.
    if (!folders.substr(start, end - start).empty() && access(candidate.c_str(), X_OK) == 0)
      return true;
    // After the last folder this lands past the end of the string, which ends the loop.
    start = end + 1;
  }
  return false;
}

struct ToolRun {
  int status = -1;  // the exit status, -1 when the command could not run
  std::string output;
};

// Runs a shell command and collects what it writes to its standard output.
inline ToolRun RunTool(const std::string& command) {
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char chunk[4096];
  size_t got = 0;
  // Output is drained to its end before pclose, since a command still writing could otherwise
  // block on a full pipe or be stopped by its closing.
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
    run.output.append(chunk, got);
  const int status = pclose(pipe);
  // A command ended by a signal has no exit status and gives -1; one the shell cannot find gives
  // the shell's own 127.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close comes first in the test so that the file is closed even after a short write; it also
  // flushes, so an error that shows only then counts as failure.
  return std::fclose(f) == 0 && ok;
}

// A file that cannot be opened and an empty file both give an empty string.
inline std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.append(chunk, got);
  std::fclose(f);
  return bytes;
}

// ---- end stream ----

}  // namespace t1test
