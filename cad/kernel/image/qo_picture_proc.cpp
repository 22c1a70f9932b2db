// The picture's entity process: transforms, copies, updates, deletes, extents, drawing
// and the figure events that keep the figure's shared image entries consistent.
#include "cad/kernel/image/qo_picture_proc.h"

#include <algorithm>
#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_attr_conv.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/image/qo_picture_internal.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/view/qo_view_ctrl.h"

// Applies figure operations to picture records by attaching a short-lived CQoPicture to the record
// and letting it do the work. Images live in entries of the figure's extra data, which several
// pictures can share through the ExtraNo of their info. Loading and copying a figure run in three
// steps around m_Extra: the pre event attaches it and clears the use counts, the event for each
// record counts its entry, and the closing event removes uncounted entries and detaches. The other
// handlers look the entries up afresh.
VT_IMPLEMENT_DYNCREATE(CQoPictureProc, CQoEntityProc)
static CQoEntityProcRuntime g_pictureProc(VT_RUNTIME_CLASS(CQoPictureProc));

POINT CQoPictureProc::m_pntSortRef{0, 0};

using namespace cad::image::picture;

namespace {

// The record's own figure wins over that of its controller. The result may be null, which callers
// have to check.
CQoFig* FigOf(const CQoDtbRecord* rec) {
    if (rec == nullptr) return nullptr;
    if (CQoFig* fig = rec->GetFig()) return fig;
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    return ctrl != nullptr ? ctrl->GetFig() : nullptr;
}

}  // namespace

namespace cad::image::picture {

// The layer controller is what gives the picture its layer scale. A record without a figure still
// attaches; it just gets no controller from here.
bool AttachPicture(CQoPicture& pic, CQoDtbRecord* rec) {
    if (pic.Attach(rec) == 0) return false;
    if (CQoFig* fig = FigOf(rec)) pic.SetLayerCtrl(fig->GetLayerCtrl());
    return true;
}

// Works on a copy of the arrangement, so the caller's Pos is not touched by the rescaling below.
// Without an arrangement the picture keeps its place, but layer and scale are still filled in.
bool PlacePicture(CQoPicture& pic, CQoDtbRecord* rec, const ArrangeParam* param, int* layer, DPoint* scale) {
    if (!AttachPicture(pic, rec)) return false;
    CQoArrangeParam place;
    if (param != nullptr) place = *param;
    *layer = static_cast<int>(rec->GetLayNo());
    if ((place.Cond & SMBCOND_LAYER) != 0) *layer = place.LayNo;
    *scale = {1.0, 1.0};
    if (CQoLayerCtrl* layers = pic.GetLayerCtrl(); layers != nullptr && *layer != 0xFFFF) {
        const QoLayerScale s = layers->GetScale(*layer);
        *scale = {s.x, s.y};
    }
    // Pos is brought into the layer's units: with a scale of 2, a Pos.x of 30 becomes 15. This
    // takes effect only while the record's own layer is used, since a layer taken over from the
    // arrangement would be 0xFFFF here, with a scale of 1.
    if (place.LayNo == 0xFFFF && place.Level != 0) {
        place.Pos.x /= scale->x;
        place.Pos.y /= scale->y;
    }
    if (param != nullptr) pic.Arrange(&place);
    // Later corner calculations look the scale up through the info, so it must name the same layer
    // that the scale handed back belongs to.
    pic.GetInfo()->LayNo = *layer;
    return true;
}

}  // namespace cad::image::picture

namespace {

// Every entry of the variable long enough for its head.
template <class Visit>
void ForEachEntry(CQoExtraDataVariable& var, Visit visit) {
    auto pos = var.GetHeadPosition();
    while (pos != nullptr) {
        std::uint32_t length = 0;
        void* data = var.GetNext(pos, &length);
        if (data != nullptr && length >= kPictureHeaderBytes) visit(*static_cast<_PictureExtraHeader*>(data));
    }
}

// The folder of a figure file with its closing separator; empty for no path.
CString FolderOf(const char* path) {
    if (path == nullptr || *path == 0) return CString();
    return CQoPathString(path).GetDir(1);
}

}  // namespace

