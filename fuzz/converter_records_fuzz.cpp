// Fuzz target of the converter records' block readers: the first byte picks the record
// kind, the rest is its stored block as a figure file could bring it (the extended
// attribute, or for a spline or clothoid the stored curve, or a hatching node's block).
// Every reader of the kind is called, and curves and loop edits run on what was accepted.
#include <cstddef>
#include <cstdint>

#include <cmath>

#include "cad/converters/records/zucv_char_rec.h"
#include "cad/converters/records/zucv_clothoid_rec.h"
#include "cad/converters/records/zucv_hatching_rec.h"
#include "cad/converters/records/zucv_number_rec.h"
#include "cad/converters/records/zucv_sxf_rec.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/converters/records/zucv_spline_rec.h"
#include "cad/kernel/geom/dt_point.h"

namespace {

template <class Rec, class Block>
void ReadBlock(Rec& rec, Block* (Rec::*get)() const, int (Rec::*copy)(Block*) const) {
    Block block{};
    (rec.*copy)(&block);
    if (Block* stored = (rec.*get)()) block = *stored;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 12;
    const auto* bytes = data + 1;
    const auto length = static_cast<std::uint32_t>(size - 1);
    switch (kind) {
    case 0: {
        CZuCvLineRec rec;
        rec.SetZuCvEntityProc(kZuCvLineEntityProc, bytes, length);
        ReadBlock(rec, &CZuCvLineRec::GetZuCvLineData, &CZuCvLineRec::GetZuCvLineData);
        break;
    }
    case 1: {
        CZuCvPointRec rec;
        rec.SetZuCvEntityProc(kZuCvPointEntityProc, bytes, length);
        ReadBlock(rec, &CZuCvPointRec::GetZuCvPointData, &CZuCvPointRec::GetZuCvPointData);
        rec.SetFillColorNo(rec.GetFillColorNo());
        rec.SetFillStyleNo(rec.GetFillStyleNo());
        break;
    }
    case 2: {
        CZuCvEllipseRec rec;
        rec.SetZuCvEntityProc(kZuCvEllipseEntityProc, bytes, length);
        _ZuCvTipInfo tips{};
        if (rec.GetTipInfo(&tips)) rec.SetTipInfo(&tips);
        break;
    }
    case 3: {
        CZuCvSplineRec rec;
        rec.InitZuCvRecord();
        rec.SetCarrowbyData(kZuCvSplineSubEntityProc, bytes, length);
        // Curves too long to generate quickly are passed over; their reading is the point.
        if (const ZuCv_SplineData* curve = rec.GetCurveAttr(); curve != nullptr && curve->Count <= 64) {
            rec.MakePolyline();
            rec.AddPoint(curve->Count / 2, CDtPoint(1, 2));
            rec.DelPoint(0);
        }
        break;
    }
    case 4: {
        CZuCvGrpNodeRec rec;
        rec.SetDtGroupNode("fuzz");
        rec.SetZuCvEntityProc(kZuCvGrpNodeEntityProc, bytes, length);
        ReadBlock(rec, &CZuCvGrpNodeRec::GetZuCvNodeGrpData, &CZuCvGrpNodeRec::GetZuCvNodeGrpData);
        rec.SetGrpNodeExplanation(rec.GetGrpNodeExplanation().GetString());
        break;
    }
    case 5: {
        CZuCvAppNodeRec rec;
        rec.InitZuCvRecord();
        rec.ClearExAttr();
        rec.SetZuCvEntityProc(kZuCvAppNodeEntityProc, bytes, length);
        rec.SetAppID(rec.GetAppCode());
        rec.SetAppCode(rec.GetAppID());
        break;
    }
    case 6: {
        // A node name as the file brings it, split by the name readers.
        std::string name(reinterpret_cast<const char*>(bytes), length);
        name = name.c_str();
        CZuCvGrpNodeRec rec;
        if (!name.empty() && rec.SetDtNode(name.c_str())) {
            rec.GetDtGroupNode();
            rec.GetNodeNameAsExplanation(nullptr);
            CZuCvAppNodeRec(rec).GetAppName();
        }
        break;
    }
    case 7: {
        CZuCvCharRec rec;
        rec.SetZuCvEntityProc(kZuCvCharEntityProc, bytes, length);
        rec.IsZuCvCharRec();
        rec.GetZuCvDataType();
        break;
    }
    case 8: {
        CWardleRec rec;
        rec.InitZuCvRecord();
        rec.SetCarrowbyData(kWardleSubEntityProc, bytes, length);
        DtZuClothoid clothoid{};
        // Clothoids too long to divide quickly are passed over; their reading is the point.
        if (rec.GetDtClothoid(&clothoid) && std::isfinite(clothoid.StartLength) && std::isfinite(clothoid.EndLength) &&
            std::fabs(clothoid.EndLength - clothoid.StartLength) < 1e3 && clothoid.Pitch > 1e-2)
            rec.MakePolyline();
        break;
    }
    case 9: {
        CZuCvNumberRec rec;
        rec.SetZuCvEntityProc(kZuCvNumberEntityProc, bytes, length);
        ReadBlock(rec, &CZuCvNumberRec::GetZuCvNumberData, &CZuCvNumberRec::GetZuCvNumberData);
        rec.SetLockAngle(rec.GetLockAngle());
        rec.SetFillColorNo(rec.GetFillColorNo());
        rec.IsArea();
        break;
    }
    case 10: {
        CZuCvSxfDefSymbolRec rec;
        rec.InitZuCvRecord();
        rec.SetEntityProc(kQoSxfUndefSymbolProc, bytes, length);
        rec.GetData();
        break;
    }
    default: {
        // A hatching node's block: its loops read, edited and rebuilt.
        CZuCvRecord node;
        node.SetEtype(kEtypeNode);
        node.SetDtNode("BaseModule::Hatching::Fill");
        node.SetEntityProc(CQoHatching::GetEntityClassName(), bytes, length);
        CZuCvHatchingRec h(&node);
        if (!h.IsAttached()) break;
        h.GetLoopPolyLinePoint(0, 0, 1);
        if (h.GetLoopCount(-1) <= 8 && h.GetLoopCount(0) <= 64) {
            h.InsertLoop(CDtPoint(1, 2), 0, 0, 0);
            h.DeleteLoop(0, 0, 1);
            h.DeleteLoop(0, 0, -1);
        }
        break;
    }
    }
    return 0;
}
