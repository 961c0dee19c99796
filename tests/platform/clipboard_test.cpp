#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/child_process_testing.h"
#include "platform/graphics.h"

// These cases run both off-screen (the clipboard inside the process) and under
// Xvfb (the X clipboard); the cases that talk to another program need the
// latter and xclip.

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Every byte value in turn, so that 0x00 and 0xFF sit inside the block.
Bytes EveryByte(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = uint8_t(i * 7 + (i >> 8));
  return bytes;
}

int kOwner;  // stand-ins for windows: only their addresses matter
int kOther;

ui::ClipboardFormat Selection() {
  return ui::ClipboardFormatByName("SX Glyph Selection");
}

// Leaves the clipboard closed and empty, whatever a failed case left behind.
void Reset() {
  while (ui::ClipboardIsOpen())
    ui::ClipboardClose();
  ASSERT_TRUE(ui::ClipboardOpen(&kOwner));
  ASSERT_TRUE(ui::ClipboardEmpty());
  ASSERT_TRUE(ui::ClipboardClose());
}

bool Put(ui::ClipboardFormat format, const Bytes& bytes) {
  ui::ClipboardSession session(&kOwner);
  return session.ok() && ui::ClipboardEmpty() && ui::ClipboardPut(format, bytes);
}

TEST(ClipboardFormats, SameNameSameNumberAndOwnMimeNames) {
  struct Case {
    const char* name;
    const char* mime;
  };
  const Case cases[] = {
      {"SX Glyph Collection", "application/x-serivox-sx-glyph-collection"},
      {"SX Glyph Selection", "application/x-serivox-sx-glyph-selection"},
      {"SX Glyph", "application/x-serivox-sx-glyph"},
      {"Encapsulated PostScript", "application/x-serivox-encapsulated-postscript"},
      {"Adobe AI3", "application/x-serivox-adobe-ai3"},
      {"SX Drawing", "application/x-serivox-sx-drawing"},
      // '-' and '%' are escaped, so that no two names share a MIME name.
      {"A-B", "application/x-serivox-a%2Db"},
      {"A B", "application/x-serivox-a-b"},
      {"50%/x", "application/x-serivox-50%25%2Fx"},
      {"\xC3\xA9.t+_", "application/x-serivox-%C3%A9.t+_"},
  };
  std::vector<ui::ClipboardFormat> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::ClipboardFormat format = ui::ClipboardFormatByName(c.name);
    EXPECT_GE(format, ui::kFirstRegisteredFormat);
    for (ui::ClipboardFormat other : seen)
      EXPECT_NE(format, other);
    seen.push_back(format);
    EXPECT_EQ(ui::ClipboardFormatByName(c.name), format);
    EXPECT_EQ(ui::ClipboardFormatName(format), c.name);
    EXPECT_EQ(ui::ClipboardMimeName(format), c.mime);
  }
  // Letter case does not make another format; the first spelling stays its name.
  EXPECT_EQ(ui::ClipboardFormatByName("sx glyph SELECTION"), Selection());
  EXPECT_EQ(ui::ClipboardFormatName(Selection()), "SX Glyph Selection");

  // Names that cannot be registered, and numbers that name no registered format.
  for (std::string bad : {std::string(), std::string(256, 'x'), std::string("tab\there")})
    EXPECT_EQ(ui::ClipboardFormatByName(bad), 0u) << bad.size();
  EXPECT_NE(ui::ClipboardFormatByName(std::string(255, 'x')), 0u);
  for (ui::ClipboardFormat none :
       {0u, ui::kClipboardText, ui::kClipboardBitmap, 0xBFFFu, 0xFFFFu}) {
    EXPECT_EQ(ui::ClipboardFormatName(none), "");
    EXPECT_EQ(ui::ClipboardMimeName(none), "");
  }
}

TEST(Clipboard, BlocksComeBackWithTheirExactLength) {
  Reset();
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty block", {}},
      {"a lone zero byte", {0x00}},
      {"zero and 0xFF inside", {'S', 0x00, 0xFF, 'X', 0x00, 0xFF, '!'}},
      {"trailing zeros are kept", {'a', 'b', 0x00, 0x00}},
      {"every byte value, larger than one X request", EveryByte(300000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Put(Selection(), c.bytes));
    EXPECT_TRUE(ui::ClipboardHas(Selection()));
    const std::optional<Bytes> back = ui::ClipboardGet(Selection());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->size(), c.bytes.size());
    EXPECT_TRUE(*back == c.bytes);
  }
}

