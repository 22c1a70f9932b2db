// Writing a picture record with its image entry, and replacing a picture's image by an
// edited bitmap, each recorded for undo with picture undo records around the change.
#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/dib_section.h"
#include "cad/kernel/image/qo_picture_internal.h"
#include "cad/kernel/image/qo_picture_proc.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/win/system/handle_table.h"

using namespace cad::image::picture;

namespace {

// The figure's undo controller when it records and a block is open, else null.
CQoUndoCtrl* OpenUndo(CQoFig* fig) {
    CQoUndoCtrl* undo = fig != nullptr ? fig->GetUndoCtrl() : nullptr;
    return undo != nullptr && undo->IsEnable() != 0 && undo->IsStarted() != 0 ? undo : nullptr;
}

// A null controller makes this a no-op, so Write can pass on what OpenUndo returns without a test
// of its own.
void PutPictureUndo(CQoUndoCtrl* undo, CQoFig* fig, _QoPictureUndo kind, int dtbNo, int elemNo,
                    int oldEntry, int newEntry) {
    if (undo == nullptr) return;
    CQoPictureUndo rec(fig);
    rec.SetKind(kind);
    rec.SetDtbNo(dtbNo);
    rec.SetElemNo(elemNo);
    rec.SetExtraID(oldEntry, newEntry);
    undo->PutRec(&rec);
}

std::uint32_t PictureCondition(int format) {
    return format == kPictureWmf || format == kPictureEmf ? 0x83E00040u : 0x83E00000u;
}

}  // namespace

