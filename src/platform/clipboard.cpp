/*
 * Keeps one clipboard state for the process and moves data between it and either the system
 * clipboard or a store in memory. Writing follows a fixed order of open, empty, put and close:
 * puts gather in a pending set, and closing hands over the whole set at once. Reading first
 * settles which contents apply: the pending set in an opening that has emptied the clipboard,
 * otherwise the system's data or the store in memory. Format numbers follow the order of
 * registration and so mean something only within one process; between processes a format is known
 * by its MIME name.
 */
#include "platform/clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>

#include <cstring>
#include <map>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/clipboard_image.h"
#include "platform/clipboard_image_internal.h"
#include "platform/graphics.h"

namespace ui {
namespace {

constexpr size_t kMaxFormatName = 255;
constexpr char kMimePrefix[] = "application/x-serivox-";

// Folds ASCII letters only, whatever the locale. Bytes of other UTF-8 characters pass unchanged,
// so names that differ in the case of an accented letter are different formats.
std::string FoldCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return folded;
}

// Names are only ever appended, which keeps each number valid for the life of the process: the
// first name gets 0xC000, the second 0xC001.
struct FormatRegistry {
  std::vector<std::string> names;  // index = format - kFirstRegisteredFormat
  std::unordered_map<std::string, ClipboardFormat> byFoldedName;
};

FormatRegistry& RegisteredFormats() {
  static FormatRegistry registry;
  return registry;
}

// The pointer leads into the names vector, so it holds only until the next registration, which may
// move the strings. The lower bound is tested before the subtraction, which would wrap around for
// the standard formats.
const std::string* RegisteredName(ClipboardFormat format) {
  const FormatRegistry& registry = RegisteredFormats();
  if (format < kFirstRegisteredFormat) return nullptr;
  const size_t index = format - kFirstRegisteredFormat;
  return index < registry.names.size() ? &registry.names[index] : nullptr;
}

// What the clipboard holds: blocks by format (text as its UTF-8 bytes under
// kClipboardText) and at most one image.
struct ClipboardContents {
  std::map<ClipboardFormat, std::vector<uint8_t>> blocks;
  std::unique_ptr<gfx::Bitmap> bitmap;
};

// The opener is forgotten on closing, while the owner stays until the next emptying. Whether the
// system clipboard is used is settled once, when the state is made.
struct ClipboardState {
  bool system = false;
  bool open = false;
  const void* opener = nullptr;
  const void* owner = nullptr;
  // Emptied in the current opening: reads and tests see `pending`, and
  // closing publishes it.
  bool emptied = false;
  ClipboardContents pending;
  ClipboardContents local;  // the clipboard itself when it lives in this process
  // With the system clipboard only the change signal raises this; otherwise ClipboardClose does.
  uint64_t sequence = 0;
};

// Gives the clipboard and its readers bitmaps of their own, so that drawing on one later cannot
// change another. A 32-bit source is copied as one block; other depths go pixel by pixel through
// GetPixel.
std::unique_ptr<gfx::Bitmap> CopyAs32Bit(const gfx::Bitmap& source) {
  std::unique_ptr<gfx::Bitmap> copy = gfx::Bitmap::Create(source.width(), source.height(), 32);
  if (!copy) return nullptr;
  if (source.bitsPerPixel() == 32) {
    std::memcpy(copy->bits(), source.bits(), source.byteCount());
    return copy;
  }
  for (int32_t y = 0; y < source.height(); ++y) {
    for (int32_t x = 0; x < source.width(); ++x)
      copy->SetPixel(x, y, source.GetPixel(x, y));
  }
  return copy;
}

ClipboardState& SharedClipboardState() {
  // Never deleted, because the lambda connected below keeps the pointer for as long as the signal
  // can fire.
  static ClipboardState* state = [] {
    auto* s = new ClipboardState();
    // The platform name and the clipboard belong to the running QGuiApplication, so graphics must
    // be set up before either is asked for.
    gfx::EnsureGraphics();
    const QString platform = QGuiApplication::platformName();
    s->system = platform == QLatin1String("xcb") || platform == QLatin1String("wayland");
    if (s->system) {
      QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                       [s](QClipboard::Mode mode) {
                         // Changes of the mouse selection on X11 arrive through the same signal
                         // and are not counted.
                         if (mode == QClipboard::Clipboard) ++s->sequence;
                       });
    }
    return s;
  }();
  return *state;
}

// --- The system clipboard -------------------------------------------------

