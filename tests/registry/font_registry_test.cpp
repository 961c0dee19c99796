// The registry's bookkeeping with a limit of 3 loaded fonts: which font goes
// to its swap file and when, reading back, removing and renumbering, pins,
// and the autosave and swap files each entry owns.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/vfb.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "registry/font_registry.h"
#include "support/registry_files.h"
#include "support/registry_frame_fake.h"
#include "support/scratch_folder.h"
#include "support/t1_fixtures.h"
#include "support/vfb_fixtures.h"

namespace {

namespace fs = std::filesystem;
using fixtures::FileSizeLimit;

constexpr int32_t kLimit = 3;

// Sets an environment variable for the lifetime of the scope.
class EnvScope {
 public:
  EnvScope(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvScope() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A font of `glyphs` glyphs named tag, tag.1, tag.2, ...
std::unique_ptr<FONT> TaggedFont(const std::string& tag, int glyphs = 1) {
  auto font = std::make_unique<FONT>(1);
  for (int i = 0; i < glyphs; ++i) {
    const std::string name = i == 0 ? tag : tag + "." + std::to_string(i);
    GLYPH* glyph = fixtures::MakeVfbGlyph(1, name.c_str());
    font->glyphs.Append(&glyph, 1);
  }
  font->info.stem_snap_v_num = 0;
  font->info.stem_snap_h_num = 0;
  return font;
}

// A font of 5000 glyph slots, which the native writer refuses.
std::unique_ptr<FONT> RefusedFont(const std::string& tag) {
  auto font = TaggedFont(tag);
  std::vector<GLYPH*> empty(SAVESTREAM::kGlyphLimit - 1, nullptr);
  font->glyphs.Append(empty.data(), int32_t(empty.size()));
  return font;
}

std::string FirstGlyphName(FONT* font) {
  if (font == nullptr || font->glyphs.count == 0 || font->glyphs.data()[0] == nullptr)
    return "<none>";
  const char* name = font->glyphs.data()[0]->Name();
  return name != nullptr ? name : "";
}

std::string NativeBytes(FONT* font) {
  SAVESTREAM out(2);
  EXPECT_EQ(out.WriteFont(font, nullptr), 1);
  return out.Bytes();
}

class FontRegistryTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    fs::create_directories(dir_ / "tmp");
    data_ = std::make_unique<EnvScope>("SERIVOX_DATA_DIR", (dir_ / "data").string());
    tmp_ = std::make_unique<EnvScope>("TMPDIR", (dir_ / "tmp").string());
  }
  void TearDown() override {
    tmp_.reset();
    data_.reset();
    ScratchFolderTest::TearDown();
  }

  fs::path AutosaveDir() const { return dir_ / "data" / "Autosave"; }

  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec))
      names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> SwapFiles() const { return Names(dir_ / "tmp"); }

  // Adds fonts tagged "f0", "f1", ... and returns the registry's list.
  static void AddTagged(FONTREGISTRY& registry, int count) {
    for (int i = 0; i < count; ++i) {
      const int32_t at = registry.Count();
      ASSERT_EQ(registry.AddFont(TaggedFont("f" + std::to_string(at)), nullptr), at);
    }
  }
  static bool Loaded(const FONTREGISTRY& registry, int32_t index) {
    return registry.entries[size_t(index)].font != nullptr;
  }

  std::unique_ptr<EnvScope> data_, tmp_;
  fixtures::FakeFrame frame_;
};

