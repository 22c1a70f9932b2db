// Moves, rotations, zooms and mirrors of text data and of whole in-memory element
// records, dispatched on the record's kind. Only the exact kinds point, line, arc, text,
// ellipse and polyline are handled: the dispatchers return 1 for them and 0 (the record
// untouched) for any other kind. The Condition bits that forbid a transform are the
// caller's to test. Angles are degrees counter-clockwise; a null base means the origin.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"

extern "C" {

// Sets *rect empty, then grows it by every point: 1 when count is above 0, else 0.
int qoComPointArrayMnx(const DPoint* points, std::uint32_t count, DRect* rect) noexcept;

// Text data: base point, ChrInfo, style number.
void qoPrllDtbRecChar(const DPoint* ofs, DtbRecChar* text) noexcept;
// Slope += angle, reduced by whole turns into [0, 360) (a negative whole turn gives 360).
// centre is not used.
void qoRoteDtbRecCharInfo(const DPoint* centre, double angle, ChrInfo* info) noexcept;
void qoRoteDtbRecChar(const DPoint* centre, double angle, DtbRecChar* text) noexcept;
// Scales heights and widths along the text's own axes; an oblique text gets the sizes
// and slope of its zoomed outline. Slant, attributes and base point are never changed.
void qoZoomCharInfo(const DPoint* factors, ChrInfo* info) noexcept;
// Flag 4 keeps the mirrored text readable (upright) by turning it half a turn.
inline constexpr unsigned kMirrKeepUpright = 4;
void qoMirrDtbRecCharInfo(const DtLine* axis, ChrInfo* info, unsigned flags) noexcept;
// Turns *slope (the mirrored Slope) by half a turn, swapping Vbase, Hbase and Hline, when
// the text would read upside down; oldSlope is the Slope before the mirror.
void qoMirrCharUpright(double oldSlope, double* slope, ChrInfo* info) noexcept;
// Takes the whole text record.
void qoMirrDtbRecChar(const DtLine* axis, DtbRecord* rec, unsigned flags) noexcept;

int qoPrllDtbRecord(const DPoint* ofs, DtbRecord* rec) noexcept;
int qoRoteDtbRecord(const DPoint* centre, double angle, DtbRecord* rec) noexcept;
// An arc zoomed by unequal factors becomes an ellipse; an ellipse whose radii become
// equal becomes an arc. A nonzero zoomText also zooms a text's sizes and clears its
// style number (its sizes no longer come from the style).
int qoZoomDtbRecord(const DPoint* base, const DPoint* factors, int zoomText,
                    DtbRecord* rec) noexcept;
int qoMirrDtbRecord(const DtLine* axis, DtbRecord* rec, unsigned flags) noexcept;

}  // extern "C"

namespace cad::calc {

// The circle that an ellipse with equal radii is: radius Rl, its angles turned by the
// ellipse's rotation and normalised by qoCalArcAngle in the given mode.
DtArc EllipseCircle(const DtEllipse& e, int mode) noexcept;

}  // namespace cad::calc
