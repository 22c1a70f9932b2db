// What the diameter and radius dimension tests share: hex fixtures, a circle target and
// readers of the parts' lines and arrowheads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_entity.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/geom/dt_line.h"

namespace {

inline std::vector<std::uint8_t> FromHex(const char* hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; hex[i] != 0 && hex[i + 1] != 0; i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return out;
}

inline DtLine LineOf(const CQoDimEntity* part) {
    DtLine l{};
    EXPECT_NE(part, nullptr);
    if (part != nullptr) part->GetLine(&l);
    return l;
}

inline std::vector<int> Tips(const CQoDimEntity* part) {
    int s = -1, e = -1;
    if (part != nullptr) part->GetTip(&s, &e);
    return {s, e};
}

inline void ExpectLine(const CQoDimEntity* part, double x1, double y1, double x2, double y2) {
    const DtLine l = LineOf(part);
    EXPECT_NEAR(l.Start.x, x1, 1e-6);
    EXPECT_NEAR(l.Start.y, y1, 1e-6);
    EXPECT_NEAR(l.End.x, x2, 1e-6);
    EXPECT_NEAR(l.End.y, y2, 1e-6);
}

inline DtArc Circle(double r) {
    DtArc a{};
    a.R = r;
    a.Ae = 360;
    a.Condition = 2;
    return a;
}

// A node block of version 20 as older figures stored it, with the text metrics as floats:
// 62 bytes, head 0x11000, height 3.5, width 3, style 2, one decimal, Attr 2, one kept zero.
inline std::vector<std::uint8_t> OldCircleBlock() {
    return FromHex(
        "00100100" "00000000" "14000000"                          // head, version 20
        "00006040" "00004040" "0000003F" "00000000" "00000000" "0000803F"  // 3.5 3 0.5 0 0 1
        "0100000000000000"                                        // ChrAttr, pen 1
        "0200" "0100"                                             // style 2, one decimal
        "0100000001010000"                                        // LinAttr, pen 1, tips 1 1
        "02000000" "0100");                                       // Attr, kept zeros 1
}

// A figure with one database, the linear dimensions' setting, and readers of a written
// dimension of kind Dim.
template <class Dim>
class CircleDimensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
    }
    std::unique_ptr<Dim> ReadBack(long no) {
        auto dim = std::make_unique<Dim>(&fig);
        EXPECT_GE(dim->Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
        return dim;
    }
    static CString TextOf(Dim& dim, DPoint* base, unsigned char* hbase, double* angle = nullptr) {
        unsigned char h = 0, v = 0;
        double a = 0;
        DPoint at{};
        CQoDimEntity* text = dim.FindDimText();
        EXPECT_NE(text, nullptr);
        const CString s = text != nullptr ? text->GetText(&at, &h, &v, &a) : CString();
        if (base != nullptr) *base = at;
        if (hbase != nullptr) *hbase = h;
        if (angle != nullptr) *angle = a;
        return s;
    }
    // The node block as stored under the process name.
    std::vector<std::uint8_t> StoredBlock(long no, const char* name) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
        std::uint32_t size = 0;
        const auto* block = static_cast<const std::uint8_t*>(rec.GetExAttr(name, &size));
        return block != nullptr ? std::vector<std::uint8_t>(block, block + size) : std::vector<std::uint8_t>{};
    }

    CTestSettingsFig fig;
    DimInfo info = DimLineSetting();
    int dtb = -1;
};

}  // namespace
