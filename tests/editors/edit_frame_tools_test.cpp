#include <gtest/gtest.h>

#include "editors/edit_frame.h"

TEST(editframetoolsPlaceholder, Builds) {
  SUCCEED();
}
