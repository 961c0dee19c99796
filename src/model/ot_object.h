// The root objects of the OpenType layout model, and the exception its binary
// readers throw.
#pragma once

#include <cstdint>

#include "model/strings.h"

// Every layout object owns an optional text. Most leave it null; a feature
// description keeps its feature code there.
class OT_OBJECT {
 public:
  OWNED_STRING text;

  OT_OBJECT() = default;
  // Stores a copy of text; null leaves the object without one.
  explicit OT_OBJECT(const char* text);
  OT_OBJECT(const OT_OBJECT&) = default;
  OT_OBJECT& operator=(const OT_OBJECT&) = default;
  virtual ~OT_OBJECT();

  // Drops the current text, then keeps a copy of text (none when null). The
  // object's own text must not be passed: it is gone before the copy.
  void SetString(const char* text);
};

// A layout object named by a four-byte OpenType tag. A tag of fewer than four
// letters is padded with zero bytes; a full one has no terminator, so tags are
// compared and copied as four bytes, never as C strings.
class OT_TAGOBJECT : public OT_OBJECT {
 public:
  char tag[4] = {};

  OT_TAGOBJECT() = default;
  // Copies the first four bytes of tag; the caller provides at least four.
  explicit OT_TAGOBJECT(const char* tag);
  OT_TAGOBJECT(const OT_TAGOBJECT&) = default;
  OT_TAGOBJECT& operator=(const OT_TAGOBJECT&) = default;
  ~OT_TAGOBJECT() override;
};

// Codes the layout readers throw.
constexpr int32_t kOtPastTableEnd = -100;       // a seek or read beyond a table's bytes
constexpr int32_t kOtUnknownFormat = -101;      // a subtable format the reader does not know
constexpr int32_t kOtTooManySequences = -200;   // more sequences than covered glyphs
constexpr int32_t kOtFeatureIndexOutside = -5;  // a feature index beyond the feature map

// Thrown by the binary readers of the layout model and of the sfnt directory
// under it; the list readers and the import turn the code into their result.
struct OT_EXCEPTION {
  int32_t code;
  explicit OT_EXCEPTION(int32_t code) : code(code) {}
};
