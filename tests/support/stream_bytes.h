// The bytes a writer puts into a growable stream, for tests of stream forms.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "model/binstream.h"

namespace fixtures {

inline std::vector<uint8_t> Written(const std::function<void(BINSTREAM&)>& write) {
  BINSTREAM s;
  s.growable = true;
  write(s);
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.GetSize());
}

// Builds a stream form piece by piece: raw bytes and stream integers.
class ByteForm {
 public:
  ByteForm& Byte(uint8_t b) {
    bytes_.push_back(b);
    return *this;
  }
  ByteForm& Int(int32_t v) {
    return Block(Written([&](BINSTREAM& s) { s.WriteInt(v); }));
  }
  ByteForm& Ints(std::initializer_list<int32_t> values) {
    for (int32_t v : values)
      Int(v);
    return *this;
  }
  ByteForm& Block(const std::vector<uint8_t>& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  std::vector<uint8_t> Get() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace fixtures