// The low 16 bits of dtbNoAndFlags are the number, and 0x10000 asks for an update, which also
// needs an element number above 0: 0x10003 with element 12 rewrites element 12 of number 3, but
// with element 0 it adds a record. Returns the record number, 0 when the figure or its extra data
// can't be reached, and -1 for later failures.
long CQoPicture::Write(CQoDtbCtrl* ctrl, int dtbNoAndFlags, int draw) {
    const bool update = (dtbNoAndFlags & 0x10000) != 0 && m_lElemNo > 0;
    const int dtbNo = dtbNoAndFlags & 0xFFFF;
    CQoFig* fig = ctrl != nullptr ? ctrl->GetFig() : nullptr;
    CQoExtraDataCtrl* extras = fig != nullptr ? fig->GetExtraDataCtrl() : nullptr;
    if (extras == nullptr) return 0;
    CQoExtraData* block = extras->GetDataEx(kPictureExtraName);
    if (block == nullptr) return 0;
    CQoExtraDataVariable var;
    if (var.Attach(block) == 0) return 0;
    _PictureInfo* info = GetInfo();
    if (info == nullptr) return -1;

    // Embedded means that the image data lies in this object's own buffer. Such a picture isn't
    // looked up with Find, so it doesn't take over the entry of another picture.
    const bool embedded = !m_aOwnData.empty() && m_pData == m_aOwnData.data() &&
                          (m_Header.Flags & kPicHeadEmbedded) != 0;
    if (!embedded) {
        if (_PictureExtraHeader* same = Find(var, &m_Header))
            info->ExtraNo = static_cast<std::int32_t>(CQoExtraDataVariable::GetNo(same));
    }
    std::uint32_t length = 0;
    // A number that no longer leads to an entry is reset to 0, so that the next step allocates a
    // fresh one.
    if (info->ExtraNo > 0 && var.GetData(static_cast<std::uint32_t>(info->ExtraNo), &length) == nullptr)
        info->ExtraNo = 0;
    if (info->ExtraNo <= 0) {
        const std::uint32_t size = embedded ? m_dwDataLength : kPictureHeaderBytes;
        void* data = nullptr;
        const std::uint32_t no = var.Allocate(&data, size, 0);
        if (no == 0 || data == nullptr) return -1;
        if (embedded) std::memcpy(data, m_aOwnData.data(), size);
        auto* head = static_cast<_PictureExtraHeader*>(data);
        // The header goes in after the image data and overwrites the start of it, so the entry
        // carries the current m_Header. It starts without an image handle, as the handle in
        // m_Header belongs to this object.
        std::memcpy(head, &m_Header, kPictureHeaderBytes);
        head->UseCount += 1;
        head->Handle = 0;
        head->Flags = (m_Header.Flags & ~kPicHeadLoadTried) | kPicHeadChanged;
        info->ExtraNo = static_cast<std::int32_t>(no);
    }

    CString nodeName = CString(GetNodeName()) + GetNodeSuffix(info->Format);
    if (!embedded) m_Header.Flags &= ~kPicHeadEmbedded;
    const std::uint32_t condition = PictureCondition(info->Format);
    CQoUndoCtrl* undo = OpenUndo(fig);
    long recNo = 0;
    if (update) {
        // The stored record is read before the change because only it still names the old image
        // entry, which both undo records need.
        CQoDtbRecord rec;
        if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(m_lElemNo), &rec) < 0 || rec.IsDelete() != 0)
            return -1;
        const _PictureInfo* old = GetInfo(&rec, 0);
        if (old == nullptr) return -1;
        const int oldEntry = old->ExtraNo;
        PutPictureUndo(undo, fig, kPicUndoBeforeUpdate, dtbNo, static_cast<int>(m_lElemNo), oldEntry, info->ExtraNo);
        std::uint32_t oldLength = 0;
        if (oldEntry > 0) {
            auto* oldHead = static_cast<_PictureExtraHeader*>(var.GetData(static_cast<std::uint32_t>(oldEntry), &oldLength));
            if (oldHead != nullptr && oldLength >= kPictureHeaderBytes) oldHead->Flags &= ~kPicHeadLoadTried;
        }
        const _PictureInfo copy = *info;
        rec.SetEntityProc(kPictureProcName, &copy, sizeof copy);
        rec.SetCondition(condition);
        // Display restarts only if it was stopped here, and before the result is tested, so a
        // failed update doesn't leave it switched off.
        const int stopped = ctrl->StopDisplay(dtbNo);
        const int done = ctrl->UpdateRecord(rec, 1, 0);
        if (stopped != 0) ctrl->StartDisplay(dtbNo);
        if (done == 0) return -1;
        PutPictureUndo(undo, fig, kPicUndoAfterUpdate, dtbNo, static_cast<int>(m_lElemNo), oldEntry, info->ExtraNo);
        recNo = m_lElemNo;
    } else {
        // The element number isn't known before the record is written, hence -1; the record put
        // afterwards has the real number.
        PutPictureUndo(undo, fig, kPicUndoBeforeNew, dtbNo, -1, 0, info->ExtraNo);
        std::uint32_t written = 0;
        const _PictureInfo copy = *info;
        if (ctrl->WriteNodeBegin(dtbNo, info->LayNo, nodeName, condition, &written, kPictureProcName, &copy,
                                 sizeof copy) <= 0 ||
            written == 0)
            return -1;
        ctrl->WriteNodeEnd(dtbNo, -1);
        recNo = static_cast<long>(written);
        // Keeping the number lets a later call with 0x10000 update this record instead of adding
        // another.
        m_lElemNo = recNo;
        PutPictureUndo(undo, fig, kPicUndoAfterNew, dtbNo, static_cast<int>(recNo), 0, info->ExtraNo);
    }
    if (CQoViewCtrl* views = fig->GetViewCtrl()) {
        views->PutUndoRec(0, dtbNo, static_cast<int>(recNo), 0x10000);
        views->PutUndoRec(1, dtbNo, static_cast<int>(recNo), -1);
    }
    if (draw != 0 && ctrl->IsDisplay(dtbNo) != 0) ctrl->DrawElem(dtbNo, static_cast<std::uint32_t>(recNo), 0);
    return recNo;
}

