// For tests only: stored blocks as bytes, records carried through the kernel's figure
// file, and records holding a raw entry as a file could bring it.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/archive_testing.h"

namespace records_testing {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;

template <class Block>
Bytes BytesOf(const Block& block) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&block);
    return Bytes(p, p + sizeof(Block));
}

// The record's extended attribute as stored.
inline Bytes ExAttrBytes(const CQoDtbRecord& rec) {
    std::uint32_t size = 0;
    const auto* p = static_cast<const std::uint8_t*>(rec.GetExAttr(rec.GetEntityProcName(), &size));
    return p != nullptr ? Bytes(p, p + size) : Bytes();
}

// Paths are the disk's (UTF-8).
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes the record into the standard database of a figure, saves the figure, loads it
// again and hands the record read back to check(record).
template <class Check>
void ThroughFigureFile(CZuCvRecord& rec, Check check) {
    platform::files::TestFolder folder("carrowby-records");
    const std::string path = folder.path() + "/records.qvx";
    {
        CZuCvFig fig;
        const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        ASSERT_GT(fig.GetDtbCtrl()->Write(dtb, &rec), 0);
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    CZuCvFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    CZuCvRecord read;
    ASSERT_GE(back.GetDtbCtrl()->Read(back.GetDtbCtrl()->FindName("STANDARD DTB"), 1, &read), 0);
    check(read);
}

// The record written on the sheet (whose database is dtb) at the layer, read back.
template <class Rec>
Rec StoredOnSheet(CZuCvDtbCtrl& ctrl, int sheet, int dtb, Rec rec, int layer) {
    rec.CZuCvRecord::SetSheetNo(sheet);
    rec.SetLayNo(layer);
    const long no = ctrl.Write(rec);
    EXPECT_GT(no, 0);
    Rec back;
    EXPECT_GE(ctrl.Read(dtb, static_cast<std::uint32_t>(no), &back), 0);
    return back;
}

// A figure whose pen 3 has palette index 41, the first system pen 55 and the last 77
// (colour numbers 42, 56 and 78), with its standard database.
class PenFigure : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        dtb = ctrl->FindName("STANDARD DTB");
        ColorInfo info{};
        fig.GetFigInt()->GetColorInfo(&info);
        info.Pen[3].PenIndex = 41;
        info.SysPen[0].SysPenIndex = 55;
        info.SysPen[15].SysPenIndex = 77;
        fig.GetFigInt()->SetColorInfo(&info);
    }

    CZuCvFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int dtb = -1;
};

// The class name of the converter that takes the record, empty when none does.
inline std::string ConverterOf(const CZuCvRecord& rec) {
    CZuCvElemConvManager* manager = GetZuCvElemConvManager();
    CZuCvElemConverter* conv = manager->GetZuCvElemConverter(rec);
    // The manager asks only the converters of the record's kind: its pick must be the
    // first of the whole registration order that takes the record.
    CZuCvElemConverter* first = nullptr;
    for (const CRuntimeClass* cls : manager->GetRuntimeClasses()) {
        CZuCvElemConverter* each = manager->GetZuCvElemConverter(cls->m_lpszClassName);
        if (each != nullptr && each->IsConvert(rec) != 0) {
            first = each;
            break;
        }
    }
    EXPECT_EQ(conv, first) << "the first fit is " << (first != nullptr ? first->GetRuntimeClass()->m_lpszClassName : "none");
    return conv != nullptr ? conv->GetRuntimeClass()->m_lpszClassName : "";
}

// The live children of a node, in order.
inline std::vector<CZuCvRecord> LiveChildren(CQoDtbCtrl& ctrl, int dtb, std::uint32_t node) {
    std::vector<CZuCvRecord> out;
    CZuCvRecord rec;
    if (ctrl.Read(dtb, node, &rec) < 0) return out;
    for (std::uint32_t n = rec.GetDtbRecordPtr()->Kind.Node.LinkChild;
         n != 0 && out.size() < 1000;) {
        CZuCvRecord child;
        if (ctrl.Read(dtb, n, &child) < 0) break;
        if (!child.IsDelete()) out.push_back(child);
        n = child.GetDtbRecordPtr()->Rec.Link.Next;
    }
    return out;
}

}  // namespace records_testing
