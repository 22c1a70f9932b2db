// What the entity process tests share: a registered process by name and a converter
// figure whose standard database takes the records a test writes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"

template <class Proc>
Proc* Registered(const char* name) {
    return dynamic_cast<Proc*>(qoGetFigManager().GetSubEntityProc(name));
}

// A part definition in the figure's arrange database: two converter lines of colours 3
// and 7; the definition's number.
inline std::uint32_t WritePartOfTwoLines(CZuCvFig& fig, const char* node, const char* path = "") {
    CQoArrangeCtrl arrange(&fig);
    const int dtb = fig.GetDtbCtrl()->GetArrangeDtb();
    _ArrangeExAttr attr{};
    attr.Zoom = {1, 1};
    std::strncpy(attr.Path, path, sizeof attr.Path - 1);
    const std::uint32_t def = arrange.WriteBegin(dtb, 0, node, 0, &attr, nullptr);
    for (int colour : {3, 7}) {
        CZuCvLineRec line;
        line.InitZuCvRecord();
        const DtLine l{{0, 0}, {1, static_cast<double>(colour)}};
        line.SetDtLine(&l);
        line.SetColorNo(colour);
        fig.GetDtbCtrl()->Write(dtb, &line);
    }
    arrange.WriteEnd(dtb);
    return def;
}

class EntFigTest : public ::testing::Test {
protected:
    void SetUp() override {
        fig_.InitZuCvFig();
        dtb_ = fig_.GetDtbCtrl()->FindName("STANDARD DTB");
    }

    // The record as written to and read back from the standard database.
    template <class Rec>
    Rec Stored(Rec rec) {
        const long no = fig_.GetDtbCtrl()->Write(dtb_, &rec);
        EXPECT_GT(no, 0);
        Rec back;
        fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &back);
        return back;
    }

    // The live records of the database in element order.
    std::vector<CZuCvRecord> Live() {
        std::vector<CZuCvRecord> out;
        const int count = fig_.GetDtbCtrl()->GetRecordCount(dtb_);
        for (int n = 1; n <= count; ++n) {
            CZuCvRecord rec;
            if (fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(n), &rec) < 0 || rec.IsDelete()) continue;
            out.push_back(rec);
        }
        return out;
    }

    CZuCvRecord Reread(const CQoDtbRecord& rec) {
        CZuCvRecord back;
        fig_.GetDtbCtrl()->Read(dtb_, rec.GetElemNo(), &back);
        return back;
    }

    CZuCvFig fig_;
    int dtb_ = -1;
};
