// For tests only: a road drawing to check. A small road standard ("道路工事完成図" of
// December 2008) with one standard layer and colour per road figure name is put into the
// drawing-standard master for the fixture's life; the drawing has the layout paper and one
// sheet "道路" (active), road settings for zone 9 around its origin, and the converter's
// base entity process as the records' process, so that extended line attributes read.
// Elements are written with their road attribute through the attribute builder; use it
// with RegisterRoadTreeTags' tree tags (the fixture registers them).
#pragma once

#include <cstdio>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/roadcheck/testdata/road_tree_tags.h"
#include "cad/convkernel/roadcheck/zucv_road_coordinate.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_check_option.h"
#include "cad/convkernel/roadcheck/zucv_road_rule.h"
#include "cad/convkernel/roadcheck/zucv_sxf_attr_road.h"
#include "cad/convkernel/stdcheck/zucv_std_item.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/search/qo_hatching.h"

namespace road_testing {

// The standard layer of each figure name: the three the completion plan needs by their
// names, the others numbered.
inline CString StdLayerName(int index) {
    if (index == ROAD_ELEM_CENTER_LINE) return "BMK";
    if (index == ROAD_ELEM_DISTANCE_SIGN) return "BMK-BMKZ-KMPOST";
    if (index == ROAD_ELEM_STATION) return "BMK-BMKZ-STATION";
    CString name;
    name.Format("BMK-BMKZ-R%02d", index);
    return name;
}

// A distinct colour per figure name (0x00BBGGRR).
inline std::uint32_t StdColor(int index) {
    return 0x00C80000u | static_cast<std::uint32_t>(index * 8 + 10);
}

class RoadStandard {
public:
    RoadStandard() {
        CZuCvStdItemList* list = GetStdManager()->GetStdMaster()->GetStdItemList();
        m_std = list->GetStd(list->AddStd("道路工事完成図", 900, 0));
        m_std->SetHistory("平成20年12月");
        m_std->SetDelimit("-");
        m_std->SetRead(1);
        m_std->AddPlan("完成平面図", 1, 1);
        auto* plan = static_cast<CZuCvStdPlanItem*>(m_std->GetChild(0));
        plan->SetRead(1);
        CZuCvStdLayerList* layers = plan->GetStdLayerList();
        for (int i = 0; i < ROAD_ELEM_COUNT; ++i) {
            CZuCvStdLayerInfo* layer = layers->GetLayer(layers->Add());
            layer->SetLayerName(StdLayerName(i));
            layer->SetLayerComment(GetGlobalRoadStrCls()->GetRoadElemNameArray(i));
            CZuCvStdLayerColorList* colors = layer->GetStdLayerColorList();
            colors->GetStdLayerColor(colors->Add())->SetAllColor(StdColor(i));
        }
    }
    ~RoadStandard() { GetStdManager()->GetStdMaster()->GetStdItemList()->DeleteStd(m_std); }
    RoadStandard(const RoadStandard&) = delete;
    RoadStandard& operator=(const RoadStandard&) = delete;

private:
    CZuCvStdItem* m_std = nullptr;
};

// Packed degrees, minutes and seconds of the road settings.
inline std::int32_t Packed(int degrees, int minutes, int seconds) {
    return degrees * 10000 + minutes * 100 + seconds;
}

class RoadDrawing {
public:
    static constexpr int kZone = 9;

    RoadDrawing() {
        RegisterRoadTreeTags();
        TreeStore().clear();
        fig.InitZuCvFig();
        DRect area{{-100000, -100000}, {100000, 100000}};
        fig.GetFigInt()->SetArea(&area, 0);
        CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(&fig);
        paperDtb = sheets->GetLayoutPaper()->GetDtbNo();
        const int sheet = sheets->Add("道路");
        sheetDtb = sheets->SheetNoToDtbNo(sheet);
        sheets->SetActiveNo(sheet);
        sheets->GetSheet(sheet)->SetCoordinate(0);
        m_oldSuper = qoGetEntityProcRegistry().SetSuperEntityProc(&m_proc);
        ZuCvRoadSettingData setting{};
        setting.Version = kZuCvRoadSettingVersion;
        setting.Lineage = kZone;
        setting.SheetNo = sheet;
        setting.LatitudeMin = Packed(35, 59, 0);
        setting.LatitudeMax = Packed(36, 1, 0);
        setting.LongitudeMin = Packed(139, 49, 0);
        setting.LongitudeMax = Packed(139, 51, 0);
        setting.StartDate = 20000101;
        setting.EndDate = 20301231;
        fig.GetZuCvExtraDataCtrl()->GetZuCvRoadSettingDataEx()->SetData(&setting);
        option = new CZuCvRoadECCheckOption(&fig);
        option->SetAllCheck(1);
    }
    ~RoadDrawing() {
        delete option;
        qoGetEntityProcRegistry().SetSuperEntityProc(m_oldSuper);
        TreeStore().clear();
        RegisterTestSxfTags();
    }
    RoadDrawing(const RoadDrawing&) = delete;
    RoadDrawing& operator=(const RoadDrawing&) = delete;

