#include <gtest/gtest.h>

#include "granary/kw_fixtures.h"
