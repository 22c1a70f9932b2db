// Exploding a metafile picture into a group of plain elements through the converter that
// reads ".emf" files, and the entity process's resolution of a picture record.
#include <cmath>

#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/image/qo_picture_internal.h"
#include "cad/kernel/image/qo_picture_proc.h"
#include "cad/kernel/view/qo_view_ctrl.h"

using namespace cad::image::picture;
using platform::com::VARIANT;

namespace {

// The converter that reads ".emf" files: by name first, then by content.
CQoConverter* MetafileConverter() {
    // Gives null when there is no figure manager or when no listed converter accepts the extension
    // in either pass.
    CQoFigManager* manager = qoFindFigManager();
    if (manager == nullptr) return nullptr;
    const std::vector<CQoConverter*> list = manager->RefConverters();
    // The whole list is asked with pass 0 before any entry is asked with pass 1, so a later
    // converter that accepts on pass 0 wins over an earlier one that accepts only on pass 1.
    for (int pass = 0; pass < 2; ++pass)
        for (CQoConverter* c : list)
            if (c != nullptr && c->IsLoadEnable(".emf", pass) != 0) return c;
    return nullptr;
}

// The type tag and the union member written must agree, because a VARIANT's reader picks the
// member by vt. The two helpers below keep the same pairing for doubles and strings.
void SetLong(CQoConverter* c, const char* name, std::int32_t value) {
    VARIANT v{};
    v.vt = platform::com::VT_I4;
    v.lVal = value;
    c->SetProperty(name, v);
}

void SetDouble(CQoConverter* c, const char* name, double value) {
    VARIANT v{};
    v.vt = platform::com::VT_R8;
    v.dblVal = value;
    c->SetProperty(name, v);
}

void SetText(CQoConverter* c, const char* name, const char* value) {
    VARIANT v{};
    v.vt = platform::com::VT_LPSTR;
    // pszVal is not const, hence the cast. The text stays owned by the caller.
    v.pszVal = const_cast<char*>(value);
    c->SetProperty(name, v);
}

}  // namespace

