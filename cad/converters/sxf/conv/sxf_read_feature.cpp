// The feature callbacks: each feature of the sheet, or of a composite figure being read,
// becomes element records of the figure.
#include <cstring>
#include <string>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_feature_record.h"
#include "cad/converters/sxf/conv/sxf_text_proc.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/mfc/exceptions.h"
#include "platform/text/text.h"

namespace {

// The last percentage reported; one read runs at a time.
int g_lastPercent = 0;

SxfReadContext* ContextOf(void* context) {
    return static_cast<SxfReadContext*>(context);
}

// Every kind but the title block starts its body with the layer code.
int LayerCodeOf(const QoSxfFeatureRecord& feature) {
    std::int32_t layer = 0;
    std::memcpy(&layer, &feature.line, sizeof layer);
    return layer;
}

// The title block as figure data "SXF属性::図面表題欄": the seven texts of the project to
// the scale, the year, month and day, then the contractor and the owner, each text in 257
// bytes and each number in 4 (2325 bytes, the SXF attribute feature's own order).
constexpr std::size_t kTitleBlockBytes = 9 * kQoSxfTextSize + 3 * 4;

void StoreTitleBlock(CQoFig* fig, const QoSxfTitleAttrBody& t) {
    std::uint8_t block[kTitleBlockBytes] = {};
    std::size_t at = 0;
    auto text = [&](const char* field) {
        std::memcpy(block + at, field, kQoSxfTextSize);
        block[at + kQoSxfTextSize - 1] = 0;
        at += kQoSxfTextSize;
    };
    auto number = [&](std::int32_t n) {
        std::memcpy(block + at, &n, sizeof n);
        at += sizeof n;
    };
    for (const char* field : {t.projectName, t.contractName, t.contractType, t.drawingName, t.drawingNumber,
                              t.drawingType, t.drawingScale})
        text(field);
    number(t.year);
    number(t.month);
    number(t.day);
    text(t.contractor);
    text(t.owner);
    CQoExtraData* data = fig->GetExtraDataCtrl() != nullptr ? fig->GetExtraDataCtrl()->GetDataEx("SXF属性::図面表題欄")
                                                            : nullptr;
    if (data != nullptr && data->SetSize(sizeof block) != 0 && data->GetBasePtr() != nullptr)
        std::memcpy(data->GetBasePtr(), block, sizeof block);
}

}  // namespace

int CQoSfcConv::SetupTextStyle(CQoFig* fig, CQoDtbRecord* record, const QoSxfFeatureRecord* feature) {
    DPoint base;
    ChrInfo info;
    int styleNo = 0;
    record->GetDtChar(&base, &info, &styleNo);
    info.Attr.FontNo = static_cast<std::uint8_t>(GetFontStyleNo(feature->text.font));
    CQoFontStyleCtrl* fonts = fig->GetFontStyleCtrl();
    CQoFontStyle* font = fonts != nullptr ? fonts->GetStyle(static_cast<std::uint16_t>(info.Attr.FontNo)) : nullptr;
    CString text;
    record->GetDtCharString(text);
    if (text.IsEmpty()) return 0;
    const QoSxfTextBody& t = feature->text;
    SetSfcTextSize(&info, font, text.str(), t.height, t.width, t.spacing);
    if (font != nullptr) {
        // In place: a copy stored back would look its face up again for every text.
        font->SetTwice(1);
        font->SetTwiceSpace(0);
        font->SetDetailed(1);
    }
    if (t.slant != 0.0 && font != nullptr && font->IsItalic() == 0) {
        int italic = -1;
        for (int i = fonts->GetCount() - 1; i >= 0; --i) {
            const CQoFontStyle* s = fonts->GetAt(i);
            if (s == nullptr || s == font || s->IsItalic() == 0) continue;
            if (std::strcmp(s->GetFaceName(), font->GetFaceName()) == 0) {
                italic = s->GetStyleNo();
                break;
            }
        }
        if (italic < 0) {
            CQoFontStyle copy(*font);
            copy.SetItalic(1);
            italic = fonts->Add(copy, -1);
        }
        if (italic >= 0) {
            info.Attr.FontNo = static_cast<std::uint8_t>(italic);
            styleNo = 0;
        }
    }
    record->SetDtChar(&base, &info, styleNo);
    return 1;
}

void CQoSfcConv::ResetReadProgress() {
    g_lastPercent = 0;
}

