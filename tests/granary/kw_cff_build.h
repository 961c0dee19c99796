// Small CFF fixtures made in the tests: a Type 2 charstring assembler from
// text, DICT and INDEX encoders, and a builder that lays out one font (name-
// keyed or CID-keyed) with its offsets in 5-byte form, so that the layout
// never depends on the values.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/cff_real.h"

namespace cfftest {

using Bytes = std::vector<uint8_t>;

// A Type 2 integer in its shortest form (16.16 with 255 beyond 16 bits).
inline void PutT2Integer(Bytes& out, int32_t v) {
  if (v >= -107 && v <= 107) {
    out.push_back(uint8_t(v + 139));
  } else if (v >= 108 && v <= 1131) {
    v -= 108;
    out.push_back(uint8_t(247 + (v >> 8)));
    out.push_back(uint8_t(v & 0xFF));
  } else if (v >= -1131 && v <= -108) {
    v = -v - 108;
    out.push_back(uint8_t(251 + (v >> 8)));
    out.push_back(uint8_t(v & 0xFF));
  } else if (v >= -32768 && v <= 32767) {
    out.push_back(28);
    out.push_back(uint8_t((v >> 8) & 0xFF));
    out.push_back(uint8_t(v & 0xFF));
  } else {
    throw std::invalid_argument("charstring integer out of range");
  }
}

// A 16.16 value as 255 and four bytes.
inline void PutT2Fixed(Bytes& out, int32_t fixed) {
  const uint32_t u = uint32_t(fixed);
  out.push_back(255);
  out.push_back(uint8_t(u >> 24));
  out.push_back(uint8_t(u >> 16));
  out.push_back(uint8_t(u >> 8));
  out.push_back(uint8_t(u));
}

// Assembles Type 2 text: integers (shortest form), decimals ("1.5", as 16.16
// with 255), "f:<hex>" for a raw 16.16 value, "<C0A0>" for raw bytes, and
// operator names ("rmoveto", "hintmask", "flex1", ...). "op:N" and
// "esc:N" give any one-byte or escaped operator.
inline Bytes T2(const std::string& text) {
  static const std::map<std::string, int> kOps = {
      {"hstem", 1},      {"vstem", 3},       {"vmoveto", 4},     {"rlineto", 5},
      {"hlineto", 6},    {"vlineto", 7},     {"rrcurveto", 8},   {"callsubr", 10},
      {"return", 11},    {"endchar", 14},    {"blend", 16},      {"hstemhm", 18},
      {"hintmask", 19},  {"cntrmask", 20},   {"rmoveto", 21},    {"hmoveto", 22},
      {"vstemhm", 23},   {"rcurveline", 24}, {"rlinecurve", 25}, {"vvcurveto", 26},
      {"hhcurveto", 27}, {"callgsubr", 29},  {"vhcurveto", 30},  {"hvcurveto", 31}};
  static const std::map<std::string, int> kEscaped = {
      {"dotsection", 0}, {"and", 3},     {"or", 4},    {"not", 5},    {"store", 8},
      {"abs", 9},        {"add", 10},    {"sub", 11},  {"div", 12},   {"load", 13},
      {"neg", 14},       {"eq", 15},     {"drop", 18}, {"put", 20},   {"get", 21},
      {"ifelse", 22},    {"random", 23}, {"mul", 24},  {"sqrt", 26},  {"dup", 27},
      {"exch", 28},      {"index", 29},  {"roll", 30}, {"hflex", 34}, {"flex", 35},
      {"hflex1", 36},    {"flex1", 37}};
  Bytes out;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token.front() == '<') {
      for (size_t i = 1; i + 1 < token.size(); i += 2)
        out.push_back(uint8_t(std::stoul(token.substr(i, 2), nullptr, 16)));
    } else if (token.rfind("f:", 0) == 0) {
      PutT2Fixed(out, int32_t(std::stoul(token.substr(2), nullptr, 16)));
    } else if (token.rfind("op:", 0) == 0) {
      out.push_back(uint8_t(std::stoi(token.substr(3))));
    } else if (token.rfind("esc:", 0) == 0) {
      out.push_back(12);
      out.push_back(uint8_t(std::stoi(token.substr(4))));
    } else if (auto op = kOps.find(token); op != kOps.end()) {
      out.push_back(uint8_t(op->second));
    } else if (auto esc = kEscaped.find(token); esc != kEscaped.end()) {
      out.push_back(12);
      out.push_back(uint8_t(esc->second));
    } else if (token.find('.') != std::string::npos) {
      PutT2Fixed(out, int32_t(std::lround(std::stod(token) * 65536.0)));
    } else {
      PutT2Integer(out, int32_t(std::stol(token)));
    }
  }
  return out;
}

