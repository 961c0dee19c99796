// The archive's byte forms and the checks its reader makes on outside bytes.
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Clamps n to the size, so output shorter than expected gives a short vector and a failed
// comparison instead of a read past the end.
Bytes Prefix(const Bytes& bytes, size_t n) {
  return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(n, bytes.size())));
}

// 0xFFFF marks the long form, so 0xFFFE is the largest count that fits in two bytes. The count
// 0xFFFF itself needs the marker followed by four bytes, low byte first.
TEST(ArchiveForms, CountsAreTwoBytesOrAnEscapeAndFour) {
  const struct {
    uint32_t count;
    Bytes bytes;
  } cases[] = {
      {0, {0x00, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
  };
  for (const auto& c : cases) {
    ui::Archive out;
    out.WriteCount(c.count);
    EXPECT_EQ(out.Bytes(), c.bytes) << c.count;
    ui::Archive in(out.Bytes());
    // 7 matches none of the cases, so a read that returns true without storing a count is caught.
    uint32_t count = 7;
    ASSERT_TRUE(in.ReadCount(&count, 0)) << c.count;
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(in.BytesLeft(), 0u);
  }
}

// The cases sit on both sides of each switch of form. Length 254 fits in one byte, while 255
// becomes 0xFF and then 0x00FF in two bytes. Strings leave the two-byte form one value earlier
// than counts do: 0xFFFD is the last length there, and 0xFFFE already takes 0xFF, 0xFFFF and four
// bytes.
TEST(ArchiveForms, StringLengthsTakeOneThreeOrSevenBytes) {
  const struct {
    size_t length;
    Bytes prefix;
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    const std::string text(c.length, 'q');
    ui::Archive out;
    out.WriteString(text);
    ASSERT_EQ(out.Bytes().size(), c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(Prefix(out.Bytes(), c.prefix.size()), c.prefix) << c.length;
    ui::Archive in(out.Bytes());
    std::string back;
    ASSERT_TRUE(in.ReadString(&back)) << c.length;
    EXPECT_EQ(back, text);
  }
}

TEST(ArchiveForms, StringsKeepEveryByte) {
  // The explicit length is needed because building from the literal alone would stop at the zero
  // byte after 'a'.
  const std::string text("a\0\xFF\r\n=;[ \xC3\xA9", 10);
  ui::Archive out;
  out.WriteString(text);
  ui::Archive in(out.Bytes());
  std::string back;
  ASSERT_TRUE(in.ReadString(&back));
  EXPECT_EQ(back, text);
}

TEST(ArchiveForms, IntegersAreLittleEndian) {
  ui::Archive out;
  out.WriteU8(0x01);
  out.WriteU16(0x0302);
  out.WriteI32(-2);
  // -2 is 0xFFFFFFFE, hence FE first. The three values take 1 + 2 + 4 bytes with no padding
  // between them.
  EXPECT_EQ(out.Bytes(), (Bytes{0x01, 0x02, 0x03, 0xFE, 0xFF, 0xFF, 0xFF}));
}

// A small hierarchy: a base, a class derived from it, an unrelated class, and
// a class holding one nested object.
class Shape : public ui::ArchiveObject {
 public:
  // The static local registers the class on the first call and returns the same pointer
  // afterwards, which lets the tests compare classes by pointer.
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls =
        ui::RegisterRuntimeClass("ArchiveTestShape", nullptr, 2, [] { return new Shape; });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
  // Both branches must keep the same order, size and then name, since the bytes carry no field
  // tags. The read results can be ignored here because a failed read leaves the archive failed,
  // and the list read reports it.
  void Serialize(ui::Archive& archive) override {
    if (archive.IsStoring()) {
      archive.WriteI32(size);
      archive.WriteString(name);
    } else {
      archive.ReadI32(&size);
      archive.ReadString(&name);
    }
  }
  int32_t size = 0;
  std::string name;
};

// Inherits Serialize, so its body has the same layout as a Shape's. Registering it calls
// Shape::Class() first, so the base is registered before it.
class Circle : public Shape {
 public:
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls =
        ui::RegisterRuntimeClass("ArchiveTestCircle", Shape::Class(), 1, [] { return new Circle; });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};

class Unrelated : public ui::ArchiveObject {
 public:
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls =
        ui::RegisterRuntimeClass("ArchiveTestUnrelated", nullptr, 1, [] { return new Unrelated; });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
  void Serialize(ui::Archive&) override {}
};

// Holds an optional nested box: deep chains test the nesting limit.
class Box : public ui::ArchiveObject {
 public:
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls =
        ui::RegisterRuntimeClass("ArchiveTestBox", nullptr, 1, [] { return new Box; });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
  // A flag byte comes before the nested object, so a chain of boxes ends at the first 0. Each
  // nested box goes through the archive again, which is how the depth grows.
  void Serialize(ui::Archive& archive) override {
    if (archive.IsStoring()) {
      archive.WriteU8(inner ? 1 : 0);
      if (inner) archive.WriteObject(inner.get());
      return;
    }
    uint8_t hasInner = 0;
    if (!archive.ReadU8(&hasInner) || hasInner == 0) return;
    inner = archive.ReadObject(Class());
  }
  std::unique_ptr<ui::ArchiveObject> inner;
};

Bytes ShapeList() {
  Shape square;
  square.size = 4;
  square.name = "square";
  Circle circle;
  circle.size = 9;
  circle.name = "circle";
  ui::ArchiveObject* list[] = {&square, &circle};
  ui::Archive out;
  out.WriteObjectList(list);
  return out.Bytes();
}

TEST(ArchiveObjects, ListComesBackWithEachClass) {
  const Bytes bytes = ShapeList();
  // The first record: count 2, the class name, schema 2, then the body.
  const std::string name = "ArchiveTestShape";
  Bytes head = {0x02, 0x00, uint8_t(name.size())};
  head.insert(head.end(), name.begin(), name.end());
  // Schema 2 in two bytes, then size 4 in four bytes. The head stops before the shape's name.
  head.insert(head.end(), {0x02, 0x00, 0x04, 0x00, 0x00, 0x00});
  EXPECT_EQ(Prefix(bytes, head.size()), head);

  ui::Archive in(bytes);
  std::vector<std::unique_ptr<ui::ArchiveObject>> list;
  // Asking for Shape accepts the Circle record too, because Circle derives from it.
  ASSERT_TRUE(in.ReadObjectList(Shape::Class(), &list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->GetRuntimeClass(), Shape::Class());
  EXPECT_EQ(list[1]->GetRuntimeClass(), Circle::Class());
  EXPECT_EQ(static_cast<Shape*>(list[1].get())->name, "circle");
  EXPECT_EQ(static_cast<Shape*>(list[1].get())->size, 9);
}

// Replaces the first occurrence of `from` in the bytes by `to` (same length).
Bytes Replaced(Bytes bytes, const std::string& from, const std::string& to) {
  // `from` must occur in the bytes: otherwise the search returns the end and the copy would write
  // past it.
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  std::copy(to.begin(), to.end(), at);
  return bytes;
}

TEST(ArchiveObjects, BadRecordsFailTheReadAndLeaveTheListEmpty) {
  const Bytes good = ShapeList();
  Bytes schemaTooNew = good;
  // Two count bytes, one length byte and 16 name characters put the low byte of the schema at
  // index 19.
  schemaTooNew[3 + std::string("ArchiveTestShape").size()] = 3;  // the class has schema 2
  Bytes overlongCount = good;
  // 0xFFFE is the largest count without the escape, so the records after it keep their place.
  overlongCount[0] = 0xFE;
  overlongCount[1] = 0xFF;
  // The truncated case loses only the last letter of "circle". Its first record is still whole,
  // yet the list must come back empty. With Circle expected, the first record fails because a base
  // class does not stand in for a derived one.
  const struct {
    const char* what;
    Bytes bytes;
    const ui::RuntimeClass* expected;
  } cases[] = {
      {"unknown class", Replaced(good, "ArchiveTestShape", "ArchiveTestShapX"), Shape::Class()},
      {"class not derived from the expected", good, Circle::Class()},
      {"unrelated class", Replaced(good, "ArchiveTestCircle", "ArchiveTestUnrela"),
       Shape::Class()},
      {"schema above the class's", schemaTooNew, Shape::Class()},
      {"truncated record", Prefix(good, good.size() - 1), Shape::Class()},
      {"count past the bytes left", overlongCount, Shape::Class()},
      {"empty value", {}, Shape::Class()},
  };
  for (const auto& c : cases) {
    ui::Archive in(c.bytes);
    std::vector<std::unique_ptr<ui::ArchiveObject>> list;
    // The list starts with an element, so finding it empty shows that the failed read cleared it.
    list.push_back(std::make_unique<Shape>());
    EXPECT_FALSE(in.ReadObjectList(c.expected, &list)) << c.what;
    EXPECT_TRUE(list.empty()) << c.what;
    EXPECT_TRUE(in.Failed()) << c.what;
  }
}

TEST(ArchiveObjects, NestingPastTheLimitFails) {
  // Tries the deepest chain that must still read and the first that must not.
  for (const int depth : {ui::kMaxArchiveDepth, ui::kMaxArchiveDepth + 1}) {
    auto outer = std::make_unique<Box>();
    Box* box = outer.get();
    // Starts at 1 because the outer box counts as a level: a depth of 3 adds two inner boxes.
    for (int i = 1; i < depth; ++i) {
      box->inner = std::make_unique<Box>();
      box = static_cast<Box*>(box->inner.get());
    }
    ui::Archive out;
    out.WriteObject(outer.get());
    ui::Archive in(out.Bytes());
    const bool read = in.ReadObject(Box::Class()) != nullptr;
    EXPECT_EQ(read, depth <= ui::kMaxArchiveDepth) << depth;
  }
}

TEST(ArchiveObjects, ReadsFailAfterTheFirstFailure) {
  const Bytes bytes = {0x05, 0x01, 0x02};
  ui::Archive in(bytes);
  std::string text;
  EXPECT_FALSE(in.ReadString(&text));  // length 5, only 2 bytes follow
  uint8_t byte = 0;
  // One byte would be a valid read on a fresh archive over these bytes, so it is the earlier
  // failure that must make this one fail.
  EXPECT_FALSE(in.ReadU8(&byte));
  EXPECT_TRUE(in.Failed());
}

}  // namespace