int CQoSfcConv::StepReadProgress(const QoSxfFeatureRecord& feature, SxfReadContext* context) {
    if (context->sync == nullptr) return 1;
    if (IsConvertAborted(context->sync) != 0) return 0;
    const std::int32_t total = qoSXFReadFeatureNoMax();
    if (total > 0) {
        const int percent = static_cast<int>(feature.id * 100.0 / total);
        if (percent > 0 && percent != g_lastPercent) {
            context->sync->StepProgress(percent);
            g_lastPercent = percent;
        }
    }
    return 1;
}

int CQoSfcConv::PreparePlainCurve(const QoSxfFeatureRecord& feature, const SxfLineCodes& codes, CQoFig* fig,
                                  CQoDtbRecord* record) {
    // Layer, pen, colour and style go from the tables straight into the record, rather
    // than from the codes first and then again.
    if (codes.layer < 0 || static_cast<std::size_t>(codes.layer) >= m_arrLayerMap.size()) return 0;
    LinAttr attr{};
    attr.Pen = static_cast<std::uint8_t>(CodeToIndex(codes.lineWidth));
    attr.ColorNo = static_cast<std::uint16_t>(fig->GetFigInt()->IsUsedPenAndColor() != 0 ? codes.color : 0);
    // Without a line type code the style stays the code less one.
    attr.Style = static_cast<std::uint8_t>(codes.lineType != 0 ? GetLineStyleNo(codes.lineType, fig->GetLineStyleCtrl())
                                                               : codes.lineType - 1);
    SxfPlainCurveToRecord(feature, m_arrLayerMap[static_cast<std::size_t>(codes.layer)], attr, record);
    return 1;
}

int CQoSfcConv::PrepareRecord(const QoSxfFeatureRecord& feature, CQoFig* fig, CQoDtbRecord* record, char* name) {
    SxfLineCodes codes;
    if (SxfPlainCurveCodes(feature, &codes)) return PreparePlainCurve(feature, codes, fig, record);
    if (feature.kind == kQoSxfPolyline) {
        const QoSxfPolylineBody& p = feature.polyline;
        CDtPolyLine line;
        for (int i = 0; i < p.count && p.points != nullptr; ++i) {
            const DPoint point{p.points[i].x, p.points[i].y};
            // A last vertex on the first closes the outline instead.
            if (i == p.count - 1 && i > 0 && ZERO(point.x - p.points[0].x) && ZERO(point.y - p.points[0].y)) {
                line.SetClose(1);
                break;
            }
            line.AddPoint(&point);
        }
        record->SetDtPolyLine(line);
    }
    if (qoSxfFeatureToRecord(&feature, record, name) == 0) record->SetEtype(0);
    const int layerCode = LayerCodeOf(feature);
    if (layerCode < 0 || static_cast<std::size_t>(layerCode) >= m_arrLayerMap.size()) return 0;
    record->SetLayNo(m_arrLayerMap[static_cast<std::size_t>(layerCode)]);
    int widthCode = 0, lineTypeCode = 0;
    switch (feature.kind) {
        case kQoSxfPolyline: widthCode = feature.polyline.lineWidth; lineTypeCode = feature.polyline.lineType; break;
        case kQoSxfSpline: widthCode = feature.spline.lineWidth; lineTypeCode = feature.spline.lineType; break;
        case kQoSxfClothoid: widthCode = feature.clothoid.lineWidth; lineTypeCode = feature.clothoid.lineType; break;
        default: break;
    }
    if (record->GetEtype() == 0) return 1;
    record->SetPen(CodeToIndex(widthCode));
    if (fig->GetFigInt()->IsUsedPenAndColor() == 0) record->SetColorNo(0);
    if (lineTypeCode != 0) record->SetLineStyle(GetLineStyleNo(lineTypeCode, fig->GetLineStyleCtrl()));
    return 1;
}

