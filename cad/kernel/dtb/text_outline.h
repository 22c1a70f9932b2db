// The layout of the texts of records without a figure. A record's text is laid out by its
// figure (FigHost::GetTextOutline); a record that has none, made on its own or copied out
// of a database, is laid out by the floor that lays texts out: the kernel's start
// (services/kernel_start.h) hands the element search's layout down here. Until then such a
// text has no outline.
#pragma once

struct ChrInfo;
struct DPoint;

namespace cad::dtb {

// The four corners of the text laid out at its base point times the scale; 1, or 0 when
// it cannot be laid out.
using TextOutlineFn = int (*)(const DPoint* scale, const DPoint* base, const ChrInfo* info,
                              const char* text, DPoint corners[4]);

// The layout handed down replaces any before it; null takes it back.
void HandDownTextOutline(TextOutlineFn outline) noexcept;
// The layout handed down; null while there is none.
TextOutlineFn UnboundTextOutline() noexcept;

}  // namespace cad::dtb