QImage ToImage(const gfx::Bitmap& bitmap) {
  QImage image(bitmap.width(), bitmap.height(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (int32_t y = 0; y < bitmap.height(); ++y) {
    // Each row is found by the row size in bytes, not by the width. A pixel's bytes lie as blue,
    // green, red, unused: 10, 20, 30, 0 becomes qRgb(30, 20, 10).
    const uint8_t* from = bitmap.bits() + size_t(y) * size_t(bitmap.bytesPerRow());
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int32_t x = 0; x < bitmap.width(); ++x, from += 4)
      to[x] = qRgb(from[2], from[1], from[0]);
  }
  return image;
}

void PublishToSystem(const ClipboardContents& contents) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Emptying and then closing without a put ends here and leaves the system clipboard bare.
  if (contents.blocks.empty() && !contents.bitmap) {
    clipboard->clear(QClipboard::Clipboard);
    return;
  }
  auto* data = new QMimeData();
  for (const auto& [format, bytes] : contents.blocks) {
    const char* start = reinterpret_cast<const char*>(bytes.data());
    if (format == kClipboardText) {
      // Text passes through QString, so bytes that are not valid UTF-8 do not come back as they
      // were; the blocks below keep theirs.
      data->setText(QString::fromUtf8(start, qsizetype(bytes.size())));
    } else {
      data->setData(QString::fromStdString(ClipboardMimeName(format)),
                    QByteArray(start, qsizetype(bytes.size())));
    }
  }
  if (contents.bitmap) data->setImageData(ToImage(*contents.bitmap));
  clipboard->setMimeData(data, QClipboard::Clipboard);  // the clipboard takes it
}

const QMimeData* SystemData() {
  return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

bool SystemHas(ClipboardFormat format) {
  const QMimeData* data = SystemData();
  if (data == nullptr) return false;
  if (format == kClipboardText) return data->hasText();
  if (format == kClipboardBitmap) return data->hasImage();
  const std::string mime = ClipboardMimeName(format);
  return !mime.empty() && data->hasFormat(QString::fromStdString(mime));
}

std::optional<std::vector<uint8_t>> SystemGet(ClipboardFormat format) {
  const QMimeData* data = SystemData();
  if (data == nullptr) return std::nullopt;
  QByteArray bytes;
  if (format == kClipboardText) {
    if (!data->hasText()) return std::nullopt;
    bytes = data->text().toUtf8();
  } else {
    const std::string mime = ClipboardMimeName(format);
    // kClipboardBitmap ends here as well, since it has no registered name.
    if (mime.empty()) return std::nullopt;
    const QString name = QString::fromStdString(mime);
    // An empty block and a missing one both read as an empty array, so presence has to be tested
    // first.
    if (!data->hasFormat(name)) return std::nullopt;
    bytes = data->data(name);
  }
  // Exactly the bytes the other side sent, however many and whatever they are.
  const auto* start = reinterpret_cast<const uint8_t*>(bytes.constData());
  return std::vector<uint8_t>(start, start + bytes.size());
}

// Another program's picture is outside input: only the bytes of a PNG or
// BMP it offers are taken, checked and size-limited before they are decoded.
// Our own comes back as the image it was.
std::unique_ptr<gfx::Bitmap> SystemGetBitmap() {
  const QMimeData* data = SystemData();
  if (data == nullptr) return nullptr;
  // The first accepted type in the order offered settles the result, even when its bytes do not
  // decode. A picture set through setImageData is listed under Qt's own type, which this loop
  // passes over.
  for (const QString& format : data->formats()) {
    const std::string type = format.toStdString();
    if (!IsClipboardImageType(type)) continue;
    const QByteArray bytes = data->data(format);
    return ClipboardImageFromBytes(
        type, std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
  }
  // A picture this process put there comes back as the image it was.
  if (QGuiApplication::clipboard()->ownsClipboard() && data->hasImage())
    return BitmapFromImage(qvariant_cast<QImage>(data->imageData()));
  return nullptr;
}

// --- Shared by both -------------------------------------------------------

bool CanWrite(const ClipboardState& state) {
  return state.open && state.emptied;
}

// What reads and tests see when it is not the system clipboard: during an
// opening that emptied it, what the opener has put so far.
const ClipboardContents* ContentsInProcess(const ClipboardState& state) {
  // This comes first for the system clipboard too, as the pending set has not reached it yet. A
  // null result tells the caller to ask the system.
  if (state.emptied) return &state.pending;
  return state.system ? nullptr : &state.local;
}

}  // namespace

ClipboardFormat ClipboardFormatByName(std::string_view name) {
  if (name.empty() || name.size() > kMaxFormatName) return 0;
  for (char c : name) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and pass
    // for control characters.
    if (uint8_t(c) < 0x20 || c == 0x7F) return 0;
  }
  FormatRegistry& registry = RegisteredFormats();
  const std::string folded = FoldCase(name);
  if (auto it = registry.byFoldedName.find(folded); it != registry.byFoldedName.end())
    return it->second;
  // Numbers end at 0xFFFF, which leaves room for 0x10000 - 0xC000 = 16384 names. Names already
  // known are found above even when the registry is full.
  if (registry.names.size() >= 0x10000 - kFirstRegisteredFormat) return 0;
  const auto format = ClipboardFormat(kFirstRegisteredFormat + registry.names.size());
  registry.names.emplace_back(name);
  registry.byFoldedName.emplace(folded, format);
  return format;
}

std::string ClipboardFormatName(ClipboardFormat format) {
  const std::string* name = RegisteredName(format);
  return name ? *name : std::string();
}