TEST(Clipboard, SeveralFormatsInOneCopyAndEmptyingRemovesThem) {
  Reset();
  const ui::ClipboardFormat eps = ui::ClipboardFormatByName("Encapsulated PostScript");
  const ui::ClipboardFormat ai3 = ui::ClipboardFormatByName("Adobe AI3");
  const ui::ClipboardFormat glyph = ui::ClipboardFormatByName("SX Glyph");
  const Bytes outline = {3, 0x8B, 0x00, 0xFF};
  const Bytes text = BytesOf(std::string_view("%!PS-Adobe-3.0 EPSF-3.0\n", 25));  // with its NUL
  {
    ui::ClipboardSession session(&kOwner);
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(ui::ClipboardEmpty());
    EXPECT_TRUE(ui::ClipboardPut(Selection(), outline));
    EXPECT_TRUE(ui::ClipboardPut(eps, text));
    EXPECT_TRUE(ui::ClipboardPut(ai3, text));
  }
  EXPECT_EQ(ui::ClipboardGet(Selection()), outline);
  EXPECT_EQ(ui::ClipboardGet(eps), text);
  EXPECT_EQ(ui::ClipboardGet(ai3), text);
  EXPECT_FALSE(ui::ClipboardHas(glyph));
  EXPECT_FALSE(ui::ClipboardGet(glyph).has_value());

  // A later copy replaces all of it.
  ASSERT_TRUE(Put(glyph, {1, 9, 7, 1}));
  EXPECT_TRUE(ui::ClipboardHas(glyph));
  for (ui::ClipboardFormat gone :
       {Selection(), eps, ai3, ui::kClipboardText, ui::kClipboardBitmap}) {
    EXPECT_FALSE(ui::ClipboardHas(gone)) << gone;
    EXPECT_FALSE(ui::ClipboardGet(gone).has_value()) << gone;
  }

  // Emptying and closing with nothing put leaves nothing at all.
  Reset();
  EXPECT_FALSE(ui::ClipboardHas(glyph));
  EXPECT_EQ(ui::ClipboardGetBitmap(), nullptr);
  EXPECT_FALSE(ui::ClipboardGetText().has_value());
}

TEST(Clipboard, TextRoundTrips) {
  Reset();
  const std::string cases[] = {
      "plain",
      "two\r\nlines\r\n",
      "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC 100",  // "été € 100" in UTF-8
      std::string("held\0inside", 11),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    {
      ui::ClipboardSession session(&kOwner);
      ASSERT_TRUE(session.ok() && ui::ClipboardEmpty());
      ASSERT_TRUE(ui::ClipboardPutText(text));
    }
    EXPECT_TRUE(ui::ClipboardHas(ui::kClipboardText));
    EXPECT_EQ(ui::ClipboardGetText(), text);
    EXPECT_EQ(ui::ClipboardGet(ui::kClipboardText), BytesOf(text));
    EXPECT_FALSE(ui::ClipboardHas(Selection()));
  }
}

