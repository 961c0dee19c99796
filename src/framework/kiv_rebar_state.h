// The band order and band sizes of a frame's band bars (ui::BandBar), kept
// with the rest of the interface state. The workspace reaches them through
// KIVBarServices::LoadRebarStates and SaveRebarStates (kiv_framework.h);
// the stored form is declared here so that tests and the fuzz target can
// build and read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/controls_bands.h"

// One band's record in the "RBI" value; the byte table is in
// kiv_rebar_state.cpp.
constexpr size_t kKIVRebarRecordSize = 80;
// One child control id per band in the "IDs" value.
constexpr size_t kKIVRebarIdSize = 4;
// The fields a record is read with from the bar (style, child, child size,
// width, id, ideal width, header width) ...
constexpr uint32_t kKIVRebarReadMask = 0x0B71;
// ... and the ones it stores and sets again: the child is never stored.
constexpr uint32_t kKIVRebarStoredMask = kKIVRebarReadMask & ~ui::rbbim::kChild;
// The fixed-size style stores its minimum child width this much larger.
constexpr int32_t kKIVRebarFixedSizeExtra = 4;
// Stored extents beyond these are cut to them. No screen is that wide and no
// band that high, the band bar's sums of them stay far from overflow, and the
// child windows they size (whose pictures grow with them) stay within 64 MiB.
constexpr int32_t kKIVRebarLargestWidth = 16384;
constexpr int32_t kKIVRebarLargestHeight = 1024;

// The key of one bar below the section path: "KIVRebar-<bar's control id>".
std::string KIVRebarKeyPath(const std::string& sectionPath, int barId);

// A band as its record stores it (child id apart), from the band as the bar
// answers for kKIVRebarReadMask.
void AppendKIVRebarRecord(const ui::BandInfo& band, std::vector<uint8_t>* out);
// The band a record sets: the record's mask within kKIVRebarStoredMask,
// widths cut to [0, kKIVRebarLargestWidth] (the header's may also be -1),
// the height to [0, kKIVRebarLargestHeight], the fixed-size extra taken off
// again. False when the record's own size field is not kKIVRebarRecordSize
// (the loader then leaves the whole layout as it is).
bool ReadKIVRebarRecord(std::span<const uint8_t, kKIVRebarRecordSize> record, ui::BandInfo* band);