// Adding past the limit swaps out the oldest added font; reading it back
// swaps out the one then oldest. Using a loaded font protects nothing.
TEST_F(FontRegistryTest, LimitSwapsOutTheOldestAddedOrReadBack) {
  frame_.strict = true;
  FONTREGISTRY registry(kLimit);
  registry.interactive = 0;
  AddTagged(registry, 3);
  EXPECT_EQ(registry.mru, (std::vector<int32_t>{2, 1, 0}));
  EXPECT_TRUE(SwapFiles().empty());
  // Using font 0 over and over does not move it in the list.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(FirstGlyphName(registry.GetFont(0)), "f0");
  EXPECT_EQ(registry.mru, (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(registry.current, 2);

  AddTagged(registry, 1);
  EXPECT_EQ(registry.mru, (std::vector<int32_t>{3, 2, 1}));
  EXPECT_FALSE(Loaded(registry, 0));
  EXPECT_EQ(registry.current, 3);
  const std::string swap0 = registry.entries[0].swapFileName;
  ASSERT_FALSE(swap0.empty());
  EXPECT_EQ(fs::path(swap0).parent_path(), dir_ / "tmp");
  EXPECT_EQ(fs::path(swap0).filename().string().rfind("~sx", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(swap0.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(FirstGlyphName(registry.GetFont(0)), "f0");
  EXPECT_EQ(registry.mru, (std::vector<int32_t>{0, 3, 2}));
  EXPECT_FALSE(Loaded(registry, 1));
  EXPECT_EQ(registry.current, 0);
  EXPECT_EQ(registry.MruCount(), kLimit);

  // Font 1 comes back in turn; the swap file of font 0 is kept for its next
  // swap-out, and each goes with its entry.
  EXPECT_EQ(FirstGlyphName(registry.GetFont(1)), "f1");
  EXPECT_EQ(registry.mru, (std::vector<int32_t>{1, 0, 3}));
  EXPECT_EQ(SwapFiles().size(), 3u);
  const std::string swap2 = registry.entries[2].swapFileName;
  ASSERT_TRUE(fs::exists(swap2));
  registry.RemoveFont(2);
  EXPECT_EQ(SwapFiles().size(), 2u);
  EXPECT_FALSE(fs::exists(swap2));
}

TEST_F(FontRegistryTest, OutOfRangeIndexesGiveNullAndChangeNothing) {
  FONTREGISTRY registry(kLimit);
  EXPECT_EQ(registry.GetCurrentFont(), nullptr);
  EXPECT_EQ(registry.GetFont(-1), nullptr);
  EXPECT_EQ(registry.GetFont(0), nullptr);
  EXPECT_EQ(registry.AddFont(nullptr, "x.vfb"), -1);
  AddTagged(registry, 2);
  EXPECT_EQ(registry.GetFont(-1), nullptr);
  EXPECT_EQ(registry.GetFont(2), nullptr);
  EXPECT_EQ(registry.SwapOutFont(2), 0);
  EXPECT_EQ(registry.SwapOutFont(-1), 0);
  registry.RemoveFont(2);
  registry.RemoveFont(-1);
  registry.OnFontSaved(5);
  EXPECT_EQ(registry.Count(), 2);
  EXPECT_EQ(registry.mru, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(registry.current, 1);
  EXPECT_EQ(FirstGlyphName(registry.GetCurrentFont()), "f1");
}

TEST_F(FontRegistryTest, RemovingMovesCurrentAndRenumbersTheList) {
  struct Case {
    const char* meaning;
    int count;
    int32_t current;
    int32_t removed;
    int32_t currentAfter;
  };
  const Case cases[] = {
      {"an earlier font moves current down", 5, 4, 3, 3},
      {"the current last font: the new last", 5, 4, 4, 3},
      {"the current middle font: the next one", 5, 2, 2, 2},
      {"a later font leaves current", 5, 1, 3, 1},
      {"the only font: none", 1, 0, 0, -1},
      {"no current font stays none", 2, -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    FONTREGISTRY registry(kLimit);
    AddTagged(registry, c.count);
    registry.current = c.current;
    std::vector<std::string> tags;
    for (int32_t i = 0; i < c.count; ++i)
      if (i != c.removed) tags.push_back("f" + std::to_string(i));
    registry.RemoveFont(c.removed);
    EXPECT_EQ(registry.current, c.currentAfter);
    ASSERT_EQ(registry.Count(), c.count - 1);
    // Every index in the list still names a loaded font, once.
    for (int32_t index : registry.mru) {
      ASSERT_GE(index, 0);
      ASSERT_LT(index, registry.Count());
      EXPECT_TRUE(Loaded(registry, index));
    }
    for (int32_t i = 0; i < registry.Count(); ++i)
      EXPECT_EQ(FirstGlyphName(registry.GetFont(i)), tags[size_t(i)]);
  }

  // With 5 fonts and a limit of 3 the list holds 4, 3, 2; removing 3 leaves
  // 3 (was 4), 2 and nothing for the swapped-out fonts.
  FONTREGISTRY registry(kLimit);
  AddTagged(registry, 5);
  ASSERT_EQ(registry.mru, (std::vector<int32_t>{4, 3, 2}));
  registry.RemoveFont(3);
  EXPECT_EQ(registry.mru, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(registry.FindInMRU(3), 0);
  EXPECT_EQ(registry.FindInMRU(4), -1);
  registry.RemoveFont(0);
  EXPECT_EQ(registry.mru, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(FirstGlyphName(registry.GetFont(2)), "f4");
  EXPECT_EQ(FirstGlyphName(registry.GetFont(0)), "f1");
  EXPECT_EQ(registry.mru, (std::vector<int32_t>{0, 2, 1}));
}

// A swapped-out font comes back as the same open font: the same native
// bytes, and what the file does not carry (path, changed state, serial,
// window mode, notice receiver, undo) carried over.
TEST_F(FontRegistryTest, ReadBackGivesTheSameFont) {
  int notices = 0;  // outlives the registry, whose fonts may send notices as they go
  FONTREGISTRY registry(kLimit);
  std::unique_ptr<FONT> full = fixtures::MakeVfbFullFont(1);
  const std::string before = NativeBytes(full.get());
  full->file_name = OWNED_STRING("/fonts/Full.vfb");
  full->modified = 1;
  full->chart_mode = FONT::kIndexMode;
  // Settings the native file does not hold survive too.
  full->export_pclt = 1;
  full->measurement_line = 123;
  std::snprintf(full->name_pattern, sizeof full->name_pattern, "g%%u");
  full->change_callback = [&notices](int, FONT*, intptr_t) { return ++notices; };
  const int32_t serial = full->serial;
  ASSERT_EQ(registry.AddFont(std::move(full), "/fonts/Full.vfb"), 0);

  ASSERT_EQ(registry.SwapOutFont(0), 1);
  EXPECT_EQ(registry.FindInMRU(0), -1);
  EXPECT_EQ(registry.SwapOutFont(0), 0);  // nothing left to swap out
  FONT* back = registry.GetFont(0);
  ASSERT_NE(back, nullptr);
  // The window mode is part of the bytes; the fixture was written in names mode.
  back->chart_mode = FONT::kNamesMode;
  EXPECT_EQ(NativeBytes(back), before);
  back->chart_mode = FONT::kIndexMode;
  EXPECT_EQ(back->serial, serial);
  EXPECT_STREQ(back->file_name.Get(), "/fonts/Full.vfb");
  EXPECT_EQ(back->modified, 1);
  EXPECT_EQ(back->code_map_built, 1);
  EXPECT_EQ(back->export_pclt, 1);
  EXPECT_EQ(back->measurement_line, 123);
  EXPECT_STREQ(back->name_pattern, "g%u");
  ASSERT_TRUE(back->change_callback);
  back->change_callback(0, back, 0);
  EXPECT_EQ(notices, 1);

  // Swapped out and back again through the same swap file.
  const std::string swap = registry.entries[0].swapFileName;
  ASSERT_EQ(registry.SwapOutFont(0), 1);
  EXPECT_EQ(registry.entries[0].swapFileName, swap);
  back = registry.GetFont(0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->chart_mode, FONT::kIndexMode);
  EXPECT_EQ(back->serial, serial);
}

// DejaVu Serif's layout (12 GSUB and 3 GPOS lookups, as fontTools counts
// them) comes back from the swap file with every lookup and script, and with
// the same feature text, which the descriptions write through their uses.
TEST_F(FontRegistryTest, ReadBackKeepsTheLayoutLookups) {
  const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  if (!fs::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core missing";
  fixtures::T1ProgramFolderScope program;
  frame_.strict = true;
  FONTREGISTRY registry(1);
  registry.interactive = 0;
  ASSERT_EQ(registry.OpenFont(kDejaVu, nullptr), kOpenDone);
  FONT* font = registry.GetFont(0);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->ot_data, nullptr);
  ASSERT_EQ(font->ot_data->lookups.Count(), 15);
  const int32_t scripts = font->ot_data->scripts.Count();
  const int32_t features = font->ot_data->features.Count();
  std::string text;
  font->ot_data->WriteFeatureText(text, "");

  AddTagged(registry, 1);
  ASSERT_FALSE(Loaded(registry, 0));
  font = registry.GetFont(0);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->ot_data, nullptr);
  EXPECT_EQ(font->ot_data->lookups.Count(), 15);
  EXPECT_EQ(font->ot_data->scripts.Count(), scripts);
  EXPECT_EQ(font->ot_data->features.Count(), features);
  std::string back;
  font->ot_data->WriteFeatureText(back, "");
  EXPECT_TRUE(back == text) << "the feature text changed";
}

// A font that cannot go stays loaded and in the list; the next older one
// goes instead; when none can, the list grows past the limit.
TEST_F(FontRegistryTest, AFontThatCannotGoStaysLoaded) {
  {
    SCOPED_TRACE("refused by the native writer: 5000 glyph slots");
    FONTREGISTRY registry(kLimit);
    ASSERT_EQ(registry.AddFont(RefusedFont("big"), nullptr), 0);
    AddTagged(registry, 3);
    EXPECT_EQ(registry.mru, (std::vector<int32_t>{3, 2, 0}));
    EXPECT_TRUE(Loaded(registry, 0));
    EXPECT_FALSE(Loaded(registry, 1));
    EXPECT_EQ(FirstGlyphName(registry.GetFont(0)), "big");
    EXPECT_EQ(registry.GetFont(0)->glyphs.count, SAVESTREAM::kGlyphLimit);
  }
  {
    SCOPED_TRACE("the swap file cannot be written");
    FONTREGISTRY registry(kLimit);
    ASSERT_EQ(registry.AddFont(TaggedFont("large", 200), nullptr), 0);
    AddTagged(registry, 2);
    const size_t large = NativeBytes(registry.GetFont(0)).size();
    const size_t small = NativeBytes(registry.GetFont(1)).size();
    ASSERT_LT(small * 2, large);
    {
      FileSizeLimit limit(small + (large - small) / 2);
      AddTagged(registry, 1);
    }
    EXPECT_EQ(registry.mru, (std::vector<int32_t>{3, 2, 0}));
    EXPECT_TRUE(Loaded(registry, 0));
    EXPECT_EQ(registry.GetFont(0)->glyphs.count, 200);
    EXPECT_FALSE(Loaded(registry, 1));
    EXPECT_EQ(SwapFiles().size(), 1u);  // the failed one was removed
    {
      FileSizeLimit limit(16);
      AddTagged(registry, 1);
    }
    EXPECT_EQ(registry.mru, (std::vector<int32_t>{4, 3, 2, 0}));
    EXPECT_EQ(SwapFiles().size(), 1u);
    // Once fonts can go again, the list comes back to the limit.
    AddTagged(registry, 1);
    EXPECT_EQ(registry.mru, (std::vector<int32_t>{5, 4, 3}));
    EXPECT_EQ(FirstGlyphName(registry.GetFont(1)), "f1");
    EXPECT_EQ(registry.GetFont(0)->glyphs.count, 200);
  }
}

// A swap file that cannot be read back whole gives no font: the entry stays
// swapped out with its file, the list and the current font stay, the output
// names the file, and the file outlives the entry.
TEST_F(FontRegistryTest, AnUnreadableSwapFileIsReportedAndKept) {
  struct Case {
    const char* meaning;
    void (*damage)(const std::string& path, const std::string& bytes);
  };
  const Case cases[] = {
      {"not a font",
       [](const std::string& path, const std::string&) {
         std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a font at all";
       }},
      {"cut short",
       [](const std::string& path, const std::string& bytes) {
         std::ofstream(path, std::ios::binary | std::ios::trunc)
             << bytes.substr(0, bytes.size() / 2);
       }},
      {"one byte changed",
       [](const std::string& path, const std::string& bytes) {
         std::string changed = bytes;
         changed[changed.size() / 2] ^= 0x20;
         std::ofstream(path, std::ios::binary | std::ios::trunc) << changed;
       }},
      {"empty",
       [](const std::string& path, const std::string&) {
         std::ofstream(path, std::ios::binary | std::ios::trunc);
       }},
      {"deleted", [](const std::string& path, const std::string&) { fs::remove(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    frame_.output.clear();
    frame_.output_calls.clear();
    FONTREGISTRY registry(kLimit);
    AddTagged(registry, 4);
    const std::string swap = registry.entries[0].swapFileName;
    std::ifstream in(swap, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    c.damage(swap, bytes);
    registry.current = 2;
    const std::vector<int32_t> mru = registry.mru;

    EXPECT_EQ(registry.GetFont(0), nullptr);
    EXPECT_EQ(registry.mru, mru);
    EXPECT_EQ(registry.current, 2);
    EXPECT_FALSE(Loaded(registry, 0));
    EXPECT_EQ(registry.entries[0].swapFileName, swap);
    EXPECT_NE(frame_.output.find(swap), std::string::npos) << frame_.output;
    // Asked again: still nothing, told once.
    EXPECT_EQ(registry.GetFont(0), nullptr);
    EXPECT_EQ(frame_.output_calls.size(), 1u);

    if (fs::exists(swap)) {
      // Mended, it reads back after all.
      std::ofstream(swap, std::ios::binary | std::ios::trunc) << bytes;
      EXPECT_EQ(FirstGlyphName(registry.GetFont(0)), "f0");
      ASSERT_EQ(registry.SwapOutFont(0), 1);
      c.damage(registry.entries[0].swapFileName, bytes);
      EXPECT_EQ(registry.GetFont(0), nullptr);
      const std::string kept = registry.entries[0].swapFileName;
      registry.RemoveFont(0);
      EXPECT_TRUE(fs::exists(kept));
      fs::remove(kept);
    }
  }
}

// A pinned font is never swapped out; the pin follows its font when earlier
// fonts are removed, and a removed font's pin releases nothing.
TEST_F(FontRegistryTest, PinsKeepFontsLoaded) {
  FONTREGISTRY registry(kLimit);
  AddTagged(registry, 3);
  {
    FONTPIN pin(registry, 0);
    ASSERT_NE(pin.font(), nullptr);
    EXPECT_EQ(registry.entries[0].pins, 1);
    AddTagged(registry, 2);  // font 1 then font 2 go instead of font 0
    EXPECT_EQ(registry.mru, (std::vector<int32_t>{4, 3, 0}));
    EXPECT_EQ(FirstGlyphName(pin.font()), "f0");
    EXPECT_EQ(pin.font(), registry.GetFont(0));
  }
  EXPECT_EQ(registry.entries[0].pins, 0);
  AddTagged(registry, 1);
  EXPECT_FALSE(Loaded(registry, 0));

  // A pin reads a swapped-out font back and holds it.
  {
    FONTPIN pin(registry, 0);
    ASSERT_NE(pin.font(), nullptr);
    EXPECT_EQ(FirstGlyphName(pin.font()), "f0");
    // Every font pinned: the list grows past the limit.
    FONTPIN p5(registry, 5), p4(registry, 4), p3(registry, 3);
    AddTagged(registry, 1);
    EXPECT_EQ(registry.MruCount(), kLimit + 2);
    for (int32_t i : {0, 3, 4, 5, 6})
      EXPECT_TRUE(Loaded(registry, i)) << i;
  }

  // Renumbering: the pin of font 3 follows it to index 2.
  {
    FONTPIN pin(registry, 3);
    registry.RemoveFont(1);
    EXPECT_EQ(registry.entries[2].pins, 1);
    FONTPIN gone(registry, 4);
    ASSERT_NE(gone.font(), nullptr);
    registry.RemoveFont(4);
    EXPECT_EQ(gone.font(), nullptr);  // never the destroyed font
  }
  for (const FONTENTRY& entry : registry.entries)
    EXPECT_EQ(entry.pins, 0);
  FONTPIN none(registry, 99);
  EXPECT_EQ(none.font(), nullptr);
}

// One autosave file per entry, reserved on the disk; numbered only when the
// plain name is taken; deleted with its own entry and on a native save.
TEST_F(FontRegistryTest, EachEntryOwnsItsAutosaveFile) {
  fs::create_directories(dir_ / "A");
  fs::create_directories(dir_ / "B");
  FONTREGISTRY registry(kLimit);
  registry.AddFont(TaggedFont("a"), (dir_ / "A" / "Serif.vfb").c_str());
  registry.AddFont(TaggedFont("b"), (dir_ / "B" / "Serif.pfb").c_str());
  registry.AddFont(TaggedFont("u1"), nullptr);
  registry.AddFont(TaggedFont("u2"), "");
  const fs::path autosave = AutosaveDir();
  EXPECT_EQ(registry.entries[0].autosaveName, (autosave / "Serif.save.vfb").string());
  EXPECT_EQ(registry.entries[1].autosaveName, (autosave / "Serif-2.save.vfb").string());
  for (int i : {2, 3}) {
    const fs::path name = registry.entries[size_t(i)].autosaveName;
    EXPECT_EQ(name.parent_path(), autosave);
    EXPECT_EQ(name.filename().string().rfind("sxsv", 0), 0u) << name;
    EXPECT_TRUE(name.filename().string().ends_with(".save.vfb")) << name;
  }
  EXPECT_NE(registry.entries[2].autosaveName, registry.entries[3].autosaveName);
  EXPECT_EQ(Names(autosave).size(), 4u);  // no reservation left behind
  struct stat st {};
  ASSERT_EQ(::stat(registry.entries[0].autosaveName.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Closing one deletes only its own.
  const std::string second = registry.entries[1].autosaveName;
  registry.RemoveFont(0);
  EXPECT_FALSE(fs::exists(autosave / "Serif.save.vfb"));
  EXPECT_TRUE(fs::exists(second));
  // A new font of the same base name takes the free plain name again.
  registry.AddFont(TaggedFont("c"), (dir_ / "C" / "Serif.otf").c_str());
  EXPECT_EQ(registry.entries.back().autosaveName, (autosave / "Serif.save.vfb").string());

  // After a native save under a new name, the entry keeps that (absolute)
  // path and an autosave file after it; the old one is gone.
  const fs::path saved_from = fs::current_path();
  fs::current_path(dir_);
  registry.GetFont(0)->file_name = OWNED_STRING("Saved/Other.vfb");
  registry.OnFontSaved(0);
  fs::current_path(saved_from);
  EXPECT_EQ(registry.entries[0].fileName, (dir_ / "Saved" / "Other.vfb").string());
  EXPECT_EQ(registry.entries[0].autosaveName, (autosave / "Other.save.vfb").string());
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::exists(autosave / "Other.save.vfb"));

  // Saved under its own name again: the same name, reserved anew.
  registry.OnFontSaved(0);
  EXPECT_EQ(registry.entries[0].autosaveName, (autosave / "Other.save.vfb").string());
  EXPECT_TRUE(fs::exists(autosave / "Other.save.vfb"));
}

// A base name too long to take the ".save.vfb" ending still gets a file of
// its own.
TEST_F(FontRegistryTest, OverlongBaseNameGetsAUniqueAutosaveName) {
  FONTREGISTRY registry(kLimit);
  const std::string base(250, 'x');
  registry.AddFont(TaggedFont("a"), ("/fonts/" + base + ".vfb").c_str());
  const fs::path name = registry.entries[0].autosaveName;
  EXPECT_EQ(name.parent_path(), AutosaveDir());
  EXPECT_EQ(name.filename().string().rfind("sxsv", 0), 0u) << name;
  EXPECT_TRUE(fs::exists(name));
  EXPECT_EQ(Names(AutosaveDir()).size(), 1u);
}

TEST_F(FontRegistryTest, KeptPathsAreAbsolute) {
  const fs::path saved_from = fs::current_path();
  fs::current_path(dir_);
  FONTREGISTRY registry(kLimit);
  registry.AddFont(TaggedFont("a"), "./sub/../Serif.vfb");
  fs::current_path(saved_from);
  EXPECT_EQ(registry.entries[0].fileName, (dir_ / "Serif.vfb").string());
}

// When the autosave folder cannot be made, fonts get no autosave name and
// closing them deletes nothing.
TEST_F(FontRegistryTest, NoAutosaveFolderGivesNoName) {
  const fs::path blocker = dir_ / "blocker";
  std::ofstream(blocker) << "a file where the data folder should be";
  EnvScope data("SERIVOX_DATA_DIR", (blocker / "data").string());
  FONTREGISTRY registry(kLimit);
  registry.AddFont(TaggedFont("a"), "/fonts/Serif.vfb");
  registry.AddFont(TaggedFont("b"), nullptr);
  EXPECT_EQ(registry.entries[0].autosaveName, "");
  EXPECT_EQ(registry.entries[1].autosaveName, "");
  registry.RemoveFont(1);
  registry.OnFontSaved(0);
  EXPECT_EQ(registry.entries[0].autosaveName, "");
  EXPECT_TRUE(fs::exists(blocker));
}

// The registry's own files all go when it does.
TEST_F(FontRegistryTest, DestroyingTheRegistryDeletesItsFiles) {
  {
    FONTREGISTRY registry(kLimit);
    registry.AddFont(TaggedFont("a"), "/fonts/Serif.vfb");
    AddTagged(registry, 4);
    EXPECT_EQ(SwapFiles().size(), 2u);
    EXPECT_EQ(Names(AutosaveDir()).size(), 5u);
  }
  EXPECT_TRUE(SwapFiles().empty());
  EXPECT_TRUE(Names(AutosaveDir()).empty());
}

// The wait cursor shows around swap files only while interactive.
TEST_F(FontRegistryTest, WaitCursorOnlyWhileInteractive) {
  struct CountingFrame : fixtures::FakeFrame {
    int shown = 0;
    void WaitCursorBegin() override {
      ++shown;
      FakeFrame::WaitCursorBegin();
    }
  };
  {
    CountingFrame frame;
    frame.strict = true;
    FONTREGISTRY registry(kLimit);
    registry.interactive = 0;
    AddTagged(registry, 4);
    ASSERT_NE(registry.GetFont(0), nullptr);
    EXPECT_EQ(frame.shown, 0);
  }
  {
    CountingFrame frame;
    FONTREGISTRY registry(kLimit);
    AddTagged(registry, 4);
    ASSERT_NE(registry.GetFont(0), nullptr);
    EXPECT_EQ(frame.shown, 3);  // two swap-outs and a read-back
    EXPECT_EQ(frame.wait_depth, 0);
  }
}

}  // namespace
