// What the envelope and random actions share with the envelope tool and with
// tests: the random numbers they draw, and the envelope a shape makes of a
// rectangle.
#pragma once

#include <cstdint>

#include "model/points.h"

// The distortions' own random numbers. Seeded from a clock in whole seconds,
// so two runs within the same second draw the same sequence; tests set the
// clock to make a run repeat. Nothing else in the program draws from it.
namespace distort_random {

constexpr int32_t kMax = 32767;

// Seconds as the generator is seeded with them.
using CLOCK = int64_t (*)();
// Null restores the system clock.
void SetClock(CLOCK clock);
void Seed(uint32_t seed);
void SeedFromClock();
// The next number, 0..kMax.
int32_t Next();

}  // namespace distort_random

// The 24 points of the rectangle's default envelope moved by shape `shape`
// (0..kEnvelopeShapes - 1) at `force` percent; with `randomize`, each point
// takes its own share of the force from the generator. The displacements
// are computed in double and the points held to the 16-bit range, so any
// force a program text can carry keeps them there. False (points untouched)
// for a shape outside the table.
bool MakeShapeEnvelope(const IRECT& rect, int32_t shape, int32_t force, bool randomize,
                       IPOINT points[24]);
