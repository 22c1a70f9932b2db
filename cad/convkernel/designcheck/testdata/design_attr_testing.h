// For tests only: a drawing with a layout paper and one sheet, whose lines carry design
// attributes.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace design_attr_testing {

class DesignAttrDrawing {
public:
    DesignAttrDrawing() {
        fig.InitZuCvFig();
        plan = Sheets().SheetNoToDtbNo(Sheets().Add("平面図"));
        paper = Sheets().GetAt(0)->GetDtbNo();
    }

    CZuCvSheetCtrl& Sheets() { return *ZuCvSheetCtrl(&fig); }
    // A line with the design attribute; its element number.
    std::uint32_t Element(int dtb, const char* guid, unsigned long id, unsigned short word = 5, double value = 2.5) {
        const long no = Sheets().Write(dtb, 0, DtLine{{0, 0}, {1, 1}}, LinAttr{1, 3, 1, 0, 0, 0});
        CZuCvRecord record;
        EXPECT_GE(fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(no), &record), 0);
        record.SetDesignAttr(guid, value, id, word);
        fig.GetDtbCtrl()->Update(dtb, static_cast<std::uint32_t>(no), record);
        return static_cast<std::uint32_t>(no);
    }

    CZuCvFig fig;
    int plan = -1;
    int paper = -1;
};

}  // namespace design_attr_testing
