// The codes of the element search (search/qo_sch.h): its distance and check results, its
// mode and condition words and the kinds of recognised points. The entity processes and
// the views, below the search, answer it and read its state in these words.
#pragma once

#include <cstdint>

// A distance not measured.
inline constexpr double kSchNoDist = 1.7e308;

// Reason bits of an element or distance check.
inline constexpr int kSchReasonDrawMask = 0x1;
inline constexpr int kSchReasonElemMask = 0x2;
inline constexpr int kSchReasonNoHit = 0x10;
inline constexpr int kSchReasonScale = 0x20;
inline constexpr int kSchReasonLayer = 0x40;
inline constexpr int kSchReasonInside = 0x100;
inline constexpr int kSchReasonOutside = 0x200;
inline constexpr int kSchReasonCross = 0x400;
inline constexpr int kSchReasonSelect = 0x700;
inline constexpr int kSchReasonRestart = 0x1000;

// Results of the database loop beside 0.
inline constexpr int kSchBreak = -1;
inline constexpr int kSchFull = -2;
inline constexpr int kSchChildReject = -3;
inline constexpr int kSchRestart = -100;

// Mode word bits.
inline constexpr std::uint32_t kSchModeRecogMask = 0x1FFF;
inline constexpr std::uint32_t kSchRecogGrid = 0x2;
inline constexpr std::uint32_t kSchRecogOnLine = 0x4;
inline constexpr std::uint32_t kSchRecogCenter = 0x8;
inline constexpr std::uint32_t kSchRecogElem = 0x10;
inline constexpr std::uint32_t kSchRecogPole = 0x20;
inline constexpr std::uint32_t kSchRecogMiddle = 0x40;
inline constexpr std::uint32_t kSchRecogTip = 0x80;
inline constexpr std::uint32_t kSchRecogCross = 0x100;
inline constexpr std::uint32_t kSchRecogArea = 0x200;
inline constexpr std::uint32_t kSchRecogOrigin = 0x400;
inline constexpr std::uint32_t kSchRecogCorner = 0x800;
inline constexpr std::uint32_t kSchModeEntry = 0x10;  // register hits, apply the element mask
inline constexpr std::uint32_t kSchModeTop = 0x10000;
inline constexpr std::uint32_t kSchModeNode = 0x20000;
inline constexpr std::uint32_t kSchModeTree = 0x40000;
inline constexpr std::uint32_t kSchModeLevelMask = 0xF0000;
inline constexpr std::uint32_t kSchModeInside = 0x100000;
inline constexpr std::uint32_t kSchModeOutside = 0x200000;
inline constexpr std::uint32_t kSchModeCross = 0x400000;
inline constexpr std::uint32_t kSchModeSelectMask = 0x700000;
inline constexpr std::uint32_t kSchModeCenter = 0x800000;
inline constexpr std::uint32_t kSchModeBreak = 0x1000000;
inline constexpr std::uint32_t kSchModeAllDtb = 0x2000000;
inline constexpr std::uint32_t kSchModeKeepDup = 0x4000000;
inline constexpr std::uint32_t kSchModeSnapHidden = 0x8000000;

// Search condition bits.
inline constexpr std::uint32_t kSchCondExcluded = 0x1;
inline constexpr std::uint32_t kSchCondNoCandidate = 0x10;

// Recognised point kinds.
inline constexpr std::int32_t kSchKindGrid = 0x2;
inline constexpr std::int32_t kSchKindOnLine = 0x4;
inline constexpr std::int32_t kSchKindCenter = 0x8;
inline constexpr std::int32_t kSchKindElem = 0x10;
inline constexpr std::int32_t kSchKindPole = 0x20;
inline constexpr std::int32_t kSchKindMiddle = 0x40;
inline constexpr std::int32_t kSchKindTip = 0x80;
inline constexpr std::int32_t kSchKindCross = 0x100;
inline constexpr std::int32_t kSchKindArea = 0x200;
inline constexpr std::int32_t kSchKindOrigin = 0x400;
inline constexpr std::int32_t kSchKindCorner = 0x800;
inline constexpr std::int32_t kSchKindOther = 0x1000;
