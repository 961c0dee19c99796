// Placeholder: the tests come with the code.
#include <gtest/gtest.h>
