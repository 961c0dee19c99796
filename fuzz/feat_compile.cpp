// Compiles arbitrary text as a feature file against a fixed glyph list, with
// include files served from the same input: the bytes up to the first NUL are
// the main file, the pieces after further NULs the files "a", "b" and "c".
// The compile runs through the table builders as the layout host runs it:
// parse, fill GPOS and GSUB, write both; then the BASE and name modules are
// filled and written as the font's assembly does, name last. Every compile
// either finishes or ends through the throwing fatal callback; one that
// finishes gives GSUB and GPOS bytes that the layout model's readers take
// without meeting a damaged table, a BASE table whose every offset lies
// inside it and whose counts agree, and a name table whose header and
// records agree with its string storage. The same text compiled again on the
// same context, reused as a host does between fonts, gives the same calls,
// messages and bytes (nothing of the first is left over, finished or
// abandoned); once the context is freed every allocated block has been
// released.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/ot_checked_layout.h"
#include "support/otc_base_read.h"
#include "support/otc_host.h"
#include "support/otc_name_table.h"

namespace {

void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "feat_compile: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

const std::vector<std::string>& GlyphNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {".notdef", "space", "a.sc",  "b.sc", "c.sc",    "f_i",
                                  "f_l",     "a01",   "a02",   "a03",  "uni0041", "one",
                                  "two",     "three", "A.alt", "sub",  "pos",     "feature"};
    for (char c = 'a'; c <= 'z'; ++c)
      n.push_back(std::string(1, c));
    for (char c = 'A'; c <= 'Z'; ++c)
      n.push_back(std::string(1, c));
    return n;
  }();
  return names;
}

// Whether the layout readers take both tables whole.
bool ReadsWhole(const std::vector<uint8_t>& gpos, const std::vector<uint8_t>& gsub) {
  ottest::CheckedLayout data;
  return data.ReadCompiled(gpos, gsub, nullptr);
}

struct Outcome {
  int code = 0;
  std::vector<std::string> calls;
  std::vector<std::string> messages;
  std::vector<uint8_t> gsub, gpos;
  bool base_filled = false, name_filled = false;
  std::vector<uint8_t> base, name;
};

// Fills one module and writes it when present; its bytes.
bool FillAndWrite(otctest::Host& host, int (*fill)(OTC_CONTEXT*), void (*write)(OTC_CONTEXT*),
                  std::vector<uint8_t>* bytes) {
  host.CaptureOutput();
  const bool filled = fill(host.context) != 0;
  if (filled) write(host.context);
  bytes->swap(host.output);
  return filled;
}

Outcome Compile(otctest::Host& host, const std::string& main_text) {
  Outcome o;
  otctest::Host::Layout layout = host.CompileLayout(main_text);
  o.code = layout.code;
  if (o.code == 0) {
    try {
      o.base_filled = FillAndWrite(host, baseFill, baseWrite, &o.base);
      o.name_filled = FillAndWrite(host, nameFill, nameWrite, &o.name);
    } catch (int code) {
      o.code = code;
    }
  }
  o.calls = otctest::Calls();
  o.messages = host.messages;
  o.gsub.swap(layout.gsub);
  o.gpos.swap(layout.gpos);
  return o;
}

// The BASE table reads whole; the name table's records lie inside its
// storage and the storage holds nothing past the last string.
void CheckFileTables(const Outcome& o) {
  Require(o.base_filled == !o.base.empty());
  if (o.base_filled) Require(otctest::BaseRead(o.base).Ok());
  if (!o.name_filled) return;
  const otctest::NameTable names = otctest::ReadNameTable(o.name);
  Require(names.ok);
  Require(names.format == 0);
  size_t end = 0;
  for (size_t i = 0; i < names.records.size(); ++i) {
    const otctest::NameRecord& r = names.records[i];
    end = std::max(end, size_t(r.offset) + r.length);
    // Clients search the records by their keys, and read UTF-16 on the
    // Unicode and Windows platforms.
    if (i > 0) {
      const otctest::NameRecord& p = names.records[i - 1];
      Require(std::tie(p.platform, p.encoding, p.language, p.id) <
              std::tie(r.platform, r.encoding, r.language, r.id));
    }
    if (r.platform == 0 || r.platform == 3) Require(r.length % 2 == 0);
  }
  Require(end == names.storage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() < 3) {
    const size_t end = input.find('\0', start);
    if (end == std::string::npos) break;
    parts.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  parts.push_back(input.substr(start));

  otctest::Host host;
  host.allocation_limit = size_t(256) << 20;
  host.piece = 1 + size % 600;
  static const char* const kIncludeNames[] = {"a", "b", "c"};
  for (size_t i = 1; i < parts.size(); ++i)
    host.files[kIncludeNames[i - 1]] = parts[i];
  host.Open(GlyphNames());
  const Outcome first = Compile(host, parts[0]);
  if (first.code == 0) {
    Require(ReadsWhole(first.gpos, first.gsub));
    CheckFileTables(first);
  }
  // The next font on the same context, as a host compiles it: reused, the
  // glyph list filled again.
  otcReuse(host.context);
  host.Open(GlyphNames());
  const Outcome second = Compile(host, parts[0]);
  Require(first.code == second.code);
  Require(first.calls == second.calls);
  Require(first.messages == second.messages);
  Require(first.gsub == second.gsub);
  Require(first.gpos == second.gpos);
  Require(first.base_filled == second.base_filled && first.base == second.base);
  Require(first.name_filled == second.name_filled && first.name == second.name);
  host.Free();
  Require(host.live_blocks == 0);
  return 0;
}