TEST(Clipboard, BitmapsRoundTripAs32BitImages) {
  Reset();
  std::unique_ptr<gfx::Bitmap> colour = gfx::Bitmap::Create(3, 2, 32);
  const gfx::Color pixels[2][3] = {
      {gfx::Rgb(255, 0, 0), gfx::Rgb(0, 255, 0), gfx::Rgb(0, 0, 255)},
      {gfx::Rgb(0, 0, 0), gfx::Rgb(255, 255, 255), gfx::Rgb(18, 52, 86)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      colour->SetPixel(x, y, pixels[y][x]);
  const uint8_t rows[] = {0xA0, 0x00, 0x40, 0x00};  // 3 x 2, word-aligned rows
  std::unique_ptr<gfx::Bitmap> mono = gfx::Bitmap::FromMonochromeRows(3, 2, rows);

  for (const gfx::Bitmap* source : {colour.get(), mono.get()}) {
    SCOPED_TRACE(source->bitsPerPixel());
    {
      ui::ClipboardSession session(&kOwner);
      ASSERT_TRUE(session.ok() && ui::ClipboardEmpty());
      ASSERT_TRUE(ui::ClipboardPutBitmap(*source));
    }
    EXPECT_TRUE(ui::ClipboardHas(ui::kClipboardBitmap));
    EXPECT_FALSE(ui::ClipboardGet(ui::kClipboardBitmap).has_value());  // no byte form
    std::unique_ptr<gfx::Bitmap> back = ui::ClipboardGetBitmap();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->bitsPerPixel(), 32);
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(back->GetPixel(x, y), source->GetPixel(x, y)) << x << "," << y;
  }
}

TEST(Clipboard, OpeningEmptyingAndPuttingFollowTheirOrder) {
  Reset();
  const Bytes bytes = {1, 2, 3};
  const uint64_t before = ui::ClipboardSequence();

  // Nothing is put without an opening and an emptying in it.
  EXPECT_FALSE(ui::ClipboardPut(Selection(), bytes));
  EXPECT_FALSE(ui::ClipboardEmpty());
  EXPECT_FALSE(ui::ClipboardClose());
  ASSERT_TRUE(ui::ClipboardOpen(&kOwner));
  EXPECT_FALSE(ui::ClipboardPut(Selection(), bytes));
  EXPECT_FALSE(ui::ClipboardPutText("x"));

  // Another owner cannot open it meanwhile; the holder may open it again.
  EXPECT_FALSE(ui::ClipboardOpen(&kOther));
  EXPECT_TRUE(ui::ClipboardOpen(&kOwner));
  EXPECT_EQ(ui::ClipboardOpener(), &kOwner);
  {
    ui::ClipboardSession nested(&kOwner);  // opened before: left open at its end
    EXPECT_TRUE(nested.ok());
  }
  EXPECT_TRUE(ui::ClipboardIsOpen());

  EXPECT_TRUE(ui::ClipboardEmpty());
  EXPECT_EQ(ui::ClipboardOwner(), &kOwner);
  EXPECT_FALSE(ui::ClipboardPut(0xBFFF, bytes));  // not a registered format
  EXPECT_FALSE(ui::ClipboardPut(ui::kClipboardBitmap, bytes));
  EXPECT_TRUE(ui::ClipboardPut(Selection(), bytes));
  EXPECT_TRUE(ui::ClipboardPut(Selection(), Bytes{9}));  // replaces
  EXPECT_EQ(ui::ClipboardGet(Selection()), Bytes{9});    // the opener sees what it put
  EXPECT_TRUE(ui::ClipboardClose());
  EXPECT_FALSE(ui::ClipboardIsOpen());
  EXPECT_EQ(ui::ClipboardOpener(), nullptr);
  EXPECT_GT(ui::ClipboardSequence(), before);

  // An opening without an emptying changes nothing and counts no change.
  const uint64_t after = ui::ClipboardSequence();
  {
    ui::ClipboardSession other(&kOther);
    ASSERT_TRUE(other.ok());
    EXPECT_FALSE(ui::ClipboardOpen(&kOwner));
  }
  EXPECT_FALSE(ui::ClipboardIsOpen());
  EXPECT_EQ(ui::ClipboardSequence(), after);
  EXPECT_EQ(ui::ClipboardGet(Selection()), Bytes{9});
  EXPECT_EQ(ui::ClipboardOwner(), &kOwner);
}

// --- With another program, on the X clipboard ------------------------------

bool CanTalkToXclip() {
  return ui::ClipboardIsSystem() && ui::testing::ProgramAvailable("xclip");
}

// Runs a child to its end and gives what it wrote.
std::optional<Bytes> Output(const std::vector<std::string>& argv, const Bytes& input = {}) {
  ui::testing::ChildProcess child;
  child.Start(argv, input);
  ui::testing::ChildResult result = child.Wait();
  if (result.exitCode != 0) return std::nullopt;
  return std::move(result.output);
}

// Starts xclip putting data on the clipboard (it serves one request and
// ends) and handles events until its takeover shows or it ends early. We
// learn of the takeover through a change notice; a late notice of our own
// emptying may come first, so each notice is checked.
void StartXclipPutting(ui::testing::ChildProcess& xclip, const std::string& target,
                       const Bytes& bytes, ui::ClipboardFormat expected) {
  uint64_t seen = ui::ClipboardSequence();
  xclip.Start({"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-loops", "1", "-i"},
              bytes);
  ui::testing::PumpEventsUntil([&] {
    if (xclip.Finished()) return true;
    if (ui::ClipboardSequence() == seen) return false;
    seen = ui::ClipboardSequence();
    return ui::ClipboardHas(expected);
  });
}

TEST(ClipboardWithXclip, AnotherProgramReadsOurBytesExactly) {
  if (!CanTalkToXclip()) GTEST_SKIP() << "needs the X clipboard and xclip";
  Reset();
  const std::string mime = ui::ClipboardMimeName(Selection());
  ASSERT_EQ(mime, "application/x-serivox-sx-glyph-selection");
  for (const Bytes& bytes : {Bytes{0x00, 0xFF, 'S', 'X', 0x00, '\n', 0xFF}, EveryByte(300000)}) {
    SCOPED_TRACE(bytes.size());
    ASSERT_TRUE(Put(Selection(), bytes));
    // xclip asks our process for the data; the wait handles our events so
    // that we answer.
    ui::testing::ChildProcess xclip;
    xclip.Start({"xclip", "-selection", "clipboard", "-t", mime, "-o"});
    const ui::testing::ChildResult result = xclip.Wait();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.size(), bytes.size());
    EXPECT_TRUE(result.output == bytes);
  }

  const std::string text = "\xC3\xA9t\xC3\xA9 text";
  {
    ui::ClipboardSession session(&kOwner);
    ASSERT_TRUE(session.ok() && ui::ClipboardEmpty() && ui::ClipboardPutText(text));
  }
  ui::testing::ChildProcess xclip;
  xclip.Start({"xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o"});
  const ui::testing::ChildResult result = xclip.Wait();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, BytesOf(text));
}

