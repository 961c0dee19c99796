// Reads arbitrary bytes as the Type 1 program of a CFF compile. The last byte
// chooses how the program is served: its eexec part turned into hexadecimal,
// the size of the pieces the host hands out, the composite option, and
// whether a message callback is given. Every parse either finishes or ends
// through the throwing fatal callback; a finished font's glyph and subroutine
// records lie inside the buffer; a second parse on the same context gives
// the same result (nothing left over from the first, finished or abandoned).
// The whole compile then runs on the same context: it ends as the parse did,
// and a finished one writes a CFF of exactly the announced size that our CFF
// reader takes without a structural fault. Once the context is freed every
// allocated block has been released.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_t1_parser.h"
#include "kw_written_cff.h"
#include "support/knotwork_host.h"

namespace {

void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "kw_t1_parse: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

// The program with everything after "eexec" and its line end as hexadecimal.
std::string HexEexec(const std::string& program) {
  size_t at = program.find("eexec");
  if (at == std::string::npos) return program;
  at += 5;
  if (at < program.size() && program[at] == '\r') ++at;
  if (at < program.size() && program[at] == '\n') ++at;
  std::string out = program.substr(0, at);
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = at, column = 0; i < program.size(); ++i) {
    const uint8_t c = uint8_t(program[i]);
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
    if (++column == 32) {
      out += '\n';
      column = 0;
    }
  }
  return out;
}

struct Outcome {
  int code = 0;
  std::vector<uint8_t> top, priv;
  int32_t glyphs = 0, subrs = 0, fds = 0;
  std::vector<uint16_t> ids;
};

bool Inside(const T1_PARSER* parser, int64_t offset, int64_t length) {
  return offset >= 0 && length >= 0 && offset <= parser->buffer.count &&
         length <= parser->buffer.count - offset;
}

Outcome Compile(kwtest::Host& host, const std::string& program, uint32_t options) {
  Outcome o;
  o.code = host.Parse(program, options);
  if (o.code != 0) return o;
  KW_CONTEXT* kw = host.kw;
  KW_FONT* font = kwCurrentFont(kw);
  Require(font != nullptr);
  const T1_PARSER* parser = kw->parser;
  o.top = kwtest::Bytes(font->top_dict);
  o.priv = kwtest::Bytes(font->private_dict);
  o.glyphs = parser->glyphs.count;
  o.subrs = parser->subrs.count;
  o.fds = font->fds.count;
  for (int32_t i = 0; i < parser->glyphs.count; ++i) {
    const KW_GLYPH& g = otcArrayAt<KW_GLYPH>(&parser->glyphs, i);
    Require(Inside(parser, g.offset, g.length));
    o.ids.push_back(g.id);
  }
  for (int32_t i = 0; i < parser->subrs.count; ++i) {
    const KW_SUBR& s = otcArrayAt<KW_SUBR>(&parser->subrs, i);
    Require(Inside(parser, s.offset, s.length));
  }
  Require(font->fds.count <= 255);
  for (int32_t f = 0; f < font->fds.count; ++f) {
    const KW_FD& fd = otcArrayAt<KW_FD>(&font->fds, f);
    for (int32_t i = 0; i < fd.subrs.count; ++i) {
      const KW_SUBR& s = otcArrayAt<KW_SUBR>(&fd.subrs, i);
      Require(Inside(parser, s.offset, s.length));
    }
  }
  // Components by Standard code read within the buffer.
  if (options & kKwExpandSeac) {
    for (int code = -1; code <= 256; ++code) {
      const uint8_t* bytes = nullptr;
      int32_t length = 0;
      if (SeacComponent(kw, code, &bytes, &length)) {
        Require(code >= 0 && code < 256 && length >= 0);
        const auto* base = static_cast<const uint8_t*>(parser->buffer.data);
        Require(bytes >= base && bytes + length <= base + parser->buffer.count);
      }
    }
  }
  return o;
}

int64_t g_announced = -1;
void RememberSize(void*, int64_t total, int) {
  g_announced = total;
}

void CheckWrittenCff(const std::vector<uint8_t>& cff) {
  Require(!cff.empty());
  Require(g_announced == int64_t(cff.size()));
  Require(kwfuzz::ReadsBack(cff));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kwfuzz::ScanEncodingsOnce();
  const uint8_t settings = data[size - 1];
  std::string program(reinterpret_cast<const char*>(data), size);
  if (settings & 0x01) program = HexEexec(program);
  static const size_t kPieces[] = {1, 7, 512, size_t(1) << 30};
  const uint32_t options = (settings & 0x08) ? kKwExpandSeac : 0;

  kwtest::OutputHost host;
  host.block_size = kPieces[(settings >> 1) & 3];
  host.allocation_limit = size_t(256) << 20;
  host.send_messages = (settings & 0x10) == 0;
  const Outcome first = Compile(host, program, options);
  const Outcome second = Compile(host, program, options);
  Require(first.code == second.code);
  Require(first.top == second.top && first.priv == second.priv);
  Require(first.glyphs == second.glyphs && first.subrs == second.subrs && first.fds == second.fds);
  Require(first.ids == second.ids);

  host.output.clear();
  g_announced = -1;
  host.OpenWithOutput();
  host.kw->cb.begin_output = RememberSize;
  const int compiled = host.Compile(program, options);
  Require(compiled == first.code);
  if (compiled == 0) CheckWrittenCff(host.output);
  host.Close();
  Require(host.live_blocks == 0);
  return 0;
}
