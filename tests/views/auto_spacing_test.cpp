#include "views/auto_spacing.h"

#include <gtest/gtest.h>
