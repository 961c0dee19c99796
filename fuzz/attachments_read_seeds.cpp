// Writes the seed corpus of the attachments_read fuzz target: each stream form
// of a glyph's attachments, prefixed by the form byte and the master byte.
#include <cstdio>
#include <string>

#include "model/binstream.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/image.h"
#include "model/otglyphinfo.h"

namespace {

// The target reads the master count as 1 + byte % 16, so the count is stored less one: 16 masters
// become byte 15, which reads back as 16. The folder must already exist, since fopen creates none;
// a file that can't be opened is skipped.
void Save(const std::string& folder, const char* name, int form, int masters, const BINSTREAM& s) {
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return;
  const unsigned char head[2] = {static_cast<unsigned char>(form), static_cast<unsigned char>(masters - 1)};
  std::fwrite(head, 1, 2, f);
  std::fwrite(s.Buffer(), 1, size_t(s.GetSize()), f);
  std::fclose(f);
}

// Restarts the shared stream for the next seed; growable lets a form run past the initial 64
// bytes.
BINSTREAM& Fresh(BINSTREAM& s) {
  s.Create(64);
  s.growable = true;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  BINSTREAM s;
  // One and 16 are the ends of the range the target can pick; slot below has room for the largest.
  for (int masters : {1, 2, 16}) {
    HINTSET hints(masters);
    SHINT slot[16];
    for (int m = 0; m < masters; ++m) slot[m] = SHINT(int16_t(100 + m), int16_t(-20 - (m & 1)));
    hints.hhints.Append(slot, 1);
    for (int m = 0; m < masters; ++m) slot[m] = SHINT(int16_t(300 - 7 * m), 80);
    hints.vhints.Append(slot, 1);
    // The same slot goes in twice, so the seed carries a duplicate hint.
    hints.vhints.Append(slot, 1);
    const REPLACERECORD records[] = {{1, 0}, {2, 1}, {255, 7}, {2, 0}, {255, -12}};
    hints.replaceTable.Append(records, 5);
    hints.hlinks = std::make_unique<EXARRAY<HLINK>>();
    const HLINK links[] = {{3, 5}, {4, -1}, {9, -2}};
    hints.hlinks->Append(links, 3);
    hints.Write(Fresh(s));
    Save(folder, ("hints-" + std::to_string(masters)).c_str(), 0, masters, s);
    hints.WriteLinks(Fresh(s));
    Save(folder, ("links-" + std::to_string(masters)).c_str(), 1, masters, s);

    GUIDESET guides(masters);
    // The second value reaches 15 * 1000 = 15000 on the last of 16 masters, still within int16_t.
    for (int m = 0; m < masters; ++m) slot[m] = SHINT(int16_t(500 + m), int16_t(m * 1000));
    guides.hguides.Append(slot, 1);
    guides.vguides.Append(slot, 1);
    guides.Write(Fresh(s));
    Save(folder, ("guides-" + std::to_string(masters)).c_str(), 2, masters, s);
  }

  OTGLYPHINFO ot;
  ot.type = OTGLYPHINFO::kLigature;
  ot.anchors[0].SetName("top");
  ot.anchors[0].x.value = 250;
  ot.anchors[0].y.value = 700;
  ot.anchors[1].SetName("Zero");
  ot.anchors[1].mark = 0;
  ot.anchors[1].data = 77;
  ot.SetCaretCount(3, 600);
  const int16_t extra[] = {-1, 5};
  ot.extraList.Append(extra, 2);
  ot.Write(Fresh(s));
  // No Fresh here: the target reads the anchor marks from the same stream, straight after the
  // data.
  ot.WriteAnchorMarks(s);
  // Forms 3 to 5 are built without a master count, so 1 merely fills the header byte.
  Save(folder, "opentype", 3, 1, s);

  IMAGE image;
  image.Create(37, 9);
  image.Fill(0);
  // The span narrows from 0..30 on row 0 to 8..22 on row 8, so no two rows are alike.
  for (int y = 0; y < 9; ++y) image.FillSpan(y, y, 30 - y, 1);
  WriteImageToStream(image, Fresh(s));
  Save(folder, "image", 4, 1, s);

  BITMAPSET bitmaps;
  for (int ppm : {12, 16}) {
    GLYPHBITMAP& b = bitmaps[bitmaps.Count()];
    b.ppm = int16_t(ppm);
    b.x = 1;
    b.y = -2;
    b.image = std::make_unique<IMAGE>();
    b.image->Create(ppm, ppm);
    // The 12 ppm bitmap is filled with 1 and the 16 ppm one with 0, giving both uniform cases.
    b.image->Fill(ppm == 12 ? 1 : 0);
  }
  bitmaps.Write(Fresh(s));
  Save(folder, "bitmaps", 5, 1, s);
  return 0;
}