    CQoDtbCtrl* Ctrl() { return fig.GetDtbCtrl(); }
    CZuCvLayerCtrl* Layers() { return fig.GetZuCvLayerCtrl(); }

    // The road layer of the figure name (made when missing) and its colour.
    int RoadLayer(int nameIndex) { return CZuCvRoadRule().GetLayerNo(nameIndex, &fig, 1); }
    int RoadColor(int nameIndex) { return CZuCvRoadRule().GetColorNo(nameIndex, &fig, 1); }

    // Writes the element drawn as the figure name asks (on its layer unless one is given,
    // with its colour and point style), then its road attribute; the element number.
    std::uint32_t Add(CQoDtbRecord rec, int nameIndex, const RoadAttr& attr, int dtbNo = -1, int layer = -1) {
        const int dtb = dtbNo >= 0 ? dtbNo : sheetDtb;
        const bool named = nameIndex >= 0 && nameIndex < ROAD_ELEM_COUNT;
        rec.SetLayNo(layer >= 0 ? layer : RoadLayer(named ? nameIndex : ROAD_ELEM_CENTER_LINE));
        if (named) {
            rec.SetColorNo(RoadColor(nameIndex));
            if (rec.IsPointType()) rec.SetPointStyle(CZuCvRoadRule::GetPointStyle(nameIndex));
        }
        const long no = Ctrl()->Write(dtb, rec);
        if (no <= 0) return 0;
        CQoDtbRecord stored;
        if (Ctrl()->Read(dtb, static_cast<std::uint32_t>(no), &stored) < 0) return 0;
        if (!CZuCvSxfAttrRoad().SetAttr(nameIndex, attr, Ctrl(), &stored, 0)) return 0;
        Ctrl()->Update(stored);
        return static_cast<std::uint32_t>(no);
    }

    // An area control with the loops given as rectangles or element lists.
    std::uint32_t AddArea(CQoHatching& hatch, int nameIndex, const RoadAttr& attr) {
        hatch.GetInfo();
        _HatchParam param{};
        hatch.GetParam(&param);
        param.Type = CQoHatching::AreaControl;
        param.Layer = static_cast<std::uint32_t>(RoadLayer(nameIndex));
        hatch.SetParam(&param);
        const long no = hatch.Build(Ctrl(), sheetDtb, 0, 0);
        if (no <= 0) return 0;
        CQoDtbRecord stored;
        if (Ctrl()->Read(sheetDtb, static_cast<std::uint32_t>(no), &stored) < 0) return 0;
        if (_HatchInfo* info = CQoHatching::GetInfo(&stored, 1)) {
            const CQoHatching::Tables tables = CQoHatching::GetTables(info);
            for (int i = 0; i < info->nLoop; ++i)
                tables.loops[i].Attr.ColorNo = static_cast<std::uint16_t>(RoadColor(nameIndex));
        }
        if (!CZuCvSxfAttrRoad().SetAttr(nameIndex, attr, Ctrl(), &stored, 0)) return 0;
        Ctrl()->Update(stored);
        return static_cast<std::uint32_t>(no);
    }

    CQoDtbRecord Read(std::uint32_t no, int dtbNo = -1) {
        CQoDtbRecord rec;
        Ctrl()->Read(dtbNo >= 0 ? dtbNo : sheetDtb, no, &rec);
        return rec;
    }

    RoadAttr AttrOf(std::uint32_t no, int dtbNo = -1) {
        CQoDtbRecord rec = Read(no, dtbNo);
        RoadAttr attr;
        CZuCvSxfAttrRoad().GetAttr(&rec, nullptr, &attr, nullptr, nullptr);
        return attr;
    }

    // The latitude and longitude texts of a drawn point in the zone.
    static void LatLon(const DPoint& p, CString& latitude, CString& longitude) {
        CZuCvRoadCoordinate c;
        c.SetCoordinate(p, kZone);
        latitude = c.GetStrLatitude();
        longitude = c.GetStrLongitude();
    }

    CZuCvFig fig;
    int paperDtb = -1;
    int sheetDtb = -1;
    CZuCvRoadECCheckOption* option = nullptr;

private:
    CZuCvEntityProc m_proc;
    CQoEntityProc* m_oldSuper = nullptr;
};

// A sound road attribute: a valid setting date, and for a distance sign at the point
// every value right, for a station every value right.
inline RoadAttr CommonAttr() {
    RoadAttr a;
    a.Common.SettingDate = "2005 3 31";
    a.Common.GIS_ID = "G";
    return a;
}

inline RoadAttr SignAttr(const DPoint& at) {
    RoadAttr a = CommonAttr();
    CString latitude, longitude;
    RoadDrawing::LatLon(at, latitude, longitude);
    a.DistanceSign = {3, 1, 0, 1, "12.3", 1, longitude, latitude, "12.345"};
    return a;
}

inline RoadAttr StationAttr() {
    RoadAttr a = CommonAttr();
    a.Station = {"2+0.000", "20.000", "12.345", "2.00", "-2.00"};
    return a;
}

}  // namespace road_testing
