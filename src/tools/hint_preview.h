// The Type 1 hinting tool's preview: a small temporary Type 1 font (a PFB
// program and a PFM metrics file) holding glyph 0, the current glyph and
// the glyphs of the preview text, written with the glyph's hints and
// replacement program as they stand, and handed to a preview panel under a
// menu name that is new for every write. The font is rewritten whenever the
// glyph, its hints or the view's blend change and removed before each
// rewrite and when the tool ends.
//
// When a type manager answers, the font is installed with it and the panel
// draws by the menu name. Without one the panel receives the files itself
// and opens them as a private face; nothing is registered with the system.
//
// The files live in a private folder of the preview, readable by its owner
// only and made afresh for every write, where both files are created
// exclusively; the folder goes with the font.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/weightvector.h"

class CEditWnd;
class FONT;
class T1ESTREAM;

// What the preview hands its panel and asks of it.
class T1_PREVIEW_PANEL {
 public:
  virtual ~T1_PREVIEW_PANEL();
  // The menu name of the font to draw with; empty: nothing to show.
  virtual void SetFontName(const std::string& name) = 0;
  virtual std::string FontName() const = 0;
  // The glyph indexes of the text (at most kMaxPositions) and, for each
  // position, the glyph's slot in the written font.
  virtual void SetGlyphs(const int32_t* glyphs, const int32_t* slots, int32_t count) = 0;
  // The sample text, as typed (parsed by TextToGlyphs).
  virtual std::string SampleText() const = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void Redraw() = 0;
  // Without a type manager: the written files under the menu name, opened as
  // a private face; 0 when the panel can draw with them. DropFont lets the
  // face go (the preview deletes the files afterwards).
  virtual int AttachFont(const std::string& name, const std::string& pfbPath,
                         const std::string& pfmPath) = 0;
  virtual void DropFont() = 0;
};

class HINT_PREVIEW {
 public:
  static constexpr int32_t kMaxTextGlyphs = 64;
  static constexpr int32_t kMaxPositions = 32;
  static constexpr const char* kMenuPrefix = "SX3~T1";

  // What the preview reads from the tool's view, asked at every write.
  struct SOURCE {
    std::function<FONT*()> font;               // null: nothing to write
    std::function<int32_t()> glyph;            // the current glyph index; < 0: none
    std::function<bool(WEIGHTVECTOR&)> blend;  // the view's blend; false: the font's own
  };
  // The writer step, replaceable so tests can make it fail: writes the font
  // to the open stream; 1 on success.
  using WRITER = std::function<int(T1ESTREAM& stream, FONT& font, uint16_t flags,
                                   const WEIGHTVECTOR* weights)>;

  // The source of a glyph view: its font and glyph, and the blend its
  // frame answers to WMX_GETBLEND.
  static SOURCE SourceOf(CEditWnd* view);

  HINT_PREVIEW(SOURCE source, T1_PREVIEW_PANEL* panel);
  // Removes the font.
  ~HINT_PREVIEW();
  HINT_PREVIEW(const HINT_PREVIEW&) = delete;
  HINT_PREVIEW& operator=(const HINT_PREVIEW&) = delete;

  // Removes the current font, then writes and installs a new one. Not forced:
  // only when the panel exists and is visible. 0 on success or when there was
  // nothing to do, 1 on failure (callers may ignore it).
  int Write(bool forced);
  // Uninstalls the font and deletes its files and folder.
  void Remove();
  // The user's show choice: shows or hides the panel; a shown panel gets a
  // fresh font.
  void Show(bool show);
  bool shown() const { return previewShown; }

  // State, readable by the tool and by tests.
  bool installed() const { return fontInstalled != 0; }
  const std::string& fontName() const { return menuName; }
  const std::string& pfb() const { return pfbPath; }
  const std::string& pfm() const { return pfmPath; }
  const std::string& folder() const { return folderPath; }
  // The subset of the last write: count, then the glyph indexes.
  const std::vector<int32_t>& subset() const { return subsetList; }
  // The weights of the last write (after the position was held to the axes).
  const WEIGHTVECTOR& weights() const { return instance; }

  // Where the private folders are made; the system's temporary folder when
  // empty.
  std::string tempRoot;
  WRITER writer;
  bool previewShown = false;

 private:
  bool MakeFolder();
  void DeleteFiles();

  SOURCE source_;
  T1_PREVIEW_PANEL* panel_ = nullptr;
  std::string folderPath;
  std::string pfbPath;
  std::string pfmPath;
  std::string menuName;
  int fontInstalled = 0;
  bool viaTypeManager = false;
  std::vector<int32_t> subsetList;
  WEIGHTVECTOR instance;
};
