// Writes seeds of the kw_cff_read target into a folder: a few URW Type 1
// fonts compiled by Knotwork, with and without subroutines, the CID-keyed
// font of the Knotwork tests compiled, a small CID-keyed CFF built in code
// (two font dicts with matrices of their own, a format-3 FDSelect) and the
// two-master fixture. Each seed starts with the target's settings byte.
// The CFF tables of installed OpenType fonts come from kw_cff_read_seeds.py.
//   build/test/fuzz/serivox_fuzz_seeds kw_cff_read fuzz/corpus/kw_cff_read
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_cff_build.h"
#include "granary/kw_cff_two_masters.h"
#include "granary/kw_fixtures.h"
#include "support/knotwork_host.h"

namespace {

using cfftest::Bytes;

bool WriteSeed(const std::string& folder, const std::string& name, uint8_t settings,
               const Bytes& cff) {
  if (cff.empty()) {
    std::fprintf(stderr, "%s: nothing to write\n", name.c_str());
    return false;
  }
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.put(char(settings));
  out.write(reinterpret_cast<const char*>(cff.data()), std::streamsize(cff.size()));
  return bool(out);
}

Bytes Compile(const std::string& program, uint32_t options) {
  kwtest::OutputHost h;
  h.OpenWithOutput();
  if (h.Compile(program, options) != 0) return {};
  return std::move(h.output);
}

// Two font dicts, each with a matrix and widths of its own; CIDs 0, 1, 5
// and 6, the last two in the second dict; one glyph through a local
// subroutine, one an endchar only.
Bytes CidCff() {
  using cfftest::Esc;
  using cfftest::T2;
  cfftest::FontSpec seed;
  seed.name = "CidSeed";
  seed.cid = true;
  seed.strings = {"Adobe", "Identity"};
  seed.top.Int(391).Int(392).Int(0).Op(Esc(30));
  seed.top.Real("1.5").Op(Esc(31));
  seed.top.Int(7).Op(Esc(34));  // CIDCount
  cfftest::FdSpec first, second;
  first.top.Real("1").Int(0).Int(0).Real("1").Int(0).Int(0).Op(Esc(7));
  first.private_dict.Int(500).Op(20).Int(400).Op(21);
  first.subrs = {T2("0 300 rlineto return")};
  second.top.Real("0.5").Int(0).Real("0.1").Real("0.5").Int(0).Int(0).Op(Esc(7));
  second.private_dict.Int(1000).Op(20).Int(900).Op(21);
  seed.fds = {first, second};
  seed.charstrings = {T2("endchar"),
                      T2("100 0 0 rmoveto 200 0 rlineto -107 callsubr -200 0 rlineto endchar"),
                      T2("50 50 rmoveto 100 100 200 100 300 0 rrcurveto endchar"),
                      T2("-100 10 20 rmoveto 20 30 hstem 0 300 rlineto endchar")};
  seed.charset = {2, 0, 1, 0, 0, 0, 5, 0, 1};  // CIDs 1, then 5 and 6
  seed.fdselect = {3, 0, 2, 0, 0, 0, 0, 2, 1, 0, 4};
  return cfftest::BuildCff(seed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;
  // Settings byte: 2 hands the CFF over whole, 1 in blocks of 7 bytes.
  for (const char* file : {"StandardSymbolsPS.t1", "D050000L.t1", "NimbusSans-Regular.t1"}) {
    const std::string program = kwtest::ReadFile(std::string(kwtest::kUrwFolder) + file);
    const std::string stem = std::string(file).substr(0, std::string(file).size() - 3);
    ok &= WriteSeed(folder, "urw-" + stem, 2, Compile(program, 0));
    ok &= WriteSeed(folder, "urw-" + stem + "-subrs", 1, Compile(program, kKwSubroutinize));
  }
  ok &= WriteSeed(folder, "cid-three-dicts", 2, Compile(kwtest::ThreeDictFont().Program(), 0));
  ok &= WriteSeed(folder, "cid-built", 1, CidCff());
  ok &= WriteSeed(folder, "two-masters", 2, cfftest::TwoMasterCff());
  ok &= WriteSeed(folder, "two-masters-snippet", 0x62, cfftest::TwoMasterCff());
  return ok ? 0 : 1;
}
