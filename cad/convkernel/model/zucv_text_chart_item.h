// One item of a text chart: a run of a text with its rectangle on the layout paper and,
// once the chart is made, its column and row; and the orderings by the rectangles'
// centres that the chart is sorted with (strict, so equal centres keep no order).
#pragma once

#include <cstdint>

#include "cad/kernel/geom/dt_rect.h"
#include "platform/mfc/mfc_string.h"

struct TextMakeParam {
    TextMakeParam() { Rect.Empty(); }

    std::int32_t ElemNo = -1;
    CString Text;
    CDtRect Rect;
    std::int32_t Col = -1;
    std::int32_t Row = -1;
};

inline bool LessCenterX(const TextMakeParam& a, const TextMakeParam& b) {
    return a.Rect.CenterPoint().x < b.Rect.CenterPoint().x;
}
inline bool GreaterCenterX(const TextMakeParam& a, const TextMakeParam& b) {
    return a.Rect.CenterPoint().x > b.Rect.CenterPoint().x;
}
inline bool LessCenterY(const TextMakeParam& a, const TextMakeParam& b) {
    return a.Rect.CenterPoint().y < b.Rect.CenterPoint().y;
}
inline bool GreaterCenterY(const TextMakeParam& a, const TextMakeParam& b) {
    return a.Rect.CenterPoint().y > b.Rect.CenterPoint().y;
}
