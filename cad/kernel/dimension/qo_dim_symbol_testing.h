// What the symbol tests share: a setting with texts 2.5 high and a symbol size of 4, a
// figure with one database, and a one-line description of every part of a node (its kind,
// rounded coordinates and, for texts, the tag and string) to compare with golden lists.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_mark_text.h"
#include "cad/kernel/dimension/qo_dim_symbol.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/geom/dt_polyline.h"

inline DimInfo DimSymbolSetting() {
    DimInfo info{};
    info.CharInfo.Height = 2.5;
    info.CharInfo.Width = 2.5;
    info.CharInfo.Space = 0.25;
    info.CharInfo.LineSpace = 1;
    info.Fpunder = 2;
    info.DigitsZero = 1;
    info.Attr = DIMINFO_REFORMAT;
    info.LineAttr.Pen = 3;
    info.LineAttr.Tips = 1;
    info.FinishSize = 4;
    info.WeldSize = 4;
    info.Ballrad = 5;
    return info;
}

inline std::string DimPointText(const DPoint& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f,%.3f", p.x, p.y);
    std::string s = buf;
    // Rounding leaves a sign on values just below zero.
    for (auto pos = s.find("-0.000"); pos != std::string::npos; pos = s.find("-0.000")) s.replace(pos, 6, "0.000");
    return s;
}

inline std::string DimDescribeElem(const DtElement& e) {
    char buf[96];
    if (e.Kind == kDtElemLine) return "L " + DimPointText(e.Elem.Line.Start) + " " + DimPointText(e.Elem.Line.End);
    if (e.Kind == kDtElemArc) {
        std::snprintf(buf, sizeof buf, " r%.3f %g-%g%s", e.Elem.Arc.R, e.Elem.Arc.As, e.Elem.Arc.Ae,
                      e.Elem.Arc.Condition == 2 ? " full" : "");
        return "A " + DimPointText(e.Elem.Arc.Center) + buf;
    }
    return "?";
}

// "L x,y x,y" lines, "A x,y rR as-ae [full]" arcs, "P x,y x,y ..." polylines (with the
// leader bit "P*"), "T id 'string'" texts.
inline std::string DimDescribePart(CQoDimEntity* part) {
    DtElement e{};
    DtLine line{};
    DtArc arc{};
    if (part->GetLine(&line) != 0) {
        e.Kind = kDtElemLine;
        e.Elem.Line = line;
        return DimDescribeElem(e);
    }
    if (part->GetArc(&arc) != 0) {
        e.Kind = kDtElemArc;
        e.Elem.Arc = arc;
        return DimDescribeElem(e);
    }
    CDtPolyLine pl;
    if (part->GetEtype() == kEtypePolyLine && part->GetPolyLine(&pl) != 0) {
        std::string s = (part->GetDimAttr() & DIMATTR_LEADER) != 0 ? "P*" : "P";
        for (int i = 0; i < pl.GetCount(); ++i) {
            DPoint p{};
            pl.GetPoint(i, &p);
            s += " " + DimPointText(p);
        }
        return s;
    }
    if (auto* text = dynamic_cast<CQoDimMarkText*>(part))
        return "T " + std::to_string(text->GetID()) + " '" +
               std::string(static_cast<const char*>(text->GetText(nullptr, nullptr, nullptr, nullptr))) + "'";
    return "?";
}

inline std::vector<std::string> DimDescribe(CQoDimension& dim, int withDeleted = 0) {
    std::vector<std::string> out;
    POSITION pos = dim.GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = dim.GetEntNext(pos);
        if (part != nullptr && (withDeleted != 0 || part->IsDeleteNext() == 0)) out.push_back(DimDescribePart(part));
    }
    return out;
}

inline std::vector<std::string> DimDescribe(const CQoDimElemArray& elems) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < elems.GetSize(); ++i) out.push_back(DimDescribeElem(elems[i]));
    return out;
}

// The text part of the node tagged id; null when there is none.
inline CQoDimMarkText* DimTextOf(CQoDimension& dim, int id) {
    POSITION pos = dim.GetEntHeadPosition();
    while (pos != nullptr)
        if (auto* t = dynamic_cast<CQoDimMarkText*>(dim.GetEntNext(pos)); t != nullptr && t->GetID() == id) return t;
    return nullptr;
}

// Bytes as upper-case hex, and back (spaces between the digits are passed over).
inline std::string DimHex(const void* data, std::size_t n) {
    std::string s;
    char b[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02X", static_cast<const unsigned char*>(data)[i]);
        s += b;
    }
    return s;
}

inline std::vector<std::uint8_t> DimFromHex(const std::string& hex) {
    std::string digits;
    for (char c : hex)
        if (c != ' ') digits += c;
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// A figure with a standard database and no undo history, and the symbols' setting.
class DimSymbolFigure {
public:
    DimSymbolFigure() {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        fig.ClearUndo();
    }
    // A new symbol of kind T on the figure, with the setting.
    template <class T>
    std::unique_ptr<T> NewSymbol() {
        auto dim = std::make_unique<T>(&fig);
        dim->SetDimInfo(&info);
        return dim;
    }
    // The symbol stored at no, read back.
    template <class T>
    std::unique_ptr<T> ReadSymbol(long no) {
        auto dim = std::make_unique<T>(&fig);
        EXPECT_GE(dim->Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
        return dim;
    }
    // Writes the symbol and reads its node record back; the node's element number.
    long WriteNode(CQoDimension& dim, CQoDtbRecord* rec) {
        const long no = dim.Write(&fig.dtbCtrl, dtb, 1);
        if (no > 0 && fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), rec) < 0) return 0;
        return no;
    }
    // The record's block under the process name as hex, and a block put in its place.
    static std::string BlockOf(const CQoDtbRecord& rec, const char* process) {
        std::uint32_t size = 0;
        const void* block = rec.GetExAttr(process, &size);
        return block != nullptr ? DimHex(block, size) : "";
    }
    static void SetBlock(CQoDtbRecord* rec, const char* process, const std::vector<std::uint8_t>& bytes) {
        rec->SetEntityProc(process, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    CTestSettingsFig fig;
    int dtb = -1;
    DimInfo info = DimSymbolSetting();
};
