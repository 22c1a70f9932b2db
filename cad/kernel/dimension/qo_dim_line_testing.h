// The setting and the target elements that the linear dimension tests and benchmarks
// build with: texts 2.5 high, two decimals cut, paper gaps of 1, 2 and 5, tips 1 at
// both ends.
#pragma once

#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/figure/qo_dim_info.h"

inline DimInfo DimLineSetting() {
    DimInfo info{};
    info.CharInfo.Height = 2.5;
    info.CharInfo.Width = 2.5;
    info.CharInfo.Space = 0.25;
    info.CharInfo.LineSpace = 1;
    info.Fpunder = 2;
    info.DigitsZero = 0;
    info.Attr = DIMINFO_REFORMAT | DIMINFO_CUTZERO;
    info.TextGapL = 1;
    info.ELOffset = 1;
    info.ELExtension = 2;
    info.DLExtension = 5;
    info.LineAttr.Tips = 1;
    info.LineAttr.Tipe = 1;
    return info;
}

inline DtElement DimPointTarget(double x, double y) {
    DtElement e{};
    e.Kind = kDtElemPoint;
    e.Elem.Point = DPoint{x, y};
    return e;
}

inline DtElement DimLineTarget(double x1, double y1, double x2, double y2) {
    DtElement e{};
    e.Kind = kDtElemLine;
    e.Elem.Line = DtLine{{x1, y1}, {x2, y2}};
    return e;
}