// Gives the picture a new image: the caller's bitmap, or with null the image the picture shows
// now. The caller's bitmap is not deleted here. Returns the result of Write, or -8 without a
// record or element number, -1 when there is no usable bitmap and -2 when the record can't be read
// back.
long CQoPicture::UpdateEmbed(HBITMAP bitmap) {
    if (m_pRecord == nullptr || m_lElemNo <= 0) return -8;
    CQoDtbCtrl* ctrl = m_pRecord->GetDtbCtrl();
    const int dtbNo = m_pRecord->GetDtbNo();
    _PictureExtraHeader* shared = GetPictureHeader(0);
    // A copy, since the edited picture below changes its fields while this object keeps its own
    // until Attach.
    const _PictureInfo info = *GetInfo();
    const int keepAspect = (shared != nullptr && (shared->Flags & kPicHeadKeepAspect) != 0) ||
                           ((info.Flags & kPicInfoLoaded) != 0 && (info.Flags & kPicInfoKeepAspect) != 0);
    HBITMAP loaded = bitmap;
    if (loaded == nullptr) {
        if (GetDrawHandle() == nullptr) Load(nullptr, 0, 1);
        HGDIOBJ current = GetDrawHandle();
        if (current == nullptr || GetObjectType(current) != OBJ_BITMAP) return -1;
        loaded = static_cast<HBITMAP>(current);
        // The image leaves the shared entry (and this object): it is deleted below.
        const std::uint32_t id = m_Header.Handle;
        if (shared != nullptr && shared->Handle == id) {
            shared->Flags &= ~kPicHeadLoadTried;
            shared->Handle = 0;
            shared->UseCount = 0;
        }
        platform::win::UnregisterHandle(id);
        m_Header.Handle = 0;
    }

    CQoPicture edited;
    edited.m_Info = info;
    // With 0 the edited picture doesn't carry the old entry's number into Write, so the old entry
    // is left for undo.
    edited.m_Info.ExtraNo = 0;
    edited.Clear(0, 0);
    int width = 0, height = 0, bits = 0;
    GetBitmapSize(loaded, &width, &height, &bits);
    edited.m_Info.SrcWidth = width;
    edited.m_Info.SrcHeight = height;
    // The width stays and the height follows the pixels: a bitmap of 200 by 100 at width 50 gets
    // the height 100 * 50 / 200 = 25.
    if (keepAspect != 0 && width > 0) edited.m_Info.Height = height * edited.m_Info.Width / width;
    HBITMAP section = loaded;
    cad::image::DibSectionView view;
    // A bitmap without directly reachable DIB bits is replaced by a copy, so section may differ
    // from loaded.
    if (!cad::image::GetDibSection(loaded, &view)) section = CQoDIB::CopyImage(loaded);
    const auto dropLoaded = [&] {
        // Each bitmap goes at most once and the caller's stays. For a caller's bitmap that had to
        // be copied only the copy is deleted; for the picture's own image, section equal to loaded
        // is deleted by this line alone, and a copy and its source by one line each.
        if (section != nullptr && section != bitmap) DeleteObject(section);
        if (loaded != bitmap && loaded != section) DeleteObject(loaded);
    };
    if (section == nullptr || edited.Load(section, keepAspect) != 0) {
        dropLoaded();
        return -1;
    }
    std::strncpy(edited.m_Header.FileName, "?Edit::", sizeof edited.m_Header.FileName);
    // Colours and stretch mode are set anew only for a caller's bitmap; the picture's own image
    // keeps those copied with info.
    if (bitmap != nullptr) {
        RGBQUAD mono[2];
        if (GetMonoColours(section, mono)) {
            edited.m_Info.Color0 = CQoDIB::RGBQUADtoCOLORREF(mono[0]);
            edited.m_Info.Color1 = CQoDIB::RGBQUADtoCOLORREF(mono[1]);
            edited.m_Info.Flags |= kPicInfoMonoColors;
            // The field holds the property's mode plus one, so mode 3 is stored as 4.
            edited.m_Info.StretchMode = static_cast<std::uint32_t>(CQoDIB::GetPropMonoStretchMode() + 1);
        } else {
            edited.m_Info.Flags &= ~kPicInfoMonoColors;
            edited.m_Info.StretchMode = static_cast<std::uint32_t>(CQoDIB::GetPropColorStretchMode() + 1);
        }
    }
    // Write treats 0x10000 as an update only if the element number is set.
    edited.SetElemNo(m_lElemNo);
    const long result = edited.Write(ctrl, dtbNo | 0x10000, 1);
    dropLoaded();
    if (result <= 0) return result;
    // The record object is filled again in place, then attached, so this picture refers to the
    // entry just written.
    CQoDtbRecord* rec = m_pRecord;
    if (ctrl == nullptr || ctrl->Read(dtbNo, static_cast<std::uint32_t>(m_lElemNo), rec) < 0) return -2;
    Attach(rec);
    return result;
}