std::string ClipboardMimeName(ClipboardFormat format) {
  const std::string* name = RegisteredName(format);
  if (name == nullptr) return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string mime = kMimePrefix;
  // Folding first gives two processes the same MIME name even if they registered the format in
  // different letter case. For example "A-b c" becomes "a%2Db-c" after the prefix.
  for (char c : FoldCase(*name)) {
    // Unsigned, so that both halves of a byte index kHex within 0 to 15: 0xC3 is written as %C3.
    const auto byte = uint8_t(c);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '_') {
      mime += c;
    } else if (c == ' ') {
      mime += '-';
    } else {
      // '-' and '%' are escaped too, so that two names never share a MIME name.
      mime += '%';
      mime += kHex[byte >> 4];
      mime += kHex[byte & 15];
    }
  }
  return mime;
}

bool ClipboardIsSystem() {
  return SharedClipboardState().system;
}

bool ClipboardOpen(const void* owner) {
  ClipboardState& state = SharedClipboardState();
  // Openings are not counted: a second one by the same owner keeps the pending data, and a single
  // close ends both. Two callers passing null count as the same owner.
  if (state.open) return state.opener == owner;
  state.open = true;
  state.opener = owner;
  state.emptied = false;
  state.pending = ClipboardContents();
  return true;
}

bool ClipboardClose() {
  ClipboardState& state = SharedClipboardState();
  if (!state.open) return false;
  // An opening that was never emptied leaves the contents and the sequence untouched.
  if (state.emptied) {
    if (state.system) {
      PublishToSystem(state.pending);  // the change signal counts it
    } else {
      state.local = std::move(state.pending);
      ++state.sequence;
    }
  }
  state.open = false;
  state.opener = nullptr;
  state.emptied = false;
  state.pending = ClipboardContents();
  return true;
}

// Ownership changes here at once, but other programs keep seeing the old data until the close. A
// second call drops whatever was put since the first.
bool ClipboardEmpty() {
  ClipboardState& state = SharedClipboardState();
  if (!state.open) return false;
  state.emptied = true;
  state.pending = ClipboardContents();
  state.owner = state.opener;
  return true;
}

bool ClipboardPut(ClipboardFormat format, std::span<const uint8_t> bytes) {
  ClipboardState& state = SharedClipboardState();
  if (!CanWrite(state)) return false;
  // kClipboardBitmap is refused here because it has no byte form; images go through
  // ClipboardPutBitmap.
  if (format != kClipboardText && RegisteredName(format) == nullptr) return false;
  state.pending.blocks[format].assign(bytes.begin(), bytes.end());
  return true;
}

bool ClipboardPutText(std::string_view utf8) {
  return ClipboardPut(kClipboardText,
                      std::span(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()));
}

bool ClipboardPutBitmap(const gfx::Bitmap& bitmap) {
  ClipboardState& state = SharedClipboardState();
  if (!CanWrite(state)) return false;
  std::unique_ptr<gfx::Bitmap> copy = CopyAs32Bit(bitmap);
  // A failed copy leaves an image put earlier in place.
  if (!copy) return false;
  state.pending.bitmap = std::move(copy);
  return true;
}

bool ClipboardHas(ClipboardFormat format) {
  const ClipboardContents* contents = ContentsInProcess(SharedClipboardState());
  if (contents == nullptr) return SystemHas(format);
  if (format == kClipboardBitmap) return contents->bitmap != nullptr;
  return contents->blocks.count(format) != 0;
}

std::optional<std::vector<uint8_t>> ClipboardGet(ClipboardFormat format) {
  const ClipboardContents* contents = ContentsInProcess(SharedClipboardState());
  if (contents == nullptr) return SystemGet(format);
  auto it = contents->blocks.find(format);
  if (it == contents->blocks.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> ClipboardGetText() {
  std::optional<std::vector<uint8_t>> bytes = ClipboardGet(kClipboardText);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::unique_ptr<gfx::Bitmap> ClipboardGetBitmap() {
  const ClipboardContents* contents = ContentsInProcess(SharedClipboardState());
  if (contents == nullptr) return SystemGetBitmap();
  return contents->bitmap ? CopyAs32Bit(*contents->bitmap) : nullptr;
}

const void* ClipboardOpener() {
  const ClipboardState& state = SharedClipboardState();
  return state.open ? state.opener : nullptr;
}

bool ClipboardIsOpen() {
  return SharedClipboardState().open;
}

const void* ClipboardOwner() {
  ClipboardState& state = SharedClipboardState();
  // Another program that took the system clipboard over owns it now.
  if (state.system && !state.emptied && !QGuiApplication::clipboard()->ownsClipboard())
    return nullptr;
  return state.owner;
}

uint64_t ClipboardSequence() {
  return SharedClipboardState().sequence;
}

ClipboardSession::ClipboardSession(const void* owner) {
  // Must be read before opening, because ClipboardOpen also succeeds for the owner that already
  // holds it. A nested session is then ok but leaves the closing to the outer one.
  const bool wasOpen = ClipboardIsOpen();
  ok_ = ClipboardOpen(owner);
  closeAtEnd_ = ok_ && !wasOpen;
}

ClipboardSession::~ClipboardSession() {
  // A session that failed to open skips this, so it cannot close another owner's opening.
  if (closeAtEnd_) ClipboardClose();
}

}  // namespace ui
