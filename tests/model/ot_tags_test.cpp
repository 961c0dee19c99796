#include "model/ot_tags.h"

#include <gtest/gtest.h>
