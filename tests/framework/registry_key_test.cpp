// The key class over the settings store: paths below the program's root,
// typed values through AppProfile(), and one flush per operation.
#include "framework/kiv_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/textfiles.h"
#include "settings/settings_store.h"
#include "settings/settings_store_testing.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Read in binary so that comparisons see the exact bytes, line endings included. When the file
// does not exist yet the stream reads nothing and the result is an empty string.
std::string FileBytes() {
  std::ifstream in(AppProfile().Path(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh store on the settings file: what the next run would read.
SettingsStore Reopened() {
  return SettingsStore(AppProfile().Path());
}

// Each case works in a section of its own below "RegistryKeyTest" and
// removes it afterwards.
class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the case body from running, so no case works against a profile
    // that has no file.
    ASSERT_FALSE(AppProfile().Path().empty()) << "set SERIVOX_CONFIG_DIR";
    section_ = std::string("RegistryKeyTest\\") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    // Turned off first: a case that stopped at an ASSERT while writes were made to fail would
    // otherwise make the flush below fail too.
    settings_testing::FailFileWrites(false);
    // The common parent goes, not just section_, because the unmarked-file case also makes
    // "RegistryKeyTest\UnmarkedFile", which lies beside its own section.
    AppProfile().RemoveSectionTree("RegistryKeyTest");
    ASSERT_TRUE(AppProfile().Flush());
  }
  // The key path of this case's section, with its trailing backslash.
  std::string Path(std::string_view below = {}) const {
    // For a case named X, Path("Tree\\A") is the program's root followed by
    // "RegistryKeyTest\X\Tree\A\". The backslash that joins the two parts is added here, so the
    // argument must not begin with one.
    std::string section = section_;
    if (!below.empty()) section += "\\" + std::string(below);
    return MakeKIVRegistryPath(section);
  }

  // The section name as the store takes it, without the program's root and without a trailing
  // backslash. Direct AppProfile() checks use this form, calls on a key use Path().
  std::string section_;
};

// An object whose body is one integer and one string.
class Note : public ui::ArchiveObject {
 public:
  static const ui::RuntimeClass* Class() {
    // The static local registers the class once, on the first call; later calls return the same
    // pointer. The lambda is how a new Note is made when an object is read without one being
    // supplied.
    static const ui::RuntimeClass* cls =
        ui::RegisterRuntimeClass("RegistryKeyTestNote", nullptr, 1, [] { return new Note; });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
  // The body carries no field names, so reading has to take the number and the text in the order
  // in which they were written.
  void Serialize(ui::Archive& archive) override {
    if (archive.IsStoring()) {
      archive.WriteI32(number);
      archive.WriteString(text);
    } else {
      archive.ReadI32(&number);
      archive.ReadString(&text);
    }
  }
  int32_t number = 0;
  std::string text;
};

// A second registered class, unrelated to Note and with an empty body. It serves as the wrong
// expected class when a stored Note is read back.
class Other : public ui::ArchiveObject {
 public:
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls =
        ui::RegisterRuntimeClass("RegistryKeyTestOther", nullptr, 1, [] { return new Other; });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
  void Serialize(ui::Archive&) override {}
};

TEST(RegistryPaths, RootAndSectionPaths) {
  const std::string profile = ExecutableProfileName();
  // Fatal because the literals below spell out this program's name; under another executable name
  // they would all fail for that one reason.
  ASSERT_EQ(profile, "serivox_framework_tests");
  EXPECT_EQ(KIVRegistryRoot(), "SOFTWARE\\Serivox\\serivox_framework_tests\\");
  EXPECT_EQ(MakeKIVRegistryPath("Settings"),
            "SOFTWARE\\Serivox\\serivox_framework_tests\\Settings\\");
  // A full path is taken verbatim, with or without its trailing backslash.
  EXPECT_EQ(MakeKIVRegistryPath("Settings", "Somewhere\\Else"), "Somewhere\\Else");
  // The second argument replaces the built path altogether: "Settings" is not appended, and no
  // backslash is added or removed.
  EXPECT_EQ(MakeKIVRegistryPath("Settings", "Somewhere\\Else\\"), "Somewhere\\Else\\");

  // With an empty key name its level disappears from the path, instead of leaving two backslashes
  // in a row after "SOFTWARE".
  SetKIVRegistryKeyName("");
  EXPECT_EQ(MakeKIVRegistryPath("Settings"), "SOFTWARE\\serivox_framework_tests\\Settings\\");
  std::string section;
  // The mapping back to a section follows the changed root at once and ignores case.
  EXPECT_TRUE(KIVRegistrySection("software\\SERIVOX_FRAMEWORK_TESTS\\Options", &section));
  EXPECT_EQ(section, "Options");
  // The key name is shared by the whole process, so it is put back for the cases that build their
  // paths from it. The checks above are non-fatal, so this line is reached even when one of them
  // fails.
  SetKIVRegistryKeyName("Serivox");
  EXPECT_EQ(KIVRegistryKeyName(), "Serivox");
}

TEST(RegistryPaths, KeyPathsMapToSections) {
  // Ends in a backslash, so root + "\\Probe" holds two in a row, which makes an empty component.
  const std::string root = KIVRegistryRoot();
  const struct {
    std::string path;
    // Where this is nullptr the call must return false and also leave its output alone.
    const char* section;  // nullptr: no section
  } cases[] = {
      {root + "Settings\\KIVKeyboard-0", "Settings\\KIVKeyboard-0"},
      {root + "Settings\\KIVKeyboard-0\\", "Settings\\KIVKeyboard-0"},
      {"software\\serivox\\SERIVOX_FRAMEWORK_TESTS\\Options", "Options"},
      {root + "Recent File List\\", "Recent File List"},
      // One trailing backslash only; an empty component names no key.
      {root + "\\Recent File List\\", nullptr},
      {root + "Probe\\\\", nullptr},
      {root + "\\Probe", nullptr},
      {root, nullptr},
      {root.substr(0, root.size() - 1), nullptr},
      {"SOFTWARE\\Serivox", nullptr},
      {"SOFTWARE", nullptr},
      {"", nullptr},
      {"SOFTWARE\\Other\\serivox_framework_tests\\Options", nullptr},
      {"SOFTWARE\\Serivox\\serivox_framework_testsX\\Options", nullptr},
      {"Settings\\KIVKeyboard-0", nullptr},
      {root + "\\", nullptr},
      {root + "A\\\\B", nullptr},
  };
  for (const auto& c : cases) {
    // Filled beforehand so that a refused path that still wrote to the output would show.
    std::string section = "untouched";
    EXPECT_EQ(KIVRegistrySection(c.path, &section), c.section != nullptr) << c.path;
    EXPECT_EQ(section, c.section != nullptr ? c.section : "untouched") << c.path;
  }
}

TEST_F(RegistryKeyTest, PathsWithAndWithoutBackslashOrInAnotherCaseOpenOneKey) {
  {
    // The first argument selects the machine's hive, the second makes the key read-only. This key
    // is therefore a writable one in the user's hive.
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.CreateKey(Path()));  // with its trailing backslash
    EXPECT_EQ(key.CurrentSection(), section_);
    // Written as "Value" and read below as "value", so the names of values are matched without
    // regard to case as well.
    ASSERT_TRUE(key.Write("Value", 7));
  }
  // Three spellings of one key: as built, without the trailing backslash, and in capitals
  // throughout, root included.
  std::string path = Path();
  path.pop_back();
  std::string upper = Path();
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& p : {Path(), path, upper}) {
    CKIVRegistryKey key(false, true);
    ASSERT_TRUE(key.Open(p)) << p;
    // The opened path is reported as the caller spelled it, while CurrentSection() gives the
    // store's name for the same key.
    EXPECT_EQ(key.OpenedPath(), p);
    int32_t value = 0;
    EXPECT_TRUE(key.Read("value", &value)) << p;
    EXPECT_EQ(value, 7);
  }
  // Relative paths below the current key, also from the root down.
  CKIVRegistryKey key(false, false);
  // This path lies above the program's root and maps to no section, yet it must open so that the
  // next two steps can descend from it: first to the program's own level, then to a section below
  // that.
  ASSERT_TRUE(key.Open("SOFTWARE\\Serivox\\"));
  ASSERT_TRUE(key.Open(ExecutableProfileName()));
  ASSERT_TRUE(key.CreateKey(section_ + "\\Child\\"));
  EXPECT_EQ(key.CurrentSection(), section_ + "\\Child");
  EXPECT_TRUE(AppProfile().HasSection(section_ + "\\Child"));
}

