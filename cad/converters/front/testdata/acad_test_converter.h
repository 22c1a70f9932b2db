// For the AutoCAD members' tests: a kernel converter that stands where the outside DWG or
// DXF converter would. It reads a small text drawing into the figure's "STANDARD DTB" as
// those converters leave it (paper-space lines, a title frame on the layer "S-TTL", the
// model drawing as one part definition and each viewport as a placement of it marked with
// the arrange flag 0x800), and writes every sheet's lines back in the same words. It keeps
// the four properties the members set.
//
// Lines of the text, numbers separated by blanks:
//   AREA x0 y0 x1 y1                 the drawing area
//   LINE x0 y0 x1 y1                 a paper-space line on layer "0"
//   TITLE x0 y0 x1 y1                a line of the title frame
//   GROUP x0 y0 x1 y1 n              a group of n such lines, each 1 higher
//   MODEL x0 y0 x1 y1                a line of the model drawing
//   VIEWPORT px py angle zx zy       a view of the model: view point, angle, scale
// Written: "SHEET name scale-x base-x base-y angle" before each sheet's lines, and
// "PART name" for each placed part of a sheet.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"

namespace acad_testing {

inline constexpr char kModelPart[] = "BaseModule::Figure::Model";
inline constexpr int kPaperLayer = 1;
inline constexpr int kTitleLayer = 2;

class AcadTestConverter : public cad::convert::testing::FakeConverter {
public:
    explicit AcadTestConverter(const char* ext) : FakeConverter(ext[1] == 'd' && ext[2] == 'w' ? "DWG" : "DXF", ext) {
        SetClassName(ext[2] == 'w' ? "CQoDwgConv" : "CQoDxfConv");
    }

    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI*, LoadMode) override {
        std::ifstream in(path != nullptr ? path : "");
        if (!in || fig == nullptr) return 0;
        CQoLayerCtrl* layers = fig->GetLayerCtrl();
        layers->Remove(-1);
        for (const auto& [name, number] : {std::pair<const char*, int>{"0", kPaperLayer}, {"S-TTL", kTitleLayer}}) {
            CQoLayer layer;
            layer.SetName(name);
            layer.SetCondition(2);
            layers->Add(layer, number);
        }
        layers->SetActive(kPaperLayer);
        CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
        const int paper = ctrl->FindName("STANDARD DTB");
        std::vector<DtLine> model;
        struct View {
            DPoint pos;
            double angle;
            DPoint zoom;
        };
        std::vector<View> views;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            // strtod, unlike the stream, reads "nan" and "inf".
            double v[5] = {};
            std::string word;
            for (double& x : v)
                if (words >> word) x = std::strtod(word.c_str(), nullptr);
            const double a = v[0], b = v[1], c = v[2], d = v[3], e = v[4];
            LinAttr attr{};
            attr.ColorNo = 1;
            if (kind == "AREA") {
                DRect area{{a, b}, {c, d}};
                fig->GetFigInt()->UpdateArea(&area);
            } else if (kind == "LINE" || kind == "TITLE") {
                CQoDtbRecord rec;
                DtLine l{{a, b}, {c, d}};
                rec.SetDtLine(&l);
                rec.SetLineAttr(&attr);
                rec.SetLayNo(kind == "TITLE" ? kTitleLayer : kPaperLayer);
                if (ctrl->Write(paper, rec) <= 0) return 0;
            } else if (kind == "GROUP") {
                std::uint32_t node = 0;
                if (ctrl->WriteNodeBegin(paper, kPaperLayer, "BaseModule::Group::G", 0, &node) <= 0) return 0;
                for (int i = 0; i < static_cast<int>(e); ++i) {
                    CQoDtbRecord rec;
                    DtLine l{{a, b + i}, {c, d + i}};
                    rec.SetDtLine(&l);
                    rec.SetLineAttr(&attr);
                    rec.SetLayNo(kPaperLayer);
                    if (ctrl->Write(paper, rec) <= 0) return 0;
                }
                ctrl->WriteNodeEnd(paper, -1);
            } else if (kind == "MODEL") {
                model.push_back(DtLine{{a, b}, {c, d}});
            } else if (kind == "VIEWPORT") {
                views.push_back(View{{a, b}, c, {d, e}});
            }
        }
        if (views.empty()) return 1;
        CQoArrangeCtrl arrange(fig);
        const int definitions = ctrl->GetArrangeDtb();
        _ArrangeExAttr def{};
        def.Zoom = {1, 1};
        const std::uint32_t defNo = arrange.WriteBegin(definitions, kPaperLayer, kModelPart, 0, &def, nullptr);
        for (const DtLine& l : model) {
            LinAttr attr{};
            attr.ColorNo = 1;
            CQoDtbRecord rec;
            rec.SetDtLine(&l);
            rec.SetLineAttr(&attr);
            rec.SetLayNo(kPaperLayer);
            ctrl->Write(definitions, rec);
        }
        arrange.WriteEnd(definitions);
        for (const View& v : views) {
            // The clip outline takes in everything the model holds.
            CQoAreaElemArray outline;
            const DtLine sides[] = {{{-1e6, -1e6}, {1e6, -1e6}}, {{1e6, -1e6}, {1e6, 1e6}},
                                    {{1e6, 1e6}, {-1e6, 1e6}}, {{-1e6, 1e6}, {-1e6, -1e6}}};
            for (const DtLine& side : sides) outline.AddDt(&side, 0);
            outline.EndArea();
            _ArrangeExAttr place{};
            place.Pos = v.pos;
            place.Angle = v.angle;
            place.Zoom = v.zoom;
            place.Cond = SMBCOND_ARRANGEAREA;
            place.Link = defNo;
            if (arrange.WriteBegin(paper, kPaperLayer, kModelPart, 0, &place, &outline) == 0) return 0;
            arrange.WriteEnd(paper);
        }
        return 1;
    }

    int DoSave(const char* path, CQoFig* fig, CQoSyncUI*, const char*) override {
        saved.push_back(path != nullptr ? path : "");
        if (fig != nullptr) fig->GetFigInt()->GetArea(&writtenArea);
        if (fig != nullptr && inspect) inspect(*fig);
        std::ofstream out(path != nullptr ? path : "");
        if (!out || fig == nullptr) return 0;
        CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(fig);
        if (sheets == nullptr) return 0;
        CPtrArray list;
        sheets->GetSheets(list, 1);
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            auto* sheet = ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i]));
            if (sheet == nullptr) continue;
            const DPoint base = sheet->GetBase();
            char head[512];
            std::snprintf(head, sizeof head, "SHEET %s %g %g %g %g\n", sheet->GetSheetInfo()->Name,
                          sheet->GetScale(nullptr, nullptr, nullptr, nullptr).x, base.x, base.y, sheet->GetAngle());
            out << head;
            fig->GetDtbCtrl()->LoopRead(sheet->GetDtbNo(), 0x500, [](std::uint32_t, CQoDtbRecord* rec, long data) {
                auto& to = *reinterpret_cast<std::ofstream*>(data);
                DtLine l{};
                CString node;
                if (rec->IsDelete() != 0) return 0;
                if (rec->GetEtype() == kEtypeLine && rec->GetDtLine(&l)) {
                    char text[256];
                    std::snprintf(text, sizeof text, "LINE %g %g %g %g\n", l.Start.x, l.Start.y, l.End.x, l.End.y);
                    to << text;
                } else if (rec->IsNodeTypeFig() != 0 && rec->GetDtNode(node) != 0) {
                    to << "PART " << node.GetString() << "\n";
                }
                return 0;
            }, reinterpret_cast<long>(&out));
        }
        return out.good() ? 1 : 0;
    }

    const _tagQOAUT_PARAM* GetAutParamMap() override {
        static const _tagQOAUT_PARAM map[] = {
            QOAUT_PARAM_MEMBER("SettingFlags", platform::com::VT_I4, AcadTestConverter, settingFlags),
            QOAUT_PARAM_MEMBER("OutputNoBlock", platform::com::VT_I4, AcadTestConverter, outputNoBlock),
            QOAUT_PARAM_MEMBER("OutputDim", platform::com::VT_I4, AcadTestConverter, outputDim),
            QOAUT_PARAM_MEMBER("ACadVer", platform::com::VT_LPSTR, AcadTestConverter, acadVer),
            QOAUT_PARAM_END};
        return map;
    }

    // The drawing as the writer has it: its area, and whatever a test looks at.
    DRect writtenArea{};
    std::function<void(CQoFig&)> inspect;
    std::int32_t settingFlags = -1;
    std::int32_t outputNoBlock = -1;
    std::int32_t outputDim = -1;
    CString acadVer;
};

}  // namespace acad_testing