// DICT entries: integers in their shortest DICT form, reals as BCD, and
// operators (escaped ones as 0x0C00 | op).
struct Dict {
  Bytes bytes;

  Dict& Int(int32_t v) {
    if (v >= -107 && v <= 107) {
      bytes.push_back(uint8_t(v + 139));
    } else if (v >= 108 && v <= 1131) {
      v -= 108;
      bytes.push_back(uint8_t(247 + (v >> 8)));
      bytes.push_back(uint8_t(v & 0xFF));
    } else if (v >= -1131 && v <= -108) {
      v = -v - 108;
      bytes.push_back(uint8_t(251 + (v >> 8)));
      bytes.push_back(uint8_t(v & 0xFF));
    } else if (v >= -32768 && v <= 32767) {
      bytes.push_back(28);
      bytes.push_back(uint8_t((v >> 8) & 0xFF));
      bytes.push_back(uint8_t(v & 0xFF));
    } else {
      Int5(v);
    }
    return *this;
  }
  // Always the 5-byte form (29).
  Dict& Int5(int32_t v) {
    const uint32_t u = uint32_t(v);
    bytes.insert(bytes.end(),
                 {29, uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
    return *this;
  }
  // A real from its text ("0.001", "-1.5E-3"), as BCD nibbles.
  Dict& Real(const std::string& text) { return Raw(testsupport::CffRealBytes(text)); }
  Dict& Op(int op) {
    if ((op & 0xFF00) == 0x0C00) bytes.push_back(12);
    bytes.push_back(uint8_t(op & 0xFF));
    return *this;
  }
  Dict& Raw(const Bytes& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
};

constexpr int Esc(int op) {
  return 0x0C00 | op;
}

// An INDEX of these elements; offSize the smallest that holds the data
// unless given.
inline Bytes Index(const std::vector<Bytes>& items, int off_size = 0) {
  Bytes out;
  out.push_back(uint8_t(items.size() >> 8));
  out.push_back(uint8_t(items.size() & 0xFF));
  if (items.empty()) return out;
  uint64_t total = 0;
  for (const Bytes& item : items)
    total += item.size();
  if (off_size == 0) {
    const uint64_t last = total + 1;
    off_size = last < 0x100 ? 1 : last < 0x10000 ? 2 : last < 0x1000000 ? 3 : 4;
  }
  out.push_back(uint8_t(off_size));
  auto put = [&](uint64_t v) {
    for (int i = off_size - 1; i >= 0; --i)
      out.push_back(uint8_t(v >> (8 * i)));
  };
  uint64_t at = 1;
  put(at);
  for (const Bytes& item : items) {
    at += item.size();
    put(at);
  }
  for (const Bytes& item : items)
    out.insert(out.end(), item.begin(), item.end());
  return out;
}

struct FdSpec {
  Dict top;           // FD DICT entries besides Private
  Dict private_dict;  // besides Subrs
  std::vector<Bytes> subrs;
};

// One font. Offsets the builder writes (charset, Encoding, CharStrings,
// Private, FDSelect, FDArray, Subrs) are appended to the DICTs given.
struct FontSpec {
  std::string name = "TestFont";
  Dict top;           // Top DICT entries besides the offsets (ROS first for a CID font)
  Dict private_dict;  // name-keyed: besides Subrs
  std::vector<std::string> strings;  // custom strings, SID 391 on
  std::vector<Bytes> charstrings;
  std::vector<Bytes> global_subrs;
  std::vector<Bytes> local_subrs;  // name-keyed
  Bytes charset;                   // raw bytes (format first); empty: ISOAdobe
  int charset_predefined = -1;     // 1 or 2: that operand instead
  Bytes encoding;                  // raw bytes; empty: Standard
  int encoding_predefined = -1;    // 1: Expert
  // CID-keyed (set `cid` and give ROS in `top`).
  bool cid = false;
  std::vector<FdSpec> fds;
  Bytes fdselect;  // raw bytes (format first)
  // Extra Name INDEX entries (a font set of several fonts).
  std::vector<std::string> extra_names;
};

inline Bytes BuildCff(const FontSpec& spec) {
  std::vector<Bytes> names = {Bytes(spec.name.begin(), spec.name.end())};
  for (const std::string& n : spec.extra_names)
    names.emplace_back(n.begin(), n.end());
  std::vector<Bytes> strings;
  for (const std::string& s : spec.strings)
    strings.emplace_back(s.begin(), s.end());
  const Bytes name_index = Index(names);
  const Bytes string_index = Index(strings);
  const Bytes gsubrs = Index(spec.global_subrs);
  const Bytes charstrings = Index(spec.charstrings);

  // Every appended offset is 5 bytes plus its operator, so the Top DICT's
  // length is known before the offsets are.
  size_t tail = 0;
  if (!spec.charset.empty() || spec.charset_predefined > 0) tail += 6;
  if (!spec.encoding.empty() || spec.encoding_predefined > 0) tail += 6;
  tail += 6;                   // CharStrings
  tail += spec.cid ? 14 : 11;  // FDSelect + FDArray, or Private size and offset
  const size_t top_length = spec.top.bytes.size() + tail;
  std::vector<Bytes> tops = {Bytes(top_length)};
  for (size_t i = 0; i < spec.extra_names.size(); ++i)
    tops.push_back(Bytes(top_length));
  const size_t top_index_size = Index(tops).size();

  size_t at = 4 + name_index.size() + top_index_size + string_index.size() + gsubrs.size();
  const size_t charset_at = at;
  at += spec.charset.size();
  const size_t encoding_at = at;
  at += spec.encoding.size();
  const size_t fdselect_at = at;
  at += spec.fdselect.size();
  const size_t charstrings_at = at;
  at += charstrings.size();

  // Private DICTs carry Subrs = their own length (5-byte form), so the
  // subroutines follow each Private DICT at once.
  auto private_with_subrs = [](const Dict& d, bool has_subrs) {
    Dict out = d;
    if (has_subrs) {
      const size_t length = d.bytes.size() + 6;
      out.Int5(int32_t(length)).Op(19);
    }
    return out;
  };
  Dict appended;
  if (!spec.charset.empty()) appended.Int5(int32_t(charset_at)).Op(15);
  if (spec.charset.empty() && spec.charset_predefined > 0)
    appended.Int5(spec.charset_predefined).Op(15);
  if (!spec.encoding.empty()) appended.Int5(int32_t(encoding_at)).Op(16);
  if (spec.encoding.empty() && spec.encoding_predefined > 0)
    appended.Int5(spec.encoding_predefined).Op(16);
  appended.Int5(int32_t(charstrings_at)).Op(17);

  Bytes body;  // what follows the CharStrings INDEX
  if (!spec.cid) {
    const Dict priv = private_with_subrs(spec.private_dict, !spec.local_subrs.empty());
    appended.Int5(int32_t(priv.bytes.size())).Int5(int32_t(at)).Op(18);
    body = priv.bytes;
    if (!spec.local_subrs.empty()) {
      const Bytes subrs = Index(spec.local_subrs);
      body.insert(body.end(), subrs.begin(), subrs.end());
    }
  } else {
    // FDArray first, then each FD's Private DICT and local Subrs.
    std::vector<Dict> privates;
    for (const FdSpec& fd : spec.fds)
      privates.push_back(private_with_subrs(fd.private_dict, !fd.subrs.empty()));
    // Each FD DICT gets Private as two 5-byte operands: known length.
    std::vector<Bytes> fd_dicts;
    for (const FdSpec& fd : spec.fds)
      fd_dicts.push_back(Bytes(fd.top.bytes.size() + 11));
    const size_t fdarray_size = Index(fd_dicts).size();
    size_t private_at = at + fdarray_size;
    fd_dicts.clear();
    Bytes privates_bytes;
    for (size_t i = 0; i < spec.fds.size(); ++i) {
      Dict d = spec.fds[i].top;
      d.Int5(int32_t(privates[i].bytes.size())).Int5(int32_t(private_at)).Op(18);
      fd_dicts.push_back(d.bytes);
      Bytes block = privates[i].bytes;
      if (!spec.fds[i].subrs.empty()) {
        const Bytes subrs = Index(spec.fds[i].subrs);
        block.insert(block.end(), subrs.begin(), subrs.end());
      }
      privates_bytes.insert(privates_bytes.end(), block.begin(), block.end());
      private_at += block.size();
    }
    appended.Int5(int32_t(fdselect_at)).Op(Esc(37)).Int5(int32_t(at)).Op(Esc(36));
    body = Index(fd_dicts);
    body.insert(body.end(), privates_bytes.begin(), privates_bytes.end());
  }

  Bytes top = spec.top.bytes;
  top.insert(top.end(), appended.bytes.begin(), appended.bytes.end());
  if (top.size() != top_length) throw std::logic_error("Top DICT length");
  tops.assign(1 + spec.extra_names.size(), top);

  Bytes out = {1, 0, 4, 4};
  auto append = [&out](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
  append(name_index);
  append(Index(tops));
  append(string_index);
  append(gsubrs);
  append(spec.charset);
  append(spec.encoding);
  append(spec.fdselect);
  append(charstrings);
  append(body);
  return out;
}

}  // namespace cfftest