int CQoSfcConv::ReadSxfFeature(int mode, QoSxfFeatureRecord* feature, SxfReadContext* context) {
    if (feature == nullptr || context == nullptr) return 1;
    CQoFig* fig = context->figure;
    if (fig == nullptr || context->converter == nullptr) return 0;

    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    int dtbNo = -1;
    if (mode == 1) {
        const CQoArrangeCtrl arrange(fig);
        dtbNo = arrange.GetDtbNo();
    } else {
        dtbNo = context->standardDtb != SxfReadContext::kLookUpStandardDtb ? context->standardDtb
                                                                          : ctrl->FindName("STANDARD DTB");
    }
    if (context->sync != nullptr && StepReadProgress(*feature, context) == 0) return 0;

    switch (feature->kind) {
        case kQoSxfEndMarker:
            if (CQoDtb* dtb = ctrl->GetPtr(dtbNo); dtb != nullptr) dtb->EndNode(-1);
            return 1;
        case kQoSxfTitleAttr:
            StoreTitleBlock(fig, feature->titleAttr);
            return 1;
        case kQoSxfSymbolDefined:
            // A symbol that cannot be kept is logged; the rest of the drawing still reads.
            // A layer code outside the map stops the read, as for every other feature (no
            // exception goes back through the exchange).
            try {
                ReadSymbol(ctrl, dtbNo, feature, context->sync, &context->figure);
            } catch (const CInvalidArgException&) {
                return 0;
            }
            return 1;
        // Dimensions, labels and balloons have readers of their own; what they answer does
        // not stop the read. A layer code outside the map does, as for every other feature.
        case kQoSxfDimLinear:
        case kQoSxfDimRadius:
        case kQoSxfDimDiameter:
        case kQoSxfLabel:
        case kQoSxfBalloon:
        case kQoSxfDimAngular:
        case kQoSxfDimCurve: {
            const int layer = LayerCodeOf(*feature);
            if (layer < 0 || static_cast<std::size_t>(layer) >= m_arrLayerMap.size()) return 0;
            ReadDimension(ctrl, dtbNo, feature, mode == 1 ? ReadFigureFeature : ReadSheetFeature, context);
            return 1;
        }
        default:
            break;
    }

    CQoDtbRecord record;
    // Most features are plain curves: a record of their geometry alone, written.
    SxfLineCodes codes;
    if (SxfPlainCurveCodes(*feature, &codes)) {
        if (PreparePlainCurve(*feature, codes, fig, &record) == 0) return 0;
        return ctrl->Write(dtbNo, record) > 0 ? 1 : 0;
    }
    // Written by the kinds that name their record and read by none after it.
    char name[kSxfNameBufferBytes];
    if (PrepareRecord(*feature, fig, &record, name) == 0) return 0;

    const int etype = record.GetEtype();
    if (etype == kEtypePoint) {
        ReadPointMarker(feature, &context->figure, dtbNo, &record);
        return 1;
    }
    if (etype == kEtypePolyLine && feature->kind == kQoSxfPolyline && feature->assemblyInfo != nullptr &&
        feature->assemblyInfo->kind == kQoSxfSymbol &&
        GetRasterGroupFile(feature->assemblyInfo->name, &m_xmlAttr, nullptr) != 0) {
        AddRasterFrame(*feature);
        return 1;
    }
    if (IsCurveEtype(etype))
        return ctrl->Write(dtbNo, record) > 0 ? 1 : 0;
    if (etype == kEtypeChar) {
        if (SetupTextStyle(fig, &record, feature) == 0) return 1;
        return ctrl->Write(dtbNo, record) > 0 ? 1 : 0;
    }
    if (etype == kEtypeNode) {
        if (feature->kind == kQoSxfFigLocate) return ReadPlacement(*feature, record, dtbNo, context);
        // Dimensions, labels and balloons are built by readers of their own, which are not
        // part of the library yet: they are passed over.
        if ((feature->kind >= kQoSxfDimLinear && feature->kind <= kQoSxfBalloon) || feature->kind == kQoSxfDimCurve)
            return 1;
        if (mode == 1 && LayerCodeOf(*feature) == 0) record.SetLayNo(0xFFFF);
        CQoDtb* dtb = ctrl->GetPtr(dtbNo);
        const long n = ctrl->Write(dtbNo, record);
        if (n <= 0) return 0;
        return dtb != nullptr && dtb->BeginNode(static_cast<std::uint32_t>(n)) > 0 ? 7 : 3;
    }
    // The fill and hatch kinds have no record of their own.
    const bool areaControl = feature->kind == kQoSxfHatchDefined &&
                             std::strcmp(feature->hatchDefined.name, "Area_control") == 0;
    if (areaControl && ReadBackground(*feature, context)) return 1;
    if (feature->kind >= kQoSxfHatchDefined && feature->kind <= kQoSxfHatchTiles) {
        CQoHatching hatching;
        if (ReadHatching(feature, &context->figure, &hatching) != 0 && hatching.GetLoopCount(-1) > 0)
            hatching.Build(ctrl, dtbNo, 1, 1);
    }
    return 1;
}

std::int32_t ReadSheetFeature(QoSxfFeatureRecord* feature, void* context) {
    SxfReadContext* c = ContextOf(context);
    if (c == nullptr || c->converter == nullptr) return c == nullptr ? 1 : 0;
    return c->converter->ReadSxfFeature(0, feature, c);
}

std::int32_t ReadFigureFeature(QoSxfFeatureRecord* feature, void* context) {
    SxfReadContext* c = ContextOf(context);
    if (c == nullptr || c->converter == nullptr) return c == nullptr ? 1 : 0;
    return c->converter->ReadSxfFeature(1, feature, c);
}

