// SHA-256 against known digests of these inputs, including a message of many
// blocks, and bytes after a zero byte counted.
#include "platform/digest.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Sha256Digest, KnownVectors) {
  struct Case {
    std::string bytes;
    const char* hex;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // A zero byte does not end the bytes.
      {std::string("abc\0", 4), "dc1114cd074914bd872cc1f9a23ec910ea2203bc79779ab2e17da25782a624fc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::Sha256Hex(c.bytes), c.hex) << c.bytes.size() << " bytes";
}

}  // namespace
