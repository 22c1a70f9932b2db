// The plain geometry records that the kernel passes between all of its layers.
//
// Doubles in drawing units, angles in degrees counter-clockwise from +x. The records
// carry no behaviour and no virtual-table pointer, are packed (a DtArc is 42 bytes, not
// 48, also in arrays) and are copied bytewise. The value classes (CDtPoint, CDtLine,
// CDtArc, ...) are laid out exactly as their record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

struct DPoint {
    double x;
    double y;
};

struct DSize {
    double cx;
    double cy;
};

struct DVector {
    double x;
    double y;
};

// Empty when Max lies below Min (see the two emptiness tests of the rectangle values).
struct DRect {
    DPoint Min;
    DPoint Max;
};

// A segment; its direction runs from Start to End.
struct DtLine {
    DPoint Start;
    DPoint End;
};

// Condition bits shared by arcs and ellipses.
constexpr std::uint16_t kDtClockwise = 0x0001;
constexpr std::uint16_t kDtFull = 0x0002;
constexpr std::uint16_t kDtArea = 0x0010;

struct VT_PACKED DtArc {
    DPoint Center;
    double R;
    double As;
    double Ae;
    std::uint16_t Condition;
};

// As and Ae are eccentric angles in the ellipse's own frame.
struct VT_PACKED DtEllipse {
    DPoint Center;
    double Rl;
    double Rs;
    double Angle;
    double As;
    double Ae;
    std::uint16_t Condition;
};

// Condition bits of a polyline: its area bit differs from that of arcs.
constexpr std::uint16_t kDtPolyClosed = 0x0001;
constexpr std::uint16_t kDtPolyArea = 0x0002;
constexpr std::uint16_t kDtPolyApprox = 0x0004;

// A reference to points owned elsewhere; valid while that array is unchanged. The record
// only lives in memory (never in a file), so Points is a native pointer: 14 bytes here
// where the 32-bit original had 10.
struct VT_PACKED DtPolyLine {
    std::int32_t Count;
    DPoint* Points;
    std::uint16_t Condition;
};

// An infinite straight line through Pos in the direction Angle.
struct StLine {
    DPoint Pos;
    double Angle;
};

static_assert(sizeof(DPoint) == 16 && sizeof(DSize) == 16 && sizeof(DVector) == 16);
static_assert(sizeof(DRect) == 32 && offsetof(DRect, Max) == 16);
static_assert(sizeof(DtLine) == 32 && offsetof(DtLine, End) == 16);
static_assert(sizeof(DtArc) == 42 && offsetof(DtArc, R) == 16 && offsetof(DtArc, Condition) == 40);
static_assert(sizeof(DtEllipse) == 58 && offsetof(DtEllipse, Angle) == 32 &&
              offsetof(DtEllipse, Condition) == 56);
static_assert(sizeof(DtPolyLine) == 14 && offsetof(DtPolyLine, Condition) == 12);
static_assert(sizeof(StLine) == 24 && offsetof(StLine, Angle) == 16);