TEST_F(RegistryKeyTest, FailedOpenOrCreateKeepsTheCurrentKey) {
  const std::string before = AppProfile().ToText();
  CKIVRegistryKey key(false, false);
  ASSERT_TRUE(key.CreateKey(Path()));
  // Taken after the create, because making a key changes the store even before it holds a value.
  // The attempts that follow are compared with this text.
  const std::string created = AppProfile().ToText();
  EXPECT_NE(created, before);
  const struct {
    const char* meaning;
    std::string path;
  } cases[] = {
      {"missing key", Path("Missing")},
      {"outside the root", "SOFTWARE\\Other\\Thing"},
      {"the machine's hive path", "SYSTEM\\CurrentControlSet"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(key.Open(c.path)) << c.meaning;
    // The failed open must not move the key: a later write would otherwise land somewhere the
    // caller did not choose.
    EXPECT_EQ(key.CurrentSection(), section_) << c.meaning;
  }
  // Paths outside the root cannot be made either; nothing is written.
  CKIVRegistryKey top(false, false);
  EXPECT_FALSE(top.CreateKey("SOFTWARE\\Other\\Thing"));
  // The root itself names no section, so there is nothing to create for it.
  EXPECT_FALSE(top.CreateKey(KIVRegistryRoot()));
  EXPECT_FALSE(top.Write("Value", 1)) << "nothing is written at the hive's root";
  // Compares the store in memory, which would show a stray section even if no flush had taken
  // place yet.
  EXPECT_EQ(AppProfile().ToText(), created);
}

// A file saved before values had types: its values read through the key
// with the types the store's rule gives them.
TEST_F(RegistryKeyTest, UnmarkedFileIsReadWithTheDocumentedTypes) {
  // The lines are appended to what the file already holds, so settings saved earlier stay in
  // place.
  std::string file = FileBytes();
  // The literal yields two backslashes in the section header: in the file a backslash within a
  // name is written doubled, and the name reads back as "RegistryKeyTest\UnmarkedFile".
  file += "\n[" + std::string("RegistryKeyTest\\\\UnmarkedFile") +
          "]\nNumber=-5\nFive=\"5\"\nHex=0x10\nMinusZero=-0\nWindow=0 0 640 480\n";
  {
    // On a first run nothing has made the settings folder yet.
    std::filesystem::create_directories(AppProfile().Path().parent_path());
    std::ofstream out(AppProfile().Path(), std::ios::binary | std::ios::trunc);
    out << file;
    ASSERT_TRUE(out.good());
  }
  // The profile takes in what the file holds when it next flushes.
  ASSERT_TRUE(AppProfile().WriteInt(section_, "Touch", 1));
  ASSERT_TRUE(AppProfile().Flush());

  CKIVRegistryKey key(false, true);
  ASSERT_TRUE(key.Open(MakeKIVRegistryPath("RegistryKeyTest\\UnmarkedFile")));
  int32_t number = 0;
  // Plain decimal digits with a sign are taken as an integer.
  EXPECT_TRUE(key.Read("Number", &number));
  EXPECT_EQ(number, -5);
  const struct {
    const char* name;
    const char* text;
  } strings[] = {{"Five", "5"}, {"Hex", "0x10"}, {"MinusZero", "-0"}, {"Window", "0 0 640 480"}};
  // These look partly numeric but count as strings: the integer read refuses them and leaves 42 in
  // place, then the string read returns the text, without its quotes in the case of "5".
  for (const auto& c : strings) {
    int32_t unchanged = 42;
    EXPECT_FALSE(key.Read(c.name, &unchanged)) << c.name;
    EXPECT_EQ(unchanged, 42);
    std::string text;
    EXPECT_TRUE(key.Read(c.name, &text)) << c.name;
    EXPECT_EQ(text, c.text);
  }
  // The lenient reads the preferences use answer as before.
  EXPECT_EQ(AppProfile().GetInt("RegistryKeyTest\\UnmarkedFile", "Hex", 0), 16);
}

// Every type written through the key comes back from the file with its type.
TEST_F(RegistryKeyTest, EachTypeSurvivesAReopen) {
  // Holds zero bytes, a line break and values outside printable text, all of which would be
  // damaged if the block went into a text file unencoded.
  const Bytes block = {0x00, 0xFF, '\r', '\n', 0x00, 0x7F};
  // A negative coordinate and both ends of the 32-bit range, so a lost sign or a narrowed value
  // would show.
  const gfx::Rect rect{-10, 20, std::numeric_limits<int32_t>::max(),
                       std::numeric_limits<int32_t>::min()};
  Note note;
  note.number = -3;
  // The characters that structure a settings file, inside a string inside an object: none of them
  // may be taken for syntax.
  note.text = "a=b;[c]\n";
  Note first;
  first.number = 1;
  Note second;
  second.number = 2;
  // Pointers to objects on the stack: writing a list uses them for the call and must not take
  // ownership.
  ui::ArchiveObject* const list[] = {&first, &second};
  {
    // Declared before the key and therefore destroyed after it. All the writes below reach the
    // file together at Commit(), while the key is still open.
    KIVWriteBatch batch;
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.CreateKey(Path()));
    EXPECT_TRUE(key.Write("Min", std::numeric_limits<int32_t>::min()));
    // A string of digits must stay a string; the read of "Five" further down would fail if it came
    // back as an integer.
    EXPECT_TRUE(key.Write("Five", "5"));
    EXPECT_TRUE(key.Write("Empty", ""));
    EXPECT_TRUE(key.Write("Text", " line\r\nend "));
    EXPECT_TRUE(key.Write("Block", std::span<const uint8_t>(block)));
    EXPECT_TRUE(key.Write("Rect", rect));
    EXPECT_TRUE(key.Write("Note", note));
    EXPECT_TRUE(key.WriteWithClass("WithClass", &note));
    EXPECT_TRUE(key.Write("List", std::span<ui::ArchiveObject* const>(list)));
    // There is no object to store, so the write fails. The check on the reopened store confirms
    // that no empty value was left behind.
    EXPECT_FALSE(key.WriteWithClass("Null", nullptr));
    ASSERT_TRUE(batch.Commit());
  }
  // Loaded from the file, so the checks below cannot be satisfied by what AppProfile() still holds
  // in memory.
  const SettingsStore reopened = Reopened();
  int32_t number = 0;
  EXPECT_TRUE(reopened.ReadInt(section_, "Min", &number));
  EXPECT_EQ(number, std::numeric_limits<int32_t>::min());
  std::string text;
  EXPECT_TRUE(reopened.ReadString(section_, "Five", &text));
  EXPECT_EQ(text, "5");
  EXPECT_TRUE(reopened.ReadString(section_, "Empty", &text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(reopened.ReadString(section_, "Text", &text));
  EXPECT_EQ(text, " line\r\nend ");
  Bytes bytes;
  EXPECT_TRUE(reopened.ReadBytes(section_, "Block", &bytes));
  EXPECT_EQ(bytes, block);
  EXPECT_TRUE(reopened.ReadBytes(section_, "Rect", &bytes));
  // Left, top, right and bottom as 32-bit integers, lowest byte first: -10 is 0xFFFFFFF6 and
  // becomes F6 FF FF FF, the maximum ends in 7F, the minimum in 80. Changing this layout would
  // make rectangles already saved unreadable.
  EXPECT_EQ(bytes,
            (Bytes{0xF6, 0xFF, 0xFF, 0xFF, 20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0x80}));
  // Objects are stored as plain byte blocks, whichever of the three calls wrote them.
  for (const char* name : {"Note", "WithClass", "List"})
    EXPECT_EQ(reopened.TypeOf(section_, name), SettingType::kBytes) << name;
  EXPECT_FALSE(reopened.Has(section_, "Null"));

  // Read back through the key.
  CKIVRegistryKey key(false, true);
  ASSERT_TRUE(key.Open(Path()));
  gfx::Rect back;
  ASSERT_TRUE(key.Read("Rect", &back));
  EXPECT_EQ(back.left, rect.left);
  EXPECT_EQ(back.top, rect.top);
  EXPECT_EQ(back.right, rect.right);
  EXPECT_EQ(back.bottom, rect.bottom);
  Note read;
  // This form fills an object the caller already has. ReadWithClass below creates one instead and
  // hands over its ownership.
  ASSERT_TRUE(key.Read("Note", read));
  EXPECT_EQ(read.number, -3);
  EXPECT_EQ(read.text, note.text);
  std::unique_ptr<ui::ArchiveObject> object = key.ReadWithClass("WithClass", Note::Class());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(static_cast<Note*>(object.get())->text, note.text);
  // The stored class is compared with the expected one, so a caller may cast the result to the
  // class it asked for.
  EXPECT_EQ(key.ReadWithClass("WithClass", Other::Class()), nullptr) << "not of the expected class";
  std::vector<std::unique_ptr<ui::ArchiveObject>> objects;
  ASSERT_TRUE(key.Read("List", Note::Class(), &objects));
  ASSERT_EQ(objects.size(), 2u);
  // The second element still carries 2, so the list keeps its order.
  EXPECT_EQ(static_cast<Note*>(objects[1].get())->number, 2);
}

TEST_F(RegistryKeyTest, ReadsFailOnOtherTypesAndLeaveOutputsAsDocumented) {
  {
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.CreateKey(Path()));
    ASSERT_TRUE(key.Write("Five", "5"));
    ASSERT_TRUE(key.Write("Word", "abc"));
    ASSERT_TRUE(key.Write("Empty", ""));
    ASSERT_TRUE(key.Write("Number", 12));
    // The temporary block lives until the end of the full expression, which is long enough for the
    // span the call receives.
    ASSERT_TRUE(key.Write("Short", std::span<const uint8_t>(Bytes{1, 2, 3})));
  }
  CKIVRegistryKey key(false, true);
  ASSERT_TRUE(key.Open(Path()));

  // An integer read takes only integers; otherwise the variable stays.
  for (const char* name : {"Five", "Word", "Empty", "Short", "Missing"}) {
    // A value unlike any stored one, so that a partial or zeroing write would be noticed. Even "5"
    // is not converted.
    int32_t value = 99;
    EXPECT_FALSE(key.Read(name, &value)) << name;
    EXPECT_EQ(value, 99) << name;
  }
  // A string read: the stored empty string is a success, a missing value or
  // one of another type gives "" and false.
  const struct {
    const char* name;
    bool ok;
    const char* text;
  } strings[] = {
      {"Empty", true, ""},   {"Five", true, "5"},  {"Missing", false, ""},
      {"Number", false, ""}, {"Short", false, ""},
  };
  for (const auto& c : strings) {
    // Starts out non-empty to tell "set to an empty string" apart from "left as it was".
    std::string value = "stale";
    EXPECT_EQ(key.Read(c.name, &value), c.ok) << c.name;
    EXPECT_EQ(value, c.text) << c.name;
  }
  // A rectangle needs its 16 bytes.
  gfx::Rect rect{1, 2, 3, 4};
  EXPECT_FALSE(key.Read("Short", &rect));
  EXPECT_EQ(rect.right, 3);
  // A list is emptied first, also when the value is missing or broken.
  for (const char* name : {"Missing", "Short", "Word"}) {
    std::vector<std::unique_ptr<ui::ArchiveObject>> list;
    // One element to begin with, otherwise an untouched list would pass for an emptied one.
    list.push_back(std::make_unique<Note>());
    EXPECT_FALSE(key.Read(name, Note::Class(), &list)) << name;
    EXPECT_TRUE(list.empty()) << name;
  }
  // A byte block behaves like a string here: on a value of another type it is emptied and the read
  // returns false.
  Bytes bytes = {7};
  EXPECT_FALSE(key.Read("Five", &bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST_F(RegistryKeyTest, ReadOnlyAndMachineKeysWriteNothing) {
  {
    CKIVRegistryKey key(false, false);
    // Creating "Inner" is enough for its parent to open below, although nothing was written to the
    // parent itself.
    ASSERT_TRUE(key.CreateKey(Path("Inner")));
    ASSERT_TRUE(key.Write("Value", 1));
  }
  // Two snapshots: the text shows changes in memory, the bytes show anything that was flushed.
  const std::string text = AppProfile().ToText();
  const std::string file = FileBytes();
  const Bytes block = {1, 2};
  Note note;
  ui::ArchiveObject* const list[] = {&note};

  CKIVRegistryKey readOnly(false, true);
  ASSERT_TRUE(readOnly.Open(Path()));
  CKIVRegistryKey machine(true, false);
  EXPECT_FALSE(machine.Open(Path())) << "nothing of ours lives in the machine's hive";
  for (CKIVRegistryKey* key : {&readOnly, &machine}) {
    EXPECT_FALSE(key->CreateKey(Path("New")));
    // A relative name is tried besides the full path, so that neither way of naming a key gets
    // round the refusal.
    EXPECT_FALSE(key->CreateKey("New"));
    EXPECT_FALSE(key->Write("Value", 2));
    EXPECT_FALSE(key->Write("Value", "x"));
    EXPECT_FALSE(key->Write("Value", std::span<const uint8_t>(block)));
    EXPECT_FALSE(key->Write("Value", gfx::Rect{}));
    EXPECT_FALSE(key->Write("Value", note));
    EXPECT_FALSE(key->WriteWithClass("Value", &note));
    EXPECT_FALSE(key->Write("Value", std::span<ui::ArchiveObject* const>(list)));
    EXPECT_FALSE(key->DeleteKey(Path(), false));
    EXPECT_FALSE(key->DeleteKey(Path(), true));
  }
  CKIVRegistryKey writable(false, false);
  // The second argument of DeleteKey picks the machine's hive, so the call fails even on a key
  // that may write and for a path that exists in the user's hive.
  EXPECT_FALSE(writable.DeleteKey(Path(), true)) << "the machine's hive is not ours";
  EXPECT_EQ(AppProfile().ToText(), text);
  // The keys are closed before the file is compared, so a flush on closing would be seen too.
  readOnly.Close();
  machine.Close();
  writable.Close();
  EXPECT_EQ(FileBytes(), file);
}

TEST_F(RegistryKeyTest, DeleteKeyRemovesTheWholeTree) {
  {
    CKIVRegistryKey key(false, false);
    // The levels in between are made along with the last one; Tree and A need no calls of their
    // own.
    ASSERT_TRUE(key.CreateKey(Path("Tree\\A\\B")));
    ASSERT_TRUE(key.Write("Deep", 1));
    ASSERT_TRUE(key.CreateKey("C"));  // below the current key
    EXPECT_EQ(key.CurrentSection(), section_ + "\\Tree\\A\\B\\C");
    key.Close();  // back to the hive's root
    ASSERT_TRUE(key.CreateKey(Path("Tree\\Empty")));
    key.Close();
    // Its name begins with "Tree" but it is not below that key. A removal that compared bare
    // prefixes would take it as well.
    ASSERT_TRUE(key.CreateKey(Path("TreeSibling")));
    ASSERT_TRUE(key.Write("Kept", 1));
  }
  ASSERT_TRUE(Reopened().HasSection(section_ + "\\Tree\\Empty")) << "a created key persists";
  {
    CKIVRegistryKey key(false, false);
    // The key stands inside the tree that is about to be deleted, which shows that DeleteKey does
    // not look the path up below the current key.
    ASSERT_TRUE(key.Open(Path("Tree\\A")));
    EXPECT_TRUE(key.DeleteKey(Path("TREE"), false));  // from the root, not the current key
    EXPECT_FALSE(key.DeleteKey(Path("Tree"), false)) << "already gone";
    EXPECT_FALSE(key.DeleteKey(Path("Missing"), false));
    // The root maps to no section, so the program's whole tree cannot be deleted through a key.
    EXPECT_FALSE(key.DeleteKey(KIVRegistryRoot(), false));
  }
  const SettingsStore reopened = Reopened();
  EXPECT_FALSE(reopened.HasSection(section_ + "\\Tree"));
  // The sibling is the one child left, so the sections nested below Tree went with it, including
  // the empty one.
  EXPECT_EQ(reopened.SubSectionNames(section_), std::vector<std::string>{"TreeSibling"});
  CKIVRegistryKey key(false, true);
  EXPECT_FALSE(key.Open(Path("Tree\\A\\B")));
}

// The tree removal holds through the merge with another copy's save.
TEST_F(RegistryKeyTest, DeletedTreeStaysDeletedAfterAnotherCopySaved) {
  {
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.CreateKey(Path("Tree")));
    ASSERT_TRUE(key.Write("Old", 1));
  }
  // Loaded after the first key was destroyed and flushed, so this copy knows the tree with its
  // "Old" value.
  SettingsStore other(AppProfile().Path());
  {
    // Holds the deletion back in memory, so that the other copy's save falls between the deletion
    // and the flush.
    KIVWriteBatch batch;
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.DeleteKey(Path("Tree"), false));
    other.WriteInt(section_ + "\\Tree", "Added", 2);
    // Both the deleted section and one below it get new values, and neither may bring the tree
    // back when the two states are merged.
    other.WriteInt(section_ + "\\Tree\\Sub", "Added", 2);
    other.WriteInt(section_ + "\\Elsewhere", "Added", 2);
    ASSERT_TRUE(other.Flush());
    ASSERT_TRUE(batch.Commit());
  }
  const SettingsStore reopened = Reopened();
  EXPECT_FALSE(reopened.HasSection(section_ + "\\Tree"));
  // The merge drops the deleted tree alone; what the other copy saved outside it is kept.
  EXPECT_EQ(reopened.GetInt(section_ + "\\Elsewhere", "Added", 0), 2);
}

// One operation, one flush: nothing reaches the file until the outermost
// batch commits, whatever the keys inside do.
TEST_F(RegistryKeyTest, ABatchFlushesOnce) {
  const std::string before = FileBytes();
  {
    KIVWriteBatch outer;
    {
      CKIVRegistryKey key(false, false);
      ASSERT_TRUE(key.CreateKey(Path("One")));
      ASSERT_TRUE(key.Write("A", 1));
    }
    {
      // A batch opened within another one. Its Commit() reports success without touching the file,
      // as the comparison after this block shows.
      KIVWriteBatch inner;
      CKIVRegistryKey key(false, false);
      ASSERT_TRUE(key.CreateKey(Path("Two")));
      ASSERT_TRUE(key.Write("B", 2));
      key.Close();
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_EQ(FileBytes(), before) << "neither the keys nor the inner batch flushed";
    ASSERT_TRUE(outer.Commit());
    const std::string after = FileBytes();
    EXPECT_NE(after, before);
    EXPECT_EQ(Reopened().GetInt(section_ + "\\Two", "B", 0), 2);
  }
  // An outermost batch left uncommitted flushes as it ends.
  {
    // The key is declared after the batch and so is destroyed first; its write is already in the
    // store when the batch flushes on destruction.
    KIVWriteBatch batch;
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.CreateKey(Path("Three")));
    ASSERT_TRUE(key.Write("C", 3));
  }
  EXPECT_EQ(Reopened().GetInt(section_ + "\\Three", "C", 0), 3);
  // A key written outside any batch flushes when it is destroyed.
  {
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.CreateKey(Path("Four")));
    ASSERT_TRUE(key.Write("D", 4));
    // Without a batch the write is in memory until the key ends, so a fresh store does not see it
    // yet.
    EXPECT_FALSE(Reopened().Has(section_ + "\\Four", "D"));
  }
  EXPECT_EQ(Reopened().GetInt(section_ + "\\Four", "D", 0), 4);
}

TEST_F(RegistryKeyTest, AFailedFlushFailsTheCommitAndKeepsTheFile) {
  {
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.CreateKey(Path()));
    ASSERT_TRUE(key.Write("A", 1));
  }
  // The file with "A" at 1, which the failed commit has to leave byte for byte as it is.
  const std::string before = FileBytes();
  {
    KIVWriteBatch batch;
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.Open(Path()));
    ASSERT_TRUE(key.Write("A", 2));
    key.Close();
    // Switched on after the key is closed and off again straight after the commit, so that this
    // one flush is the one to fail.
    settings_testing::FailFileWrites(true);
    EXPECT_FALSE(batch.Commit());
    settings_testing::FailFileWrites(false);
    // Writing works again by now, yet the batch does not retry. Nor does its destructor, or the
    // comparison after this block would find a changed file.
    EXPECT_FALSE(batch.Commit()) << "asked again, the batch keeps its answer";
  }
  EXPECT_EQ(FileBytes(), before);
  // Memory keeps the new value 2 while the file still has 1, so a later flush can save it.
  EXPECT_EQ(AppProfile().GetInt(section_, "A", 0), 2) << "the change stays pending";
}

