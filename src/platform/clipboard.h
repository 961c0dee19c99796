// The clipboard: formats registered by name, text, bitmaps and blocks of bytes
// in the program's own formats.
//
// Under a desktop platform (X11, also Wayland) this is the system clipboard,
// so that two running copies of the program and other programs see the same
// data: each registered format travels under a MIME name of our own
// (`ClipboardMimeName`), text as plain UTF-8 text and bitmaps as images. Under
// the off-screen platform (tests, headless runs) it is a clipboard inside the
// process with the same behaviour.
//
// Data from other programs is outside input: blocks come back with their exact
// length (a block may hold any byte, 0x00 included) and nothing relies on a
// terminator. Readers of the program's formats keep their own bounds checks.
//
// The usual sequence of a copy: open (with the window that copies as owner),
// empty, put one or more formats, close. The data reaches other programs when
// the clipboard is closed. Testing for a format and reading need no open
// clipboard. Everything runs on the user-interface thread.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {
class Bitmap;
}

namespace ui {

// A clipboard format: one of the two standard ones or a number from
// kFirstRegisteredFormat on, given by ClipboardFormatByName. 0 is no
// format (a registration that failed).
using ClipboardFormat = uint32_t;
inline constexpr ClipboardFormat kClipboardText = 1;    // UTF-8 text
inline constexpr ClipboardFormat kClipboardBitmap = 2;  // an image
inline constexpr ClipboardFormat kFirstRegisteredFormat = 0xC000;

// Gives the number of a named format; the same name (letter case aside) gives
// the same number for the life of the process. Empty names, names longer
// than 255 bytes and names holding control characters get 0.
ClipboardFormat ClipboardFormatByName(std::string_view name);
// The name a registered format was first registered with; "" for any other.
std::string ClipboardFormatName(ClipboardFormat format);
// The MIME name a registered format travels under on the system clipboard:
// "application/x-serivox-" followed by the name in lower case with blanks as
// '-' and every other byte that is not a letter, digit, '.', '+' or '_' as
// %XX ("SX Glyph Selection" -> "application/x-serivox-sx-glyph-selection").
// "" for a format that is not registered.
std::string ClipboardMimeName(ClipboardFormat format);

// True when the data goes to the system clipboard, false when the clipboard
// lives inside this process.
bool ClipboardIsSystem();

// Opens the clipboard for an owner (an opaque pointer, usually the window
// that copies or pastes; null is allowed). Fails while another owner holds it
// open; opening again for the owner that holds it succeeds and changes
// nothing.
bool ClipboardOpen(const void* owner);
// Closes it; what was put since the last empty is published now. False when
// it was not open.
bool ClipboardClose();
// Takes all data off the clipboard and makes the opener its owner; needs the
// clipboard open.
bool ClipboardEmpty();
// Puts data under a format, replacing what that format held; needs the
// clipboard open and emptied in this opening. A block may be empty.
bool ClipboardPut(ClipboardFormat format, std::span<const uint8_t> bytes);
bool ClipboardPutText(std::string_view utf8);
bool ClipboardPutBitmap(const gfx::Bitmap& bitmap);

// Whether the clipboard holds a format; no open needed.
bool ClipboardHas(ClipboardFormat format);
// The bytes of a format, exactly as long as they were put (nullopt when the
// format is not there). kClipboardText gives the text's UTF-8 bytes;
// kClipboardBitmap has no byte form and gives nullopt.
std::optional<std::vector<uint8_t>> ClipboardGet(ClipboardFormat format);
std::optional<std::string> ClipboardGetText();
// A 32-bit copy of the clipboard's image; null when there is none.
std::unique_ptr<gfx::Bitmap> ClipboardGetBitmap();

// Who holds the clipboard open (null when it is closed or held by a null
// owner) and who emptied it last in this process.
const void* ClipboardOpener();
bool ClipboardIsOpen();
const void* ClipboardOwner();
// Counts every change of the clipboard's contents seen by this process: our
// own, and under the system clipboard another program's taking it over.
// Paste commands compare it to know when to look again.
uint64_t ClipboardSequence();

// Opens the clipboard for the span of a scope and closes it again on every
// path, unless it was already open before.
class ClipboardSession {
 public:
  explicit ClipboardSession(const void* owner);
  ~ClipboardSession();
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  bool closeAtEnd_ = false;
};

}  // namespace ui