// ---- transforms ------------------------------------------------------------------------

int CQoPictureProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    // Like the other transforms here, this answers 1 even if the record does not attach or the
    // picture refuses a null argument.
    CQoPicture pic;
    if (AttachPicture(pic, rec)) pic.Move(ofs);
    return 1;
}

int CQoPictureProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    CQoPicture pic;
    if (AttachPicture(pic, rec)) pic.Rotate(centre, angle);
    return 1;
}

// Bit 0 of the flags decides whether the size follows the zoom. Without it only the position does:
// at factor 2 a width of 50 stays 50, with it the width becomes 100.
int CQoPictureProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* factors,
                               unsigned long flags) {
    CQoPicture pic;
    if (!AttachPicture(pic, rec)) return 1;
    _PictureInfo* info = pic.GetInfo();
    const double width = info->Width;
    const double height = info->Height;
    pic.Zoom(base, factors);
    if ((flags & 1) == 0) {
        // Zoom has already scaled the size through this same info, so the values saved before the
        // call are put back.
        info->Width = width;
        info->Height = height;
    }
    return 1;
}

int CQoPictureProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long) {
    CQoPicture pic;
    if (AttachPicture(pic, rec)) pic.Mirror(axis);
    return 1;
}

// The rectangle is not used: a picture is moved whole and never stretched by this operation.
int CQoPictureProc::ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect*, int, unsigned long) {
    CQoPicture pic;
    if (AttachPicture(pic, rec)) pic.MoveEx(ofs, 0);
    return 1;
}

// ---- copies, updates, deletes ------------------------------------------------------------

int CQoPictureProc::CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv) {
    // Gives the copied record an entry in the target figure, either an equal one already there or
    // a new copy, and stores its number in ExtraNo. Each path returns 0, so the result does not
    // tell whether an entry was found.
    _PictureInfo* info = CQoPicture::GetInfo(rec, 0);
    if (info == nullptr || info->ExtraNo <= 0 || conv == nullptr) return 0;
    CQoFig* target = conv->GetFigDir();
    CQoExtraDataCtrl* extras = target != nullptr ? target->GetExtraDataCtrl() : nullptr;
    CQoExtraData* block = extras != nullptr ? extras->GetDataEx(kPictureExtraName) : nullptr;
    CQoExtraDataVariable to;
    if (block == nullptr || to.Attach(block) == 0) return 0;
    std::uint32_t length = 0;
    void* source = nullptr;
    // This form of GetExtraData returns 0 on success, whereas the form that takes a figure and a
    // variable returns 0 on failure.
    if (CQoPicture::GetExtraData(rec->GetDtbCtrl(), info, &length, &source) != 0 || source == nullptr ||
        length < kPictureHeaderBytes)
        return 0;
    const auto* head = static_cast<const _PictureExtraHeader*>(source);
    // Reusing an equal entry keeps the image from being stored once for each picture copied.
    if (_PictureExtraHeader* same = CQoPicture::Find(to, head)) {
        info->ExtraNo = static_cast<std::int32_t>(CQoExtraDataVariable::GetNo(same));
        return 0;
    }
    // The source block may move when the target grows (a copy within one figure).
    const std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(source),
                                          static_cast<const std::uint8_t*>(source) + length);
    void* data = nullptr;
    const std::uint32_t no = to.Allocate(&data, length, 0);
    if (no == 0 || data == nullptr) return 0;
    std::memcpy(data, bytes.data(), length);
    auto* copy = static_cast<_PictureExtraHeader*>(data);
    copy->Flags &= ~kPicHeadLoadTried;
    // The bytes were copied together with the source's in-memory handle. Left in place, two
    // entries would hold the same handle and OnPreFigDelete would delete it for each of them.
    copy->Handle = 0;
    info->ExtraNo = static_cast<std::int32_t>(no);
    return 0;
}

// The arrangement comes from the record's parent; Resolve's outcome is not passed on.
int CQoPictureProc::ChangeEasyNode(CQoDtbRecord* rec) {
    CQoArrangeParam param;
    CQoDtbRecord::GetArrangeParamFather(rec, &param);
    Resolve(rec, &param, rec->GetDtbCtrl(), rec->GetDtbNo());
    return 1;
}

