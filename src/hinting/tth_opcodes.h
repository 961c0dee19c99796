// The TrueType opcodes the compiler writes: the emitters of the code buffer,
// the font program and pre-program, and the glyph programs. An opcode whose
// low bits are flags is named with them (kMDRP10000, kROUND01).
#pragma once

#include <cstdint>

// Gives each TrueType instruction byte a compile-time name, in ascending order of value, so code
// that writes bytecode need not spell out raw numbers.
inline constexpr uint8_t kSVTCA = 0x00;
inline constexpr uint8_t kSRP0 = 0x10;
inline constexpr uint8_t kSRP1 = 0x11;
inline constexpr uint8_t kSRP2 = 0x12;
inline constexpr uint8_t kRTG = 0x18;
inline constexpr uint8_t kRTHG = 0x19;
inline constexpr uint8_t kELSE = 0x1B;
inline constexpr uint8_t kSCVTCI = 0x1D;
inline constexpr uint8_t kDUP = 0x20;
inline constexpr uint8_t kPOP = 0x21;
inline constexpr uint8_t kSWAP = 0x23;
inline constexpr uint8_t kCINDEX = 0x25;
inline constexpr uint8_t kMINDEX = 0x26;
inline constexpr uint8_t kLOOPCALL = 0x2A;
inline constexpr uint8_t kCALL = 0x2B;
inline constexpr uint8_t kFDEF = 0x2C;
inline constexpr uint8_t kENDF = 0x2D;
inline constexpr uint8_t kMDAP1 = 0x2F;
// The low bit selects the axis: 0x30 interpolates untouched points in y, 0x31 in x.
inline constexpr uint8_t kIUP = 0x30;
inline constexpr uint8_t kIP = 0x39;
inline constexpr uint8_t kMSIRP0 = 0x3A;
inline constexpr uint8_t kRTDG = 0x3D;
inline constexpr uint8_t kMIAP0 = 0x3E;
inline constexpr uint8_t kMIAP1 = 0x3F;
// A count byte follows, then that many signed 16-bit words, high byte first.
inline constexpr uint8_t kNPUSHW = 0x41;
inline constexpr uint8_t kWCVTP = 0x44;
inline constexpr uint8_t kRCVT = 0x45;
inline constexpr uint8_t kGC0 = 0x46;
inline constexpr uint8_t kMD0 = 0x49;
inline constexpr uint8_t kMPPEM = 0x4B;
inline constexpr uint8_t kLT = 0x50;
inline constexpr uint8_t kLTEQ = 0x51;
inline constexpr uint8_t kGT = 0x52;
inline constexpr uint8_t kGTEQ = 0x53;
inline constexpr uint8_t kEQ = 0x54;
inline constexpr uint8_t kIF = 0x58;
inline constexpr uint8_t kEIF = 0x59;
// DELTAP1 reaches sizes 0 to 15 ppem above the delta base, DELTAP2 16 to 31 and DELTAP3 32 to 47;
// the three opcodes are not consecutive, so one cannot be computed from another by adding 1.
inline constexpr uint8_t kDELTAP1 = 0x5D;
inline constexpr uint8_t kSDB = 0x5E;
inline constexpr uint8_t kSDS = 0x5F;
inline constexpr uint8_t kADD = 0x60;
inline constexpr uint8_t kSUB = 0x61;
inline constexpr uint8_t kABS = 0x64;
inline constexpr uint8_t kNEG = 0x65;
inline constexpr uint8_t kROUND00 = 0x68;  // gray
inline constexpr uint8_t kROUND01 = 0x69;  // black
inline constexpr uint8_t kROUND10 = 0x6A;  // white
inline constexpr uint8_t kDELTAP2 = 0x71;
inline constexpr uint8_t kDELTAP3 = 0x72;
inline constexpr uint8_t kDELTAC1 = 0x73;
inline constexpr uint8_t kDELTAC2 = 0x74;
inline constexpr uint8_t kDELTAC3 = 0x75;
inline constexpr uint8_t kROFF = 0x7A;
inline constexpr uint8_t kRUTG = 0x7C;
inline constexpr uint8_t kRDTG = 0x7D;
inline constexpr uint8_t kSCANCTRL = 0x85;
inline constexpr uint8_t kROLL = 0x8A;
inline constexpr uint8_t kINSTCTRL = 0x8E;
// The low three bits hold the count minus one, so three bytes take 0xB0 + 2 = 0xB2; past eight the
// sum would run into PUSHW at 0xB8.
inline constexpr uint8_t kPUSHB = 0xB0;
inline constexpr uint8_t kPUSHW = 0xB8;
inline constexpr uint8_t kMDRP10000 = 0xD0;
// 0xDC is 0xC0 plus binary 11100: set rp0, keep the minimum distance, round, gray distance type.
inline constexpr uint8_t kMDRP11100 = 0xDC;
inline constexpr uint8_t kMIRP11100 = 0xFC;
inline constexpr uint8_t kMIRP11101 = 0xFD;
