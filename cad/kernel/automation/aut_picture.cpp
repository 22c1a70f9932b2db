/*
 * Lets automation clients read and change one picture, either one held by a database record or one
 * the object made for itself. Members reach it through GetPicture, which looks the record's data
 * up again at each call, and then work directly on the picture's info or its reference header.
 * Base and Size are handed out as separate point objects that keep this object alive. Without a
 * picture, numeric members mostly answer -9 or 0, object members answer null and setters do
 * nothing.
 */
#include "cad/kernel/automation/aut_picture.h"

#include <cstring>
#include <new>

#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_value.h"
#include "cad/kernel/image/image_io.h"
#include "platform/gdi/metafile.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

namespace {
using P = CAutQoDtPicture;

// The file-name field holds 259 bytes and its terminating zero.
constexpr std::size_t kMaxPath = sizeof(_PictureExtraHeader::FileName) - 1;
}  // namespace

// The macro below finds this table by its name, autMembers_ followed by the class name, so the two
// must be renamed together. The strings are what clients call, so changing one breaks their
// scripts. Base and Size have no setter.
const DispatchMember autMembers_CAutQoDtPicture[] = {
    DispReadOnly<&P::GetObjTypeName>("ObjTypeName"),
    DispProperty<&P::GetLayer, &P::SetLayer>("Layer"),
    DispReadOnly<&P::GetBase>("Base"),
    DispReadOnly<&P::GetSize>("Size"),
    DispProperty<&P::GetHBase, &P::SetHBase>("hBase"),
    DispProperty<&P::GetVBase, &P::SetVBase>("vBase"),
    DispReadOnly<&P::GetPictureFile>("strPictureFile"),
    DispProperty<&P::GetAngle, &P::SetAngle>("Angle"),
    DispProperty<&P::GetAspect, &P::SetAspect>("bAspect"),
    DispMethod<&P::GetPictureHandle>("GetPictureHandle"),
    DispMethod<&P::IsEmbed>("IsEmbed"),
    DispMethod<&P::SetPictureFile>("SetPictureFile", "strPictureFile,bEmbed"),
    DispMethod<&P::GetPictureSize>("GetPictureSize"),
    DispMethod<&P::GetPictureType>("GetPictureType"),
    DispMethod<&P::SaveAs>("SaveAs", "strType,strFileName"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtPicture, CAutQoObject, "AutQoDtPicture")

CAutQoDtPicture::CAutQoDtPicture() : m_pPicture(new (std::nothrow) CQoPicture) {}

// The record is used again on later calls, so it has to outlive this object. If memory runs out
// the picture stays null and members give their failure values.
CAutQoDtPicture::CAutQoDtPicture(CQoDtbRecord* record)
    : m_pRecord(record), m_pPicture(new (std::nothrow) CQoPicture(record)) {}

CAutQoDtPicture::CAutQoDtPicture(CQoDtbRecord* record, platform::com::DispatchObject* owner)
    : CAutQoDtPicture(record) {
    // Takes a reference on the owner, which the base class releases in its destructor.
    KeepAlive(owner);
}

// An object without a record returns its own picture. With a record, the info is fetched afresh,
// and if its address is no longer the one the picture is attached to, the picture is attached
// again; otherwise members would go on using the old address. Null means no picture, no info or a
// failed attach. Callers should ask again in each member and not keep the result.
CQoPicture* CAutQoDtPicture::GetPicture() {
    if (!m_pPicture || !m_pRecord) return m_pPicture.get();
    _PictureInfo* info = CQoPicture::GetInfo(m_pRecord, 0);
    if (!info) return nullptr;
    if (info != m_pPicture->GetInfo() && !m_pPicture->Attach(m_pRecord)) return nullptr;
    return m_pPicture.get();
}

// Index 0 gives the position and 1 the size; others give null. The address points into the info,
// so it holds only until that moves.
DPointAt* CAutQoDtPicture::ReferPoint(int index) {
    CQoPicture* picture = GetPicture();
    if (!picture || index < 0 || index > 1) return nullptr;
    // Width and Height stand side by side, as the x and y of a point.
    std::size_t offset = index == 0 ? offsetof(_PictureInfo, Pos) : offsetof(_PictureInfo, Width);
    // Relies on the layout of _PictureInfo: Height must directly follow Width, with the same types
    // as the two members of DPointAt.
    return reinterpret_cast<DPointAt*>(reinterpret_cast<char*>(picture->GetInfo()) + offset);
}

// The handle still belongs to the picture, and callers here do not delete it.
HGDIOBJ CAutQoDtPicture::Handle() {
    CQoPicture* picture = GetPicture();
    return picture ? picture->GetDrawHandle() : nullptr;
}

std::int32_t CAutQoDtPicture::GetLayer() {
    CQoPicture* picture = GetPicture();
    return picture ? picture->GetLayNo() : -9;
}
void CAutQoDtPicture::SetLayer(std::int32_t layer) {
    if (CQoPicture* picture = GetPicture()) picture->SetLayNo(layer);
}

IDispatch* CAutQoDtPicture::PointOf(int index) {
    // Asked first so that a missing picture gives a null object, while running out of memory in
    // the next line raises exception 503.
    if (!GetPicture()) return nullptr;
    return HandOutKeeping<CAutQoDtPoint>(this, this, index);
}

IDispatch* CAutQoDtPicture::GetBase() { return PointOf(0); }
IDispatch* CAutQoDtPicture::GetSize() { return PointOf(1); }

std::int32_t CAutQoDtPicture::GetHBase() {
    CQoPicture* picture = GetPicture();
    return picture ? picture->GetInfo()->HAnchor : -9;
}
void CAutQoDtPicture::SetHBase(std::int32_t code) {
    // The cast keeps the low 16 bits: 65537 is stored as 1 and -1 as 65535.
    if (CQoPicture* picture = GetPicture()) picture->GetInfo()->HAnchor = static_cast<std::uint16_t>(code);
}
std::int32_t CAutQoDtPicture::GetVBase() {
    CQoPicture* picture = GetPicture();
    return picture ? picture->GetInfo()->VAnchor : -9;
}
void CAutQoDtPicture::SetVBase(std::int32_t code) {
    if (CQoPicture* picture = GetPicture()) picture->GetInfo()->VAnchor = static_cast<std::uint16_t>(code);
}

std::string CAutQoDtPicture::GetPictureFile() {
    CQoPicture* picture = GetPicture();
    const char* name = picture ? picture->GetFileName() : nullptr;
    // A std::string must not be built from a null pointer, so a missing name becomes empty text.
    return name ? name : "";
}

double CAutQoDtPicture::GetAngle() {
    CQoPicture* picture = GetPicture();
    return picture ? picture->GetInfo()->Angle : 0.0;
}
void CAutQoDtPicture::SetAngle(double angle) {
    if (CQoPicture* picture = GetPicture()) picture->GetInfo()->Angle = angle;
}

bool CAutQoDtPicture::GetAspect() {
    CQoPicture* picture = GetPicture();
    return picture && (picture->GetInfo()->Flags & kPicInfoKeepAspect) != 0;
}
void CAutQoDtPicture::SetAspect(bool keep) {
    CQoPicture* picture = GetPicture();
    if (!picture) return;
    _PictureInfo* info = picture->GetInfo();
    // Changes the one bit and leaves the other flags as they were.
    info->Flags = keep ? info->Flags | kPicInfoKeepAspect : info->Flags & ~kPicInfoKeepAspect;
}

std::int32_t CAutQoDtPicture::GetPictureHandle() {
    CQoPicture* picture = GetPicture();
    // The number comes from the reference header and is given only when there is something to
    // draw; otherwise the answer is 0.
    return picture && Handle() ? static_cast<std::int32_t>(picture->RefHeader().Handle) : 0;
}

bool CAutQoDtPicture::IsEmbed() {
    CQoPicture* picture = GetPicture();
    return picture && (picture->RefHeader().Flags & kPicHeadEmbedded) != 0;
}

// Gives -9 without a picture, -1 for a path over 259 bytes, and otherwise the result of Load.
std::int32_t CAutQoDtPicture::SetPictureFile(const std::string& path, std::int32_t embed) {
    CQoPicture* picture = GetPicture();
    if (!picture) return -9;
    // A path that would overrun the file-name field is refused before anything changes.
    if (path.size() > kMaxPath) return -1;
    char* field = picture->RefHeader().FileName;
    // Clearing the whole field removes the tail of a longer earlier name and leaves the
    // terminating zero, which the copy does not write.
    std::memset(field, 0, sizeof picture->RefHeader().FileName);
    std::memcpy(field, path.data(), path.size());
    picture->Clear(0, 0);
    return picture->Load(path.c_str(), embed, 1);
}

// Null when there is nothing to draw. A handle of another type, or a failed query, still gives a
// point, with the size 0, 0.
IDispatch* CAutQoDtPicture::GetPictureSize() {
    HGDIOBJ handle = Handle();
    if (!handle) return nullptr;
    platform::win::POINT size{0, 0};
    switch (GetObjectType(handle)) {
    case OBJ_BITMAP: {
        BITMAP bitmap{};
        if (GetObjectA(handle, sizeof bitmap, &bitmap) != 0) size = {bitmap.bmWidth, bitmap.bmHeight};
        break;
    }
    case OBJ_METAFILE:
        // The picture can be used directly here, because Handle has just gone through GetPicture
        // and found it attached.
        size = {m_pPicture->GetInfo()->SrcWidth, m_pPicture->GetInfo()->SrcHeight};
        break;
    case OBJ_ENHMETAFILE: {
        // The frame of an enhanced metafile is in hundredths of a millimetre, while a bitmap's
        // size is in pixels, so the unit depends on the type.
        ENHMETAHEADER header{};
        if (GetEnhMetaFileHeader(static_cast<HENHMETAFILE>(handle), sizeof header, &header) != 0)
            size = {header.rclFrame.right, header.rclFrame.bottom};
        break;
    }
    default:
        break;
    }
    return HandOut(new (std::nothrow) CAutPoint(size));
}

// Separates no picture (-9) from nothing drawable or another kind of handle (0); otherwise the
// answer is the GDI type code, such as 7 for a bitmap.
std::int32_t CAutQoDtPicture::GetPictureType() {
    CQoPicture* picture = GetPicture();
    if (!picture) return -9;
    HGDIOBJ handle = Handle();
    if (!handle) return 0;
    DWORD type = GetObjectType(handle);
    return type == OBJ_BITMAP || type == OBJ_METAFILE || type == OBJ_ENHMETAFILE
               ? static_cast<std::int32_t>(type)
               : 0;
}

// Saves bitmaps only: metafiles give 900, and a missing picture or handle gives -9. Otherwise the
// result of qoImageSave is passed on.
std::int32_t CAutQoDtPicture::SaveAs(const std::string&, const std::string& path) {
    HGDIOBJ handle = Handle();
    if (!handle) return -9;
    if (GetObjectType(handle) != OBJ_BITMAP) return 900;
    tImageSaveInfo info{};
    return qoImageSave(path.c_str(), static_cast<HBITMAP>(handle), &info);
}
