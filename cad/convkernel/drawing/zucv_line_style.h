// The converter kernel's fixed set of sixteen line styles (the exchange format's fifteen
// predefined line types under their own names and a supplementary line), the tidying of
// a figure's font table, and the drawing of the converter kernel's point markers 16 to 24.
#pragma once

#include <cstdint>

#include "cad/convkernel/model/zucv_cast.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/view/qo_gdi.h"

// The set's row names; the index is not tested (0 to 15).
const char* GetZuCvLineStyleName(int index);
int GetZuCvLineStyleCount();

class CZuCvLineStyle : public CQoLineStyle {
public:
    using CQoLineStyle::CQoLineStyle;
    CZuCvLineStyle() = default;
    CZuCvLineStyle(const CQoLineStyle& other) : CQoLineStyle(other) {}  // NOLINT: the kernel's copy
    ~CZuCvLineStyle() override = default;

    // The stored base number, without the kernel's mapping onto the system styles.
    std::uint16_t GetZuCvBaseNo() const;
    // The display name of the set's row of that exact name; else the kernel name.
    const char* GetZuCvStyleName() const;
};

class CZuCvLineStyleCtrl : public CQoLineStyleCtrl {
public:
    using CQoLineStyleCtrl::CQoLineStyleCtrl;
    CZuCvLineStyleCtrl() = default;
    ~CZuCvLineStyleCtrl() override = default;

    CZuCvLineStyle* operator[](int index) const { return GetAt(index); }
    CZuCvLineStyle* GetAt(int index) const {
        return ZuCvCast<CZuCvLineStyle>(*this, CQoLineStyleCtrl::GetAt(index));
    }
    CZuCvLineStyle* GetStyle(const char* name) const {
        return ZuCvCast<CZuCvLineStyle>(*this, CQoLineStyleCtrl::GetStyle(name));
    }
    CZuCvLineStyle* GetStyle(std::uint16_t number) const {
        return ZuCvCast<CZuCvLineStyle>(*this, CQoLineStyleCtrl::GetStyle(number));
    }
    // A copy under a number the kernel chooses, moved to the position.
    int InsertItem(const CQoLineStyle& style, int position);
    // Replaces the table with the set; 15.
    int ZuCvInitSetLineStyle();
};

class CZuCvFontStyleCtrl : public CQoFontStyleCtrl {
public:
    using CQoFontStyleCtrl::CQoFontStyleCtrl;
    CZuCvFontStyleCtrl() = default;
    ~CZuCvFontStyleCtrl() override = default;

    class CZuCvFontStyle* operator[](int index) const { return GetAt(index); }
    class CZuCvFontStyle* GetAt(int index) const;
    class CZuCvFontStyle* GetStyle(const char* face) const;
    class CZuCvFontStyle* GetStyle(std::uint16_t number) const;
    // Removes every font the figure does not use; 1.
    int AdjustFont();
};

class CZuCvGdi : public CQoGdi {
    VT_DECLARE_DYNCREATE(CZuCvGdi)

public:
    using CQoGdi::CQoGdi;
    CZuCvGdi() = default;
    ~CZuCvGdi() override = default;

    // One of the markers 16 to 24 (any other style: one pixel) about the centre, in
    // device pixels. 0 without a device context.
    int ZuCvMark(int h, int v, int size, int colour, int style);
};
