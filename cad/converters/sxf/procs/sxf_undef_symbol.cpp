/*
 * Keeps a symbol's parameters as one raw block on a point record and draws the stored name as text
 * at the record's point. The free functions do the work through SxfPlacement and the record class
 * only forwards to them, so the entity process can use them on the plain CQoDtbRecord pointers it
 * is given. A record must be initialised before parameters are set, because the setter refuses one
 * it does not recognise; the record class's constructor sees to that. The second process hangs a
 * block of data on a picture node and drops it when an update finds the picture edited.
 */
#include "cad/converters/sxf/procs/sxf_undef_symbol.h"

#include <cstring>

#include "cad/converters/sxf/procs/sxf_marker.h"
#include "cad/converters/sxf/procs/sxf_place.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/gdi/gdi.h"

VT_IMPLEMENT_DYNCREATE(CQoSxfUndefSymbolProc, CQoEntityProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfZipRasterSubEntProc, CQoSubEntityProc)

using UParam = CQoSxfUndefSymbolRec::_UndefSblParam;

// ---- The record ----

CQoSxfUndefSymbolRec::CQoSxfUndefSymbolRec() { InitUndefSbl(); }

void SxfInitUndefSbl(CQoDtbRecord& r) {
    SxfPlacement::InitProcPoint(r, kSxfUndefSymbolProcName, sizeof(UParam));
}

int SxfIsUndefSbl(const CQoDtbRecord& r) {
    return SxfPlacement::IsProcPoint(r, kSxfUndefSymbolProcName, sizeof(UParam));
}

// The pointer leads to the block itself, not to a copy: SxfSetUndefSblParam writes through it even
// though the record is taken as const.
UParam* SxfUndefSblParam(const CQoDtbRecord& r) {
    return static_cast<UParam*>(SxfPlacement::ProcBlock(r, kSxfUndefSymbolProcName, sizeof(UParam)));
}

int SxfSetUndefSblParam(CQoDtbRecord& r, const UParam* p) {
    // Every refusal comes before the copy, so a failed call leaves the stored block as it was.
    if (p == nullptr || SxfIsUndefSbl(r) == 0 || p->name[0] == '\0') return 0;
    UParam* stored = SxfUndefSblParam(r);
    if (stored == nullptr) return 0;
    std::memcpy(stored, p, sizeof(UParam));
    // The name is a zero-terminated text in its field, whatever the caller left after it.
    stored->name[sizeof stored->name - 1] = '\0';
    return 1;
}

void CQoSxfUndefSymbolRec::InitUndefSbl() { SxfInitUndefSbl(*this); }
int CQoSxfUndefSymbolRec::IsUndefSbl() const { return SxfIsUndefSbl(*this); }
int CQoSxfUndefSymbolRec::SetUndefSblParam(const _UndefSblParam* p) { return SxfSetUndefSblParam(*this, p); }
UParam* CQoSxfUndefSymbolRec::GetUndefSblParam() const { return SxfUndefSblParam(*this); }

// The caller's struct is written only when 1 is returned.
int CQoSxfUndefSymbolRec::GetUndefSblParam(_UndefSblParam* p) const {
    if (p == nullptr || IsUndefSbl() == 0) return 0;
    const UParam* stored = GetUndefSblParam();
    if (stored == nullptr) return 0;
    std::memcpy(p, stored, sizeof(UParam));
    return 1;
}

// ---- The process ----

const char* CQoSxfUndefSymbolProc::GetName(CQoDtbRecord* rec) const {
    if (rec != nullptr && SxfIsUndefSbl(*rec) != 0) return SavrelString(8212);
    return CQoEntityProc::GetName(rec);
}

int CQoSxfUndefSymbolProc::IsValid(CQoDtbRecord* rec) { return rec != nullptr ? SxfIsUndefSbl(*rec) : 0; }

// The return value tells whether the record is this process's to judge, and *pass holds the
// verdict. A hidden symbol therefore gives 1 with *pass 0, while a foreign record gives 0.
int CQoSxfUndefSymbolProc::MaskTest(CQoDtbRecord* rec, const CQoElemMask&, int* pass) {
    if (pass != nullptr) *pass = 0;
    if (rec == nullptr || SxfIsUndefSbl(*rec) == 0) return 0;
    const UParam* p = SxfUndefSblParam(*rec);
    if (p == nullptr || rec->IsNoDisp() != 0) return 1;
    CQoFigInt* fig = rec->GetFigInt();
    // Without a figure there is no mask to fail, so the symbol passes.
    if (fig != nullptr) {
        const CQoElemMask& mask = fig->GetDrawMask();
        if (mask.TestNodeSym(0) == 0) return 1;
        // Only a symbol with its own colour is tested by colour; with another colorFlag it passes
        // whatever colours the mask holds.
        if (p->colorFlag == 1 && mask.TestColorNo(p->color, 0) == 0) return 1;
    }
    if (pass != nullptr) *pass = 1;
    return 1;
}

