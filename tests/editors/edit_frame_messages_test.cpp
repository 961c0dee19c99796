#include <gtest/gtest.h>

#include "editors/edit_frame.h"

TEST(editframemessagesPlaceholder, Builds) {
  SUCCEED();
}
