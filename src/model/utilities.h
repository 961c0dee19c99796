// Small routines shared by the model and the geometry kernels.
#pragma once

#include <cstdint>

// The truncating quotient a / b, or 0 when b is 0.
int32_t SafeDivide(int32_t a, int32_t b);

// 1 when the path names an existing directory, else 0 (also for a null path).
int IsExistingDirectory(const char* path);

// Combine one row of a 1-bit image into another: dst[i] = dst[i] op src[i].
void AndBytes(uint8_t* dst, const uint8_t* src, int32_t n);
void OrBytes(uint8_t* dst, const uint8_t* src, int32_t n);
void XorBytes(uint8_t* dst, const uint8_t* src, int32_t n);
