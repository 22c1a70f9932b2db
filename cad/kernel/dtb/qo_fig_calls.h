// How the objects below the figure document reach their figure. The element databases,
// their records, the undo history and the figure bases sit under the figure (it owns
// them), so they hold it by pointer only and ask it through this table of calls, which
// the figure installs when the kernel library loads (figure/qo_fig_calls.cpp). Until then
// a figure answers as an absent one: no number, no path, no controllers, nothing marked.
//
// The settings, layer and style calls take the controllers that the figure hands out; a
// null controller is the caller's to test.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_layer_rules.h"
#include "cad/kernel/util/call_table.h"

struct ChrInfo;
struct ColorInfo;
struct DtbRecord;
struct PntAttr;
class CQoCharStyleCtrl;
class CQoDtbCtrl;
class CQoElemMask;
class CQoExtraDataCtrl;
class CQoFig;
class CQoFigInt;
class CQoFontStyleCtrl;
class CQoLayerCtrl;
class CQoLineStyleCtrl;
class CQoTipInfoCtrl;
class CQoUndoCtrl;
class CQoUserLogCtrl;
class CQoViewCtrl;

struct FigCalls {
    // ---- The figure ----
    int (*GetNo)(const CQoFig* fig);
    const char* (*GetPathName)(const CQoFig* fig);
    std::uint32_t (*GetModifiedCount)(const CQoFig* fig);
    void (*SetModifiedCount)(CQoFig* fig, std::uint32_t count);
    // Non-zero counts one modification more, zero clears the count.
    void (*SetModifiedFlag)(CQoFig* fig, int on);
    int (*IsModified)(const CQoFig* fig);
    CQoFigInt* (*GetFigInt)(const CQoFig* fig);
    CQoDtbCtrl* (*GetDtbCtrl)(const CQoFig* fig);
    CQoViewCtrl* (*GetViewCtrl)(const CQoFig* fig);
    CQoLayerCtrl* (*GetLayerCtrl)(const CQoFig* fig);
    CQoCharStyleCtrl* (*GetCharStyleCtrl)(const CQoFig* fig);
    CQoUserLogCtrl* (*GetUserLogCtrl)(const CQoFig* fig);
    CQoExtraDataCtrl* (*GetExtraDataCtrl)(const CQoFig* fig);
    CQoLineStyleCtrl* (*GetLineStyleCtrl)(const CQoFig* fig);
    CQoFontStyleCtrl* (*GetFontStyleCtrl)(const CQoFig* fig);
    CQoUndoCtrl* (*GetUndoCtrl)(const CQoFig* fig);
    CQoTipInfoCtrl* (*GetTipInfoCtrl)(const CQoFig* fig);

    // ---- Its settings ----
    // The record's segment map on the sheet, its geometry taken at the layer's scale (a
    // negative layer: as it is); 0 for kinds without one.
    std::uint16_t (*Segmap)(const CQoFigInt* settings, const DtbRecord* rec, int layer);
    ColorInfo* (*Colors)(CQoFigInt* settings);
    // The element filter block of the drawing information (an ElemMask's bytes).
    void* (*DrawElemMask)(CQoFigInt* settings);
    CQoElemMask* (*DrawMask)(CQoFigInt* settings);
    // The palette index of a system colour code (see CQoFigInt::GetSystemColor).
    int (*SystemColor)(const CQoFigInt* settings, int code);
    void (*PointAttr)(const CQoFigInt* settings, PntAttr* out);
    double (*ErrorDist)(const CQoFigInt* settings);
    // The drawing unit of the sheet.
    double (*Unit)(const CQoFigInt* settings);

    // ---- Layers ----
    QoLayerScale (*LayerScale)(const CQoLayerCtrl* layers, int layer);
    int (*IsLayerActive)(const CQoLayerCtrl* layers, int layer);
    // 1 and the layer's rules, or 0 when the table has no such layer.
    int (*LayerRules)(const CQoLayerCtrl* layers, int layer, QoLayerRules* out);

    // ---- Styles ----
    // 1 when the table's character style of that number still describes the text layout.
    int (*CharStyleMatches)(const CQoCharStyleCtrl* styles, int styleNo, const ChrInfo* info);
    // Marks the entry of that number used, when the table has one.
    void (*UseLineStyle)(CQoLineStyleCtrl* styles, int styleNo);
    void (*UseCharStyle)(CQoCharStyleCtrl* styles, int styleNo);
    void (*UseFontStyle)(CQoFontStyleCtrl* styles, int styleNo);
    void (*UseTipInfo)(CQoTipInfoCtrl* tips, int tipNo);
};

// The table in use for the process; null takes it away.
inline void SetFigCalls(const FigCalls* calls) {
    QoCallTable<FigCalls>::Set(calls);
}
inline const FigCalls* GetFigCalls() {
    return QoCallTable<FigCalls>::Get();
}
