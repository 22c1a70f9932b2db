// For tests only: small structures of both kinds, raw structure files, and a drawing with
// a working set to draw them into.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/road/zucv_struct_horizon.h"
#include "cad/convkernel/road/zucv_struct_vert.h"
#include "cad/convkernel/xmlzip/zip_helper.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_work_dtb.h"

namespace struct_testing {

inline CDPointArray Points(const std::vector<DPoint>& points) {
    CDPointArray out;
    for (const DPoint& p : points) out.Add(p);
    return out;
}

// A body 10 wide and 5 high; with a hollow, its corners as given (relative to the body's
// first corner).
inline void SetBox(CZuCvStructSection& section, const std::vector<DPoint>& hollow = {}) {
    const CDPointArray outer = Points({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
    const CDPointArray inner = Points(hollow);
    section.SetSection(outer, hollow.empty() ? nullptr : &inner);
}

// A straight structure from (0, 0) to (100, 0) with grade points at 0 and 100 and a box
// section.
inline void MakeStraight(CZuCvStructHorizon& s, const std::vector<DPoint>& hollow = {}) {
    s.GetHorAlignRef().SetAlignment(Points({{0, 0}, {100, 0}}));
    s.GetVerAlignRef().AddElem(DPoint{0, 10});
    s.GetVerAlignRef().AddElem(DPoint{100, 12});
    SetBox(s.GetStructRef().GetStandardSectionRef(), hollow);
}

inline CZuCvDtPoint3DArray Ring(const std::vector<DPoint3D>& points) {
    CZuCvDtPoint3DArray out;
    for (const DPoint3D& p : points) out.Add(p);
    return out;
}

// A square ring of the side about (cx, cy) at the height (flat) or on the plane z = h +
// slope * x.
inline CZuCvDtPoint3DArray Square(double cx, double cy, double side, double h, double slope = 0.0) {
    const double d = side / 2;
    std::vector<DPoint3D> points;
    for (const DPoint& p : {DPoint{cx - d, cy - d}, DPoint{cx + d, cy - d}, DPoint{cx + d, cy + d}, DPoint{cx - d, cy + d}})
        points.push_back(DPoint3D{p.x, p.y, h + slope * p.x});
    return Ring(points);
}

inline void SetOutline(CZuCvVerStructCoord& coord, const CZuCvDtPoint3DArray& bottom, const CZuCvDtPoint3DArray& top) {
    coord.SetBottomCoord(bottom);
    coord.SetTopCoord(top);
}

// A structure file whose members are the given texts (UTF-8, declaration added).
inline void WriteRawStruct(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts) {
    const std::string folder = path + ".src";
    std::filesystem::create_directories(folder);
    for (const auto& [name, body] : parts)
        convkernel_testing::WriteBytes(folder + "/" + name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
    std::filesystem::remove(path);
    ASSERT_TRUE(CZuZipHelper::Instance()->DoCompressFolder((folder + "/").c_str(), path.c_str()));
    std::filesystem::remove_all(folder);
}

inline std::string StructInfo(const std::string& type) {
    return "<ZuInfo version=\"101000\"><Type>" + type + "</Type></ZuInfo>";
}

// A drawing with a sheet for previews and a working set open on it (the sheet is added
// first: the sheet control's search by name takes every database for a sheet).
class Drawing {
public:
    Drawing() {
        fig.InitZuCvFig();
        sheet = ZuCvSheetCtrl(&fig)->Add("プレビュー");
        EXPECT_GT(sheet, 0);
        EXPECT_GT(work.Open(&fig, 5, 0x10002, 0x101), 0);
    }
    ~Drawing() { work.Close(); }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    // The live records of the set in order.
    std::vector<CQoDtbRecord> Records() {
        std::vector<CQoDtbRecord> out;
        for (long n = 1; n <= work.GetCount(); ++n) {
            CQoDtbRecord record;
            if (work.Read(static_cast<int>(n), &record, nullptr, nullptr, nullptr, nullptr) < 0 || record.IsDelete())
                continue;
            out.push_back(record);
        }
        return out;
    }

    CZuCvFig fig;
    int sheet = -1;
    CQoWorkDtb work;
};

}  // namespace struct_testing
