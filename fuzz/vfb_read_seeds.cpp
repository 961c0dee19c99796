// Writes the seed corpus of the vfb_read fuzz target: small native font files
// made by our writer from the test fixtures (an empty font, fonts with every
// part for one, two and four masters, empty slots, a swapped mask, glyph
// groups, a second font, the window state), with the few records the reader
// takes but the writer never writes put into them, and one file of the older
// form, which nothing writes, built record by record. Between them they hold
// every record kind the two readers know; the fuzzer finds the variations.
// Each seed is read back before it is written.
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/vfb_fixtures.h"
#include "../tests/support/vfb_records.h"
#include "formats/vfb.h"
#include "model/binstream.h"
#include "model/guides.h"
#include "model/hints.h"

namespace {

// Little-endian payload of a record.
class Payload {
 public:
  Payload& I16(std::initializer_list<int> values) {
    for (int v : values) {
      bytes_.push_back(char(v & 0xFF));
      bytes_.push_back(char((v >> 8) & 0xFF));
    }
    return *this;
  }
  Payload& I32(std::initializer_list<int32_t> values) {
    for (int32_t v : values)
      I16({int(v & 0xFFFF), int((v >> 16) & 0xFFFF)});
    return *this;
  }
  Payload& F32(std::initializer_list<float> values) {
    for (float v : values) {
      uint32_t bits = 0;
      std::memcpy(&bits, &v, 4);
      I32({int32_t(bits)});
    }
    return *this;
  }
  // A point record of the older form: x, y, then its kind and flags in one byte.
  Payload& Point(int x, int y, int kind) {
    I16({x, y});
    bytes_.push_back(char(kind));
    return *this;
  }
  Payload& Text(const std::string& text) {
    bytes_ += text;
    return *this;
  }
  // What a model record writes into a stream of its own.
  template <class Record>
  Payload& Written(const Record& record) {
    BINSTREAM stream;
    stream.growable = true;
    record.Write(stream);
    return Text(
        std::string(reinterpret_cast<const char*>(stream.Buffer()), size_t(stream.GetSize())));
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A record with the short header of both forms: tag, length, payload.
std::string Record(int tag, const Payload& payload) {
  return Payload().I16({tag, int(payload.Bytes().size())}).Bytes() + payload.Bytes();
}

// A font's encoding names every code, most of them with a default name, and
// those records would make up most of a seed; a few names, one of them above
// code 255, stand for them.
void KeepFewCodes(FONT& font) {
  if (!font.encoding) return;
  font.encoding->Clear();
  font.encoding->SetName(0x20, "space");
  font.encoding->SetName(0x41, "A");
  font.encoding->SetName(0x2DA, "ring");
}

std::string Written(FONT& font, FONT* second = nullptr,
                    const std::function<void(SAVESTREAM&)>& setup = nullptr) {
  KeepFewCodes(font);
  if (second) KeepFewCodes(*second);
  SAVESTREAM out(2);
  if (setup) setup(out);
  if (!out.WriteFont(&font, second)) return {};
  return out.Bytes();
}

// Puts records into a written file next to the first record of tag `at`:
// records our writer never writes, though the reader takes them.
std::string Insert(const std::string& file, int at, bool after, const std::string& records) {
  for (const fixtures::VfbRecord& r : fixtures::SplitVfbRecords(file, vfb::kHeaderSize)) {
    if (r.tag != at) continue;
    std::string spliced = file;
    spliced.insert(after ? r.end : r.begin, records);
    return spliced;
  }
  return {};
}

// Writes a seed, after checking that the reader of its form takes it whole.
void Save(const std::string& folder, const char* name, const std::string& bytes, bool older) {
  OPENSTREAM in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1);
  FONT* font = nullptr;
  FONT* second = nullptr;
  const int read = older ? in.ReadOldFont(&font) : in.ReadFont(&font, &second, 0);
  delete font;
  delete second;
  FILE* f = read ? std::fopen((folder + "/" + name).c_str(), "wb") : nullptr;
  if (!f) {
    std::fprintf(stderr, "%s: %s\n", name, read ? "cannot be written" : "does not read");
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// An older-form file: its 44-byte header, then the records.
class OldFile {
 public:
  OldFile() {
    bytes_ = std::string("\xFF\x4E\x56\x53\x0A\x0D\x01\x00", 8);
    bytes_ += Payload().I16({44, 0, 3, 0}).Bytes();  // first record, older revision
    bytes_.resize(vfb::kHeaderSize, '\0');
  }
  OldFile& Add(int tag, const Payload& payload) {
    bytes_ += Record(tag, payload);
    return *this;
  }
  OldFile& Marker(int tag) { return Add(tag, Payload()); }
  OldFile& Short(int tag, int value) { return Add(tag, Payload().I16({value})); }
  OldFile& Text(int tag, const std::string& text) { return Add(tag, Payload().Text(text)); }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Three glyphs (outlines with a curve and a subroutine call, a mask, guides,
// hints of both kinds, shared hints with their offsets, an image, components,
// Unicode values, a replacement table), the information blocks, shared hint
// lists, a subroutine, an encoding with a name above 255 and kerning.
std::string OlderFormFont() {
  OldFile f;
  f.Marker(1).Marker(4);
  f.Marker(257)
      .Text(1026, "OldSans")
      .Text(1038, "copyright")
      .Text(1037, "notice")
      .Short(1040, 750)
      .Short(1041, -250)
      .Short(1042, 700)
      .Short(1043, 480)
      .Short(1055, 3)
      .Marker(513);
  f.Marker(258)
      .Add(1100, Payload().I16({-15, 0, 700, 715}))
      .Add(1101, Payload().I16({-250, -235}))
      .Add(1102, Payload().I16({-10, 0}))
      .Add(1103, Payload().I16({-260, -245}))
      .Add(1104, Payload().F32({0.0625f}))
      .Short(1105, 7)
      .Short(1106, 1)
      .Add(1107, Payload().F32({80.5f}))
      .Add(1108, Payload().F32({90.0f}))
      .Add(1109, Payload().F32({80.0f, 84.0f}))
      .Add(1110, Payload().F32({90.0f}))
      .Short(1111, 1)
      .Marker(514);
  f.Marker(260)
      .Add(1282, Payload().I16({100, 20, 300, 25}))
      .Add(1283, Payload().I16({50, 60}))
      .Marker(516);
  f.Marker(261)
      .Marker(1305)
      .Short(1300, 7)
      .Add(1201, Payload().Point(10, 0, 0x00).Point(10, 10, 0x00))
      .Marker(1306)
      .Marker(517);
  f.Marker(262);
  f.Add(1500, Payload().I16({65}).Text("A"))
      .Add(1500, Payload().I16({66}).Text("B"))
      .Add(1500, Payload().I16({300}).Text("A.alt"))
      .Short(1502, 1)
      .Marker(518);
  // Flag 0, 20 x 2 pixels, the image's box, then two rows of two 16-bit words.
  const Payload image =
      Payload().I16({0, 20, 2, -5, -6, 15, 94, 0}).Text(std::string("\x80\0\0\0\0\0\x10\0", 8));
  f.Marker(259);
  f.Marker(1230)
      .Short(1200, 65)
      .Add(1201, Payload()
                     .Point(100, 0, 0x10)
                     .Point(200, 0, 0x04)
                     .Point(250, 50, 0x41)
                     .Point(250, 150, 0x42)
                     .Point(200, 200, 0x47)
                     .Point(7, 0, 0x50))
      .Add(1202, Payload().Point(0, 0, 0x10).Point(5, 5, 0x08))
      .Add(1203, Payload().I16({500, -20}))
      .Add(1204, Payload().I16({250}))
      .Short(1212, 5)
      .Short(1211, -10)
      .Add(1208, Payload().I16({2, 1}))  // 1-based
      .Add(1209, Payload().I16({1}))
      .Add(1205, Payload().I16({0, 10}))
      .Add(1206, Payload().I16({40, 60}))
      .Short(1216, 10)
      .Short(1217, 490)
      .Text(1250, "65, 913")
      .Add(1290, Payload().I16({4096, 1, 2, 0, 4352, 0}))
      .Marker(1231);
  f.Marker(1230)
      .Short(1200, 66)
      .Add(1201, Payload().Point(0, 0, 0x10).Point(100, 0, 0x00))
      .Add(1223, image)
      .Short(1217, 600)
      .Marker(1231);
  f.Marker(1230)
      .Short(1200, 300)
      .Add(1224, Payload().F32({1.0f, 0.0f, 0.5f, 0.0f, 30.0f, -12.0f}).I16({65}))
      .Text(1232, "A.alt")
      .Marker(1231);
  f.Marker(515);
  f.Add(1400, Payload().I16({65, 66, 40}));
  f.Marker(5).Marker(2);
  return f.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  auto save = [&](const char* name, const std::string& bytes) { Save(folder, name, bytes, false); };

  FONT empty(1);
  save("empty.vfb", Written(empty));
  save("full-1.vfb", Written(*fixtures::MakeVfbFullFont(0)));
  save("full-2.vfb", Written(*fixtures::MakeVfbFullFont(1)));
  save("full-4.vfb", Written(*fixtures::MakeVfbFullFont(2)));
  save("mask-swapped.vfb", Written(*fixtures::MakeVfbMaskFont(true)));
  // A kerning block after the glyphs, as earlier versions wrote kerning.
  const std::string kerning = Record(272, Payload()) +
                              Record(1410, Payload().I32({4, 0}).I16({-30})) +
                              Record(528, Payload());
  save("gapped.vfb",
       Insert(Written(*fixtures::MakeVfbGappedFont()), vfb::kEndOfFont, false, kerning));

  // Groups of the older kind, one of them with advance widths alone.
  auto groups = fixtures::MakeVfbFullFont(1);
  save("older-groups.vfb",
       Insert(Written(*groups, nullptr, [](SAVESTREAM& out) { out.modern_glyphs = 0; }), 1248, true,
              Record(1237, Payload().I16({480, 520}))));
  // The second font's groups never carry hints and guides; one gets both.
  auto second = fixtures::MakeVfbGappedFont();
  HINTSET hints(1);
  const SHINT hint(100, 40);
  hints.hhints.Append(&hint, 1);
  GUIDESET guides(1);
  const SHINT guide(250, 0);
  guides.vguides.Append(&guide, 1);
  save("second-font.vfb",
       Insert(Written(*fixtures::MakeVfbGappedFont(), second.get()), 2005, true,
              Record(2003, Payload().Written(hints)) + Record(2004, Payload().Written(guides))));
  // The window state with a slot, and no encoding block.
  auto codepages = fixtures::MakeVfbGappedFont();
  codepages->chart_mode = FONT::kCodepageMode;
  save("window-state.vfb", Written(*codepages, nullptr, [](SAVESTREAM& out) {
         out.encoding_slot = 3;
         out.write_flags = SAVESTREAM::kFullInfo;
       }));

  Save(folder, "older-form.vfa", OlderFormFont(), true);
  return 0;
}
