#include <benchmark/benchmark.h>

#include "registry/font_registry.h"