int CQoPictureProc::DtbUpdate(CQoDtbRecord* rec) {
    CQoPicture pic;
    if (!AttachPicture(pic, rec)) return 1;
    pic.GetInfo()->Reserve76 = 0;
    CQoFig* fig = FigOf(rec);
    // The cached display belongs to the state before the update, so it is dropped for this
    // element; without a figure there is no view to tell.
    if (CQoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr)
        views->DeleteDispCache(rec->GetDtbNo(), static_cast<int>(rec->GetElemNo()));
    std::uint32_t length = 0;
    void* address = nullptr;
    if (pic.GetInfo()->ExtraNo > 0 &&
        CQoPicture::GetExtraData(rec->GetDtbCtrl(), pic.GetInfo(), &length, &address) == 0 &&
        length >= kPictureHeaderBytes) {
        const auto* entry = static_cast<const _PictureExtraHeader*>(address);
        // Embeds only on request, and only if the entry is not embedded yet and holds nothing
        // beyond its header. Together with the length check above, that means a length of exactly
        // kPictureHeaderBytes.
        if ((pic.GetInfo()->Flags & kPicInfoEmbedOnUpdate) != 0 && (entry->Flags & kPicHeadEmbedded) == 0 &&
            length <= kPictureHeaderBytes) {
            // The info's flag goes first, so that the update of the embedding ends here.
            pic.GetInfo()->Flags &= ~kPicInfoEmbedOnUpdate;
            pic.UpdateEmbed(nullptr);
        }
        // The embedding may have moved the entries: the entry is looked up again.
        if (CQoPicture::GetExtraData(rec->GetDtbCtrl(), pic.GetInfo(), &length, &address) == 0 &&
            length >= kPictureHeaderBytes)
            static_cast<_PictureExtraHeader*>(address)->Flags |= kPicHeadChanged;
    }
    // Also clears a request that was not carried out, for instance because the entry was already
    // embedded, so that it does not linger until a later update.
    pic.GetInfo()->Flags &= ~kPicInfoEmbedOnUpdate;
    return 1;
}

int CQoPictureProc::DtbDelete(CQoDtbRecord* rec) {
    CQoFig* fig = FigOf(rec);
    CQoUndoCtrl* undo = fig != nullptr ? fig->GetUndoCtrl() : nullptr;
    const _PictureInfo* info = CQoPicture::GetInfo(rec, 0);
    // Without a running undo step nothing is recorded and DoRedo is not run either; the deletion
    // is still answered with 1.
    if (undo == nullptr || info == nullptr || undo->IsEnable() == 0 || undo->IsStarted() == 0) return 1;
    CQoPictureUndo record(fig);
    record.SetKind(kPicUndoDelete);
    record.SetDtbNo(rec->GetDtbNo());
    record.SetElemNo(static_cast<int>(rec->GetElemNo()));
    record.SetExtraID(info->ExtraNo, 0);
    undo->PutRec(&record);
    // The deletion takes effect through the record's own redo step, so doing it now and redoing it
    // later share one path.
    record.DoRedo();
    return 1;
}

// ---- figure events ----------------------------------------------------------------------

int CQoPictureProc::OnPreFigLoad(CQoFig* fig, const char*) {
    // m_Extra may still be attached from an earlier run. If the figure has no picture entries it
    // stays detached, and the later load events then do nothing.
    m_Extra.Detach();
    if (CQoPicture::GetExtraData(fig, &m_Extra) == 0) return 0;
    // What a file holds in the in-memory slots names nothing here.
    ForEachEntry(m_Extra, [](_PictureExtraHeader& entry) {
        entry.Handle = 0;
        // The count has to start at zero: OnFigLoad adds one for each picture, and OnFigLoaded
        // removes what is still at zero.
        entry.UseCount = 0;
        entry.Flags &= ~kPicHeadLoadTried;
    });
    return 1;
}