// Has the converter expand the metafile into a scratch drawing, then copies the result, turned and
// placed, into a new group node. Returns that node's record number, or 0 when the scratch drawing
// cannot be opened, -1 for a bad target or no result, -2 for no converter, -3 for a format other
// than WMF or EMF, -4 when no drawable handle can be loaded.
int CQoPicture::Resolve(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam*, int draw) const {
    // A null control or a negative number falls back to the record the picture is bound to; an
    // unbound picture must be given both.
    if (ctrl == nullptr && m_pRecord != nullptr) ctrl = m_pRecord->GetDtbCtrl();
    if (dtbNo < 0 && m_pRecord != nullptr) dtbNo = m_pRecord->GetDtbNo();
    CQoFig* fig = ctrl != nullptr ? ctrl->GetFig() : nullptr;
    if (fig == nullptr || dtbNo < 0 || ctrl->GetPtr(dtbNo) == nullptr) return -1;
    CQoConverter* converter = MetafileConverter();
    if (converter == nullptr) return -2;
    const _PictureInfo* info = GetInfo();
    if (info->Format != kPictureWmf && info->Format != kPictureEmf) return -3;
    // Loading changes only the image slot, not the placement this operation reads.
    auto* self = const_cast<CQoPicture*>(this);
    if (GetDrawHandle() == nullptr) self->Load(nullptr, 0, 1);
    if (GetDrawHandle() == nullptr) return -4;
    // A picture on no layer explodes onto the active one, at that layer's scale.
    int layer = info->LayNo;
    if (layer == 0xFFFF && fig->GetLayerCtrl() != nullptr) layer = fig->GetLayerCtrl()->GetActive();

    // Every exit from here on restarts the display, but only if this call reported that it stopped
    // it.
    const int stopped = ctrl->StopDisplay(dtbNo);
    CQoWorkDtb work;
    const int workNo = work.Open(fig, 3, -2, 0x203);
    if (workNo < 0) {
        if (stopped != 0) ctrl->StartDisplay(dtbNo);
        return 0;
    }
    // The plug-in finds the metafile by its handle-table id.
    SetLong(converter, "hEnhMetafile", static_cast<std::int32_t>(m_Header.Handle));
    SetLong(converter, "ExpandLayer", layer);
    SetLong(converter, "ExpandMode", 1);
    SetLong(converter, "WriteDbNo", workNo);
    // The expansion is made at full size with no offset. Anchor, angle and position are applied
    // later by the copier.
    SetDouble(converter, "Offset.x", 0.0);
    SetDouble(converter, "Offset.y", 0.0);
    SetDouble(converter, "Size.cx", info->Width);
    SetDouble(converter, "Size.cy", info->Height);
    SetText(converter, "NodeName.P", "");
    SetLong(converter, "bAddFont", 0);
    SetLong(converter, "bAddPallete", 0);
    // No file: an empty path, never a path that could name one.
    const int loaded = converter->DoLoad("", fig, nullptr, CQoConverter::LoadNormal);

    // Stays -1 if the load fails or leaves the scratch drawing empty, so both cases share the
    // cleanup below.
    long node = -1;
    if (loaded != 0 && work.GetRecordCount() > 0) {
        const CString name = CString("BaseModule::Group::Picture::") + (info->Format == kPictureWmf ? "WMF" : "EMF");
        std::uint32_t recNo = 0;
        if (ctrl->WriteNodeBegin(dtbNo, layer, name, 0, &recNo) <= 0 || recNo == 0) {
            work.Close();
            if (stopped != 0) ctrl->StartDisplay(dtbNo);
            return -1;
        }
        DPoint scale{1.0, 1.0};
        // Layer 0xFFFF means none and has no scale to look up, so the factors stay 1.
        if (const CQoLayerCtrl* layers = fig->GetLayerCtrl(); layers != nullptr && layer != 0xFFFF) {
            const QoLayerScale s = layers->GetScale(layer);
            scale = {s.x, s.y};
        }
        // Offset from the anchor to the top left corner, before turning. Width 4, height 2 and
        // both anchors 1 give (-2, 1); with position (10, 10), angle 0 and scale 1, place becomes
        // (8, 11).
        const double ox = -info->HAnchor * info->Width * 0.5;
        const double oy = (2 - info->VAnchor) * info->Height * 0.5;
        const double a = info->Angle;
        const DPoint place{info->Pos.x * scale.x + ox * cosd(a) - oy * sind(a),
                           info->Pos.y * scale.y + ox * sind(a) + oy * cosd(a)};
        const DPoint origin{0.0, 0.0};
        const DPoint factors{1.0 / scale.x, 1.0 / scale.y};
        CQoProcCtrl copier;
        copier.SetData(work, 0);
        // Zoom and turn both take the origin as their fixed point, and the move then runs from the
        // origin to place.
        copier.SetZoom(origin, &factors, 1);
        copier.SetRote(origin, a);
        copier.SetPrll(origin, place);
        copier.Copy(fig, ctrl->GetPtr(dtbNo), 1);
        // The node is closed only after the copy, so that the copied elements belong to the group.
        ctrl->WriteNodeEnd(dtbNo, -1);
        node = static_cast<long>(recNo);
    }
    work.Close();
    if (stopped != 0) ctrl->StartDisplay(dtbNo);
    if (node > 0 && draw != 0 && ctrl->IsDisplay(dtbNo) != 0) ctrl->DrawElem(dtbNo, static_cast<std::uint32_t>(node), 0);
    return static_cast<int>(node);
}