TEST(ClipboardWithXclip, WeReadAnotherProgramsBytesExactly) {
  if (!CanTalkToXclip()) GTEST_SKIP() << "needs the X clipboard and xclip";
  Reset();
  const std::string mime = ui::ClipboardMimeName(Selection());
  for (const Bytes& bytes : {Bytes{0xFF, 0x00, 0x00, 'g', 0xFF, 0x00}, EveryByte(300000)}) {
    SCOPED_TRACE(bytes.size());
    ui::testing::ChildProcess xclip;
    StartXclipPutting(xclip, mime, bytes, Selection());
    ASSERT_FALSE(xclip.Finished()) << "xclip ended before it took the clipboard";
    EXPECT_EQ(ui::ClipboardOwner(), nullptr);
    EXPECT_TRUE(ui::ClipboardHas(Selection()));
    const std::optional<Bytes> back = ui::ClipboardGet(Selection());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->size(), bytes.size());
    EXPECT_TRUE(*back == bytes);
    EXPECT_EQ(xclip.Wait().exitCode, 0);
  }
}

TEST(ClipboardWithXclip, TextAndImagesCrossBothWays) {
  if (!CanTalkToXclip() || !ui::testing::ProgramAvailable("convert"))
    GTEST_SKIP() << "needs the X clipboard, xclip and imagemagick";
  Reset();

  // Text another program put there.
  const std::string text = "caf\xC3\xA9 \xE2\x82\xAC";
  {
    ui::testing::ChildProcess xclip;
    StartXclipPutting(xclip, "UTF8_STRING", BytesOf(text), ui::kClipboardText);
    ASSERT_FALSE(xclip.Finished());
    EXPECT_EQ(ui::ClipboardGetText(), text);
    EXPECT_EQ(xclip.Wait().exitCode, 0);
  }

  // Our image, read by another program as PNG and decoded by a third.
  std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(2, 2, 32);
  const gfx::Color colours[4] = {gfx::Rgb(255, 0, 0), gfx::Rgb(0, 128, 0), gfx::Rgb(1, 2, 3),
                                 gfx::Rgb(250, 251, 252)};
  for (int i = 0; i < 4; ++i)
    bitmap->SetPixel(i % 2, i / 2, colours[i]);
  {
    ui::ClipboardSession session(&kOwner);
    ASSERT_TRUE(session.ok() && ui::ClipboardEmpty() && ui::ClipboardPutBitmap(*bitmap));
  }
  const std::optional<Bytes> png =
      Output({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"});
  ASSERT_TRUE(png.has_value());
  const std::optional<Bytes> rgb = Output({"convert", "png:-", "-depth", "8", "rgb:-"}, *png);
  ASSERT_TRUE(rgb.has_value());
  Bytes expected;
  for (gfx::Color c : colours)
    expected.insert(expected.end(), {gfx::Red(c), gfx::Green(c), gfx::Blue(c)});
  EXPECT_EQ(*rgb, expected);

  // An image another program put there as PNG, made by a third.
  const std::optional<Bytes> made =
      Output({"convert", "-size", "3x1", "xc:#0A141E", "-depth", "8", "png:-"});
  ASSERT_TRUE(made.has_value());
  Reset();
  {
    ui::testing::ChildProcess xclip;
    StartXclipPutting(xclip, "image/png", *made, ui::kClipboardBitmap);
    ASSERT_FALSE(xclip.Finished());
    std::unique_ptr<gfx::Bitmap> back = ui::ClipboardGetBitmap();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 1);
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(back->GetPixel(x, 0), gfx::Rgb(10, 20, 30)) << x;
    EXPECT_EQ(xclip.Wait().exitCode, 0);
  }
}

}  // namespace