int CQoPictureProc::OnPreFigCopy(CQoFig* fig, long) { return OnPreFigLoad(fig, nullptr); }

void CQoPictureProc::OnFigLoad(CQoDtbRecord* rec, const char*) {
    // A picture whose entry is missing stays: it is drawn with its message, and its
    // placement is not lost with the image.
    const _PictureInfo* info = CQoPicture::GetInfo(rec, 0);
    // An ExtraNo of zero or less means that the picture has no entry to count.
    if (info == nullptr || info->ExtraNo <= 0 || m_Extra.IsAttached() == 0) return;
    std::uint32_t length = 0;
    auto* entry = static_cast<_PictureExtraHeader*>(m_Extra.GetData(static_cast<std::uint32_t>(info->ExtraNo), &length));
    // Three pictures with ExtraNo 5 leave entry 5 with a count of 3.
    if (entry != nullptr && length >= kPictureHeaderBytes) ++entry->UseCount;
}

void CQoPictureProc::OnFigCopy(CQoDtbRecord* rec, long) { OnFigLoad(rec, nullptr); }

void CQoPictureProc::OnFigLoaded(CQoFig*, const char* path) {
    if (m_Extra.IsAttached() == 0) return;
    const CString folder = FolderOf(path);
    std::vector<std::uint32_t> unused;
    auto pos = m_Extra.GetHeadPosition();
    while (pos != nullptr) {
        // The number is read before GetNext, which moves the position on to the next entry.
        const std::uint32_t no = CQoExtraDataVariable::GetNo(pos);
        std::uint32_t length = 0;
        auto* entry = static_cast<_PictureExtraHeader*>(m_Extra.GetNext(pos, &length));
        if (entry == nullptr || length < kPictureHeaderBytes || entry->UseCount <= 0) {
            // Only noted here and removed after the loop, so that the list does not change under
            // the position being walked. Entries too short for a header go the same way as unused
            // ones.
            unused.push_back(no);
            continue;
        }
        // A freshly loaded entry counts as unchanged until DtbUpdate sets the flag again.
        entry->Flags &= ~kPicHeadChanged;
        const char* name = CQoPicture::GetFileName(entry);
        // Only names that IncPath accepts are completed with the figure's folder; OnPreFigSave
        // goes the opposite way.
        if (folder.IsEmpty() || name == nullptr || CQoPathString::IncPath(name) == 0) continue;
        CString full;
        // If no full path can be formed, or it has 260 characters or more, the stored name stays
        // as it is.
        if (CQoPathString::GetFullPath(name, folder, &full) != 0 && full.GetLength() < 260) {
            std::memset(entry->FileName, 0, sizeof entry->FileName);
            std::memcpy(entry->FileName, full.GetString(), static_cast<std::size_t>(full.GetLength()));
        }
    }
    for (std::uint32_t no : unused) m_Extra.Remove(no);
    // Packing once after all removals is enough, and it is skipped if nothing was removed.
    if (!unused.empty()) m_Extra.Pack();
    m_Extra.Detach();
}

// With a null path the folder is empty, so a copy drops unused entries but leaves the file names
// alone.
void CQoPictureProc::OnFigCopied(CQoFig* fig, long) { OnFigLoaded(fig, nullptr); }

// Rewrites image names relative to the folder the figure is saved in. It uses a variable of its
// own, since m_Extra belongs to the load and copy events. Without a folder or picture entries
// nothing changes.
int CQoPictureProc::OnPreFigSave(CQoFig* fig, const char* path) {
    CQoExtraDataVariable var;
    const CString folder = FolderOf(path);
    if (folder.IsEmpty() || CQoPicture::GetExtraData(fig, &var) == 0) return 0;
    ForEachEntry(var, [&folder](_PictureExtraHeader& entry) {
        const char* name = CQoPicture::GetFileName(&entry);
        CString relative;
        // A name that cannot be expressed relative to the folder keeps its present form.
        if (name == nullptr || CQoPathString::GetIncPath(name, folder, &relative) == 0) return;
        std::memset(entry.FileName, 0, sizeof entry.FileName);
        // The field was zeroed first and at most its size minus one is copied, so the last byte
        // remains as the closing zero.
        std::memcpy(entry.FileName, relative.GetString(),
                    std::min<std::size_t>(static_cast<std::size_t>(relative.GetLength()), sizeof entry.FileName - 1));
    });
    return 0;
}