// Another copy created the key after this one loaded the file: deleting it
// here answers that this copy had no such key, yet removes it from the file.
TEST_F(RegistryKeyTest, DeletingAKeyOnlyAnotherCopySavedHolds) {
  // Stands for a second running copy: it saves the tree to the file while AppProfile() has not
  // read the file again.
  SettingsStore other(AppProfile().Path());
  other.WriteInt(section_ + "\\Tree", "X", 1);
  other.WriteInt(section_ + "\\Tree\\Sub", "Y", 1);
  other.WriteInt(section_ + "\\Kept", "Z", 1);
  ASSERT_TRUE(other.Flush());
  ASSERT_FALSE(AppProfile().HasSection(section_ + "\\Tree"));
  {
    CKIVRegistryKey key(false, false);
    // The answer reflects this copy's memory, where there was nothing to remove. The deletion is
    // recorded all the same and is applied to the file when the key flushes on destruction.
    EXPECT_FALSE(key.DeleteKey(Path("Tree"), false));
  }
  const SettingsStore reopened = Reopened();
  EXPECT_FALSE(reopened.HasSection(section_ + "\\Tree"));
  EXPECT_EQ(reopened.GetInt(section_ + "\\Kept", "Z", 0), 1);
}

// Deleting the tree that holds the key's own current key closes the object:
// it no longer writes into a key that is gone until it opens one again.
TEST_F(RegistryKeyTest, DeletingItsOwnKeyClosesTheObject) {
  // The first two rows delete the current key's parent and the key itself, the latter in another
  // case. The last two delete a tree the key is not in, one of them with a name that shares its
  // first letters.
  const struct {
    const char* current;
    const char* deleted;
    bool staysOpen;
  } cases[] = {
      {"Tree\\A", "Tree", false},
      {"Tree", "TREE", false},
      {"TreeSibling", "Tree", true},
      {"Other", "Tree", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " after deleting " + c.deleted);
    CKIVRegistryKey key(false, false);
    // Each row needs a tree to delete, also those whose current key lies elsewhere.
    ASSERT_TRUE(key.CreateKey(Path("Tree\\A")));
    key.Close();
    ASSERT_TRUE(key.CreateKey(Path(c.current)));
    ASSERT_TRUE(key.Write("Before", 1));
    EXPECT_TRUE(key.DeleteKey(Path(c.deleted), false));
    // In the closing rows the write must fail; succeeding would recreate the section that was just
    // deleted.
    EXPECT_EQ(key.Write("After", 2), c.staysOpen);
    int32_t value = 0;
    EXPECT_EQ(key.Read("Before", &value), c.staysOpen);
    EXPECT_EQ(key.CurrentSection().empty(), !c.staysOpen);
    EXPECT_FALSE(AppProfile().HasSection(section_ + "\\Tree"));
    // Looks in the store itself, so a write that returned false but left a value behind would be
    // found.
    EXPECT_EQ(AppProfile().Has(section_ + "\\" + c.current, "After"), c.staysOpen);
    // Opened again, it writes again.
    ASSERT_TRUE(key.CreateKey(Path(c.current)));
    EXPECT_TRUE(key.Write("Again", 3));
    key.Close();
    // Clears what the row left, so the next one starts from an empty section.
    AppProfile().RemoveSectionTree(section_);
  }
}

TEST_F(RegistryKeyTest, MoreThanOneTrailingBackslashNamesNoKey) {
  CKIVRegistryKey key(false, false);
  // Path() already ends in one backslash; a second makes an empty last component, and that names
  // no key.
  EXPECT_FALSE(key.CreateKey(Path() + "\\"));
  EXPECT_FALSE(key.Open(Path() + "\\"));
  ASSERT_TRUE(key.CreateKey(Path()));
  // The same rule applies to relative names, at the end as well as at the start.
  EXPECT_FALSE(key.CreateKey("Child\\\\"));
  EXPECT_FALSE(key.CreateKey("\\Child"));
  EXPECT_EQ(key.CurrentSection(), section_);
  EXPECT_FALSE(key.DeleteKey(Path() + "\\", false));
  // The refused delete must not fall back to the path with the extra backslash stripped, which
  // would have removed this section.
  EXPECT_TRUE(AppProfile().HasSection(section_));
}

}  // namespace
