// The four corners of a text of a figure as the views draw it (FigServices::TextArea):
// the title-block keywords replaced by the figure's values (fig may be null), laid out
// with the font styles (may be null) by the figure's views when it has them, else once.
// 0 when it cannot be laid out.
#pragma once

struct ChrInfo;
struct DPoint;
class CQoFig;
class CQoFontStyleCtrl;

namespace cad::kernel::view {

int FigureTextArea(CQoFig* fig, CQoFontStyleCtrl* fonts, const DPoint* base, const ChrInfo* info,
                   const char* text, DPoint* corners);

}  // namespace cad::kernel::view