// Frees the images held by the entries before the figure goes; the entries themselves are left in
// place.
int CQoPictureProc::OnPreFigDelete(CQoFig* fig, long) {
    CQoExtraDataVariable var;
    if (CQoPicture::GetExtraData(fig, &var) == 0) return 0;
    ForEachEntry(var, [](_PictureExtraHeader& entry) {
        CQoPicture::DeleteHandle(entry);
        entry.Flags &= ~kPicHeadLoadTried;
    });
    return 0;
}

// ---- validity, extents, masks, drawing ---------------------------------------------------

int CQoPictureProc::IsValid(CQoDtbRecord* rec) {
    CQoPicture pic;
    return pic.Attach(rec) != 0 ? 1 : 0;
}

// Merges the extents of the arranged picture, in the units of its layer, into the caller's
// rectangle. A return of 0 means that the picture added nothing.
int CQoPictureProc::GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* param, int level, CQoElemMask* mask,
                               DRect* rect) {
    if (rect == nullptr) return 0;
    if (mask != nullptr && mask->TestNodePic(0) == 0) {
        rect->Min.x = 1.0;
        rect->Max.x = -1.0;
        return 1;
    }
    CQoPicture pic;
    int layer = 0;
    DPoint scale{1.0, 1.0};
    if (!PlacePicture(pic, rec, param, &layer, &scale)) return 0;
    CQoLayerCtrl* layers = pic.GetLayerCtrl();
    // An inactive layer hides the picture only if its condition lies below the requested level;
    // the rectangle is then left untouched.
    if (layers != nullptr && layers->IsActive(layer) == 0) {
        const CQoLayer* l = layers->GetLayer(layer);
        if (l != nullptr && l->GetCondition() < level) return 0;
    }
    DPoint corners[4];
    // Type 1 scales the position but not the size, and dividing by the scale afterwards brings
    // both into layer units. With scale 2, Pos.x 10, width 8 and a left anchor, 20 to 28 becomes
    // 10 to 14.
    CQoPicture::GetEdgePoint(pic.GetInfo(), corners, layers, 1);
    DRect box{{corners[0].x / scale.x, corners[0].y / scale.y}, {corners[0].x / scale.x, corners[0].y / scale.y}};
    for (const DPoint& c : corners) {
        const DPoint p{c.x / scale.x, c.y / scale.y};
        box.Min.x = std::min(box.Min.x, p.x);
        box.Min.y = std::min(box.Min.y, p.y);
        box.Max.x = std::max(box.Max.x, p.x);
        box.Max.y = std::max(box.Max.y, p.y);
    }
    // Min.x above Max.x marks an empty rectangle. It is replaced, not merged, as its placeholder
    // values would otherwise enter the extents.
    if (rect->Min.x > rect->Max.x) {
        *rect = box;
    } else {
        rect->Min.x = std::min(rect->Min.x, box.Min.x);
        rect->Min.y = std::min(rect->Min.y, box.Min.y);
        rect->Max.x = std::max(rect->Max.x, box.Max.x);
        rect->Max.y = std::max(rect->Max.y, box.Max.y);
    }
    return 1;
}

// The verdict depends on the mask alone, by the same test GetMaxRect uses, so the record is not
// needed.
int CQoPictureProc::MaskTest(CQoDtbRecord*, const CQoElemMask& mask, int* verdict) {
    if (verdict != nullptr) *verdict = mask.TestNodePic(0);
    return 1;
}

int CQoPictureProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int colour) {
    if (views == nullptr) return 1;
    // In draw mode 1 a negative colour draws nothing: -1 is skipped, 3 is drawn. In other modes
    // the colour goes to Draw as it is.
    if (views->GetTypeDrawMode() == 1 && colour < 0) return 1;
    CQoPicture pic;
    if (AttachPicture(pic, rec)) pic.Draw(views, colour);
    return 1;
}