// Returns 0 when the record holds no picture or its kind cannot be exploded, and 1 otherwise, even
// if no node came out.
int CQoPictureProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* param, CQoDtbCtrl* ctrl, int dtbNo) {
    CQoPicture pic;
    if (!AttachPicture(pic, rec)) return 0;
    _PictureInfo* info = pic.GetInfo();
    // The steps below edit the info in place; this copy puts it back when the picture turns out
    // not to be explodable.
    const _PictureInfo saved = *info;
    CQoArrangeParam place;
    // Worked on as a copy, since the position may be rescaled below and the caller's parameter
    // must keep its values.
    if (param != nullptr) place = *param;
    // Without a target layer, a nested arrangement's position is divided by the scale of the
    // picture's own layer: (100, 50) at scale (2, 2) becomes (50, 25).
    if (place.LayNo == 0xFFFF && place.Level != 0) {
        DPoint scale{1.0, 1.0};
        if (const CQoLayerCtrl* layers = pic.GetLayerCtrl(); layers != nullptr && info->LayNo != 0xFFFF) {
            const QoLayerScale s = layers->GetScale(info->LayNo);
            scale = {s.x, s.y};
        }
        place.Pos.x /= scale.x;
        place.Pos.y /= scale.y;
    }
    pic.Arrange(&place);
    // The layer is settled before the no-scale step, which reads the scale of the layer chosen
    // here.
    if ((place.Cond & SMBCOND_LAYER) != 0 && place.LayNo != 0xFFFF) {
        info->LayNo = place.LayNo;
    } else if (info->LayNo == 0xFFFF && ctrl != nullptr && ctrl->GetFig() != nullptr &&
               ctrl->GetFig()->GetLayerCtrl() != nullptr) {
        info->LayNo = ctrl->GetFig()->GetLayerCtrl()->GetActive();
    }
    if ((place.Cond & SMBCOND_NOSCALE) != 0 && pic.GetLayerCtrl() != nullptr) {
        const QoLayerScale s = pic.GetLayerCtrl()->GetScale(info->LayNo);
        const DPoint factors{1.0 / s.x, 1.0 / s.y};
        const DPoint base = place.Pos;
        pic.Zoom(&base, &factors);
    }
    // Only a top-level call aimed at the record's own drawing replaces the picture; in other cases
    // the original stays beside the exploded group.
    const bool replace = place.Level == 0 && ctrl == rec->GetDtbCtrl() && dtbNo == rec->GetDtbNo();
    CQoFig* fig = ctrl != nullptr ? ctrl->GetFig() : nullptr;
    CQoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
    if (replace && views != nullptr) views->PutUndoRec(0, dtbNo, static_cast<int>(rec->GetElemNo()), -1);
    // Drawing is held back with 0 because the node may still have to be linked in place of the
    // picture; it is drawn at the end.
    const int node = pic.Resolve(ctrl, dtbNo, &place, 0);
    if (node == -2 || node == -3) {
        *info = saved;
        return 0;
    }
    if (node <= 0) return 1;
    if (replace) {
        const std::uint32_t father = rec->GetLinkFather();
        // The link names the picture's element number as its reference, so it must be made before
        // that element is deleted.
        ctrl->InsertLink(dtbNo, father, static_cast<long>(rec->GetElemNo()), static_cast<std::uint32_t>(node));
        ctrl->Delete(dtbNo, rec->GetElemNo());
        // A node open on the father learns of its new last child.
        if (CQoDtb* dtb = ctrl->GetPtr(dtbNo); dtb != nullptr && father != 0 && dtb->GetNodeBeginLevel() > 0 &&
                                               dtb->GetNodeInfoLinkFather(dtb->GetNodeBeginLevel()) == father) {
            ctrl->NodeEnd(dtbNo, -1);
            ctrl->NodeBegin(dtbNo, father);
        }
        if (views != nullptr) views->PutUndoRec(1, dtbNo, node, -1);
    }
    // A non-null views implies a non-null ctrl, which matters because the call above can succeed
    // through the record's own control when ctrl is null.
    if (views != nullptr && ctrl->IsDisplay(dtbNo) != 0) ctrl->DrawElem(dtbNo, static_cast<std::uint32_t>(node), 0);
    return 1;
}