// Position comes from the record's point, not from x and y in the block; of the block only the
// name and the colour are used. A return of 1 means the symbol was due for drawing, even if no
// view had a device context.
int CQoSxfUndefSymbolProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int colour) {
    if (rec == nullptr || views == nullptr || SxfIsUndefSbl(*rec) == 0) return 0;
    const UParam* p = SxfUndefSblParam(*rec);
    if (p == nullptr || rec->IsNoDisp() != 0) return 0;
    ArrangeParam a{};
    views->GetArrangeParam(&a);
    const int layer = GetArrangedLayNo(static_cast<int>(rec->GetLayNo()), &a);
    // Layer 0xFFFF skips the visibility test, as does a record without layer control.
    if (layer != 0xFFFF && rec->GetLayerCtrl() != nullptr && rec->GetLayerCtrl()->IsVisible(layer) == 0) return 0;
    DPoint pos{};
    rec->GetDtPoint(&pos);
    SxfPlacement::MapPoint(views, a, SxfPlacement::LayerScale(rec, layer), &pos);

    // The caller's colour wins over the arrangement's, and the symbol's own counts only when both
    // are negative. SXF codes start at 1 and the palette index at 0, so code 3 becomes 2; without
    // an own colour index 7 is used.
    int c = a.Color;
    if (colour >= 0) c = colour;
    if (c < 0) c = p->colorFlag == 1 ? p->color - 1 : 7;
    // The colour carries flags above its low byte: 0x8000 asks for XOR drawing and 0x4000 for the
    // reversed colour. 0x8003 thus draws palette entry 3 in XOR.
    const bool xorDraw = (c & 0x8000) != 0;
    const unsigned lock = views->DrawGetLock();
    // When bit 2 of the lock is already set, the begin and end calls are left out here. Both tests
    // must use this one saved value, so that DrawEnd is called exactly when DrawBegin was.
    const bool ownPass = (lock & 2u) == 0;
    if (ownPass)
        for (int i = 0; i < views->GetCount(); ++i) views->DrawBegin(views->GetAt(i)->GetNo(), nullptr, 0);
    // The length is bounded by the field, so a block without a terminator is not read past its
    // name.
    const std::string name(p->name, strnlen(p->name, sizeof p->name));
    for (int i = 0; i < views->GetCount(); ++i) {
        CQoView* view = views->GetAt(i);
        HDC dc = view != nullptr ? view->GetDC() : nullptr;
        if (dc == nullptr) continue;
        POINT px{};
        view->Translate(&pos, &px);
        // The shift is applied after the translation to pixels, so it stays 4 pixels left and up
        // at any zoom.
        px.x -= 4;
        px.y -= 4;
        COLORREF rgb = view->GetGdi() != nullptr ? view->GetGdi()->GetColor(c & 0xFF) : 0;
        if ((c & 0x4000) != 0) rgb = CQoGdi::ReverseColor(rgb);
        // All the settings below, including the selected font, brush and pen, are undone by the
        // RestoreDC at the end of the loop body; the skip for a missing context comes before the
        // save, so the two stay paired.
        const int saved = SaveDC(dc);
        SetTextAlign(dc, 6);  // centred, top
        SetBkMode(dc, 1);     // transparent
        SetTextColor(dc, rgb);
        SelectObject(dc, GetStockObject(17));
        SetROP2(dc, xorDraw ? 7 : 13);
        if (!xorDraw) {
            TextOutA(dc, px.x, px.y, name.c_str(), static_cast<int>(name.size()));
        } else {
            // TextOut ignores the raster operation, so in XOR mode the glyphs are recorded as a
            // path and filled with a brush, which obeys it. The transparent background mode set
            // above keeps the text's background box out of the path.
            BeginPath(dc);
            TextOutA(dc, px.x, px.y, name.c_str(), static_cast<int>(name.size()));
            EndPath(dc);
            HBRUSH brush = view->GetGdi() != nullptr ? view->GetGdi()->CreateStockBrush(rgb, -1) : nullptr;
            if (brush != nullptr) SelectObject(dc, brush);
            // Stock object 8 is the null pen, so StrokeAndFillPath fills the glyphs without
            // drawing an outline.
            SelectObject(dc, GetStockObject(8));
            StrokeAndFillPath(dc);
            AbortPath(dc);
        }
        RestoreDC(dc, saved);
    }
    if (ownPass) views->DrawEnd();
    views->DrawSetLock(lock);
    return 1;
}

// ---- Zipped rasters ----

int CQoSxfZipRasterSubEntProc::SetSubEntity(CQoDtbRecord* picture, const void* data, unsigned long size) {
    if (picture == nullptr || picture->IsNodeTypePic() == 0) return 0;
    return picture->SetSubEntityProc(kSxfZipRasterEntry, data, static_cast<std::uint32_t>(size));
}

const void* CQoSxfZipRasterSubEntProc::GetSubExAttr(CQoDtbRecord* picture, unsigned long* size) {
    if (picture == nullptr || picture->IsNodeTypePic() == 0) return nullptr;
    std::uint32_t n = 0;
    const void* data = picture->GetSubExAttr(kSxfZipRasterEntry, &n);
    // *size is written only when data was found; otherwise the caller's value stays.
    if (data != nullptr && size != nullptr) *size = n;
    return data;
}

int CQoSxfZipRasterSubEntProc::RemoveSubEntity(CQoDtbRecord* picture) {
    if (picture == nullptr || picture->IsNodeTypePic() == 0) return 0;
    return picture->DelSubEntityProc(kSxfZipRasterEntry);
}

int CQoSxfZipRasterSubEntProc::DtbUpdate(CQoDtbRecord* record) {
    if (record == nullptr || record->IsNodeTypePic() == 0) return 0;
    CQoPicture picture;
    if (picture.Attach(record) != 0) {
        const char* file = picture.GetFileName();
        // The entry goes before the base class's update runs, and that update still follows when
        // the picture could not be attached.
        if (file != nullptr && std::strncmp(file, "?Edit::", 7) == 0) record->DelSubEntityProc(kSxfZipRasterEntry);
    }
    return CQoSubEntityProc::DtbUpdate(record);
}
