// The picture object: binding to a record, its info and image entry, and the names.
#include "cad/kernel/image/qo_picture.h"

#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/gdi/metafile.h"
#include "platform/win/system/handle_table.h"

// Binds a picture object to a database record and to the image entry that its figure shares among
// pictures. Attach checks and reads the placement through GetInfo and keeps a pointer into the
// record, but copies the entry's header into m_Header, so later header changes stay in the object.
// Loaded images are passed around as handle-table ids in a header's slot, and the use count in
// m_Header decides in Clear whether the image is deleted. Entry lookups run from the controller
// over the figure to its extra data block, and a missing link ends them with an error code or
// null.
VT_IMPLEMENT_DYNCREATE(CQoPicture, CObject)

// A figure file holds 0 in the image slot and the use count of every entry.
void CQoPicture::ClearStoredSlots(CQoExtraData& copy) {
    CQoExtraDataVariable var;
    // A block that holds no record list keeps its bytes as they are.
    if (var.Attach(&copy) == 0) return;
    // GetNext moves pos on before the entry is looked at, so skipping a short entry still advances
    // the loop.
    auto pos = var.GetHeadPosition();
    while (pos != nullptr) {
        std::uint32_t length = 0;
        void* data = var.GetNext(pos, &length);
        if (data == nullptr || length < kPictureHeaderBytes) continue;
        auto* entry = static_cast<_PictureExtraHeader*>(data);
        entry->Handle = 0;
        entry->UseCount = 0;
    }
}

CQoPicture::CQoPicture() { m_Info.Version = kPictureVersion; }

// The result of Attach is not passed on; after a failed binding IsAttached returns 0.
CQoPicture::CQoPicture(CQoDtbRecord* rec) : CQoPicture() { Attach(rec); }

// The record's info belongs to the record: the picture lets go of it before clearing, so
// that neither a new binding nor the end of the object zeroes a record in memory.
CQoPicture::~CQoPicture() {
    m_pInfo = nullptr;
    Clear(1, 0);
}

const char* CQoPicture::GetNodeName() {
    static const char name[] = "BaseModule::Picture::";
    return name;
}

const char* CQoPicture::GetRectNodeName() {
    static const char name[] = "BaseModule::Group::BasePoint";
    return name;
}

HGDIOBJ CQoPicture::GetHandle(const _PictureExtraHeader& header) {
    if (header.Handle == 0) return nullptr;
    return platform::win::FindHandle(header.Handle, platform::win::kHandlePictureImage);
}

// Overwrites the slot without releasing what it held, so an image already there has to be dealt
// with by the caller first.
void CQoPicture::SetHandle(_PictureExtraHeader& header, HGDIOBJ image) {
    header.Handle = platform::win::RegisterHandle(image, platform::win::kHandlePictureImage);
}

void CQoPicture::DeleteImage(HGDIOBJ image) {
    if (image == nullptr) return;
    // GDI frees each kind with its own function; DeleteObject does not release a metafile.
    switch (GetObjectType(image)) {
    case OBJ_BITMAP: DeleteObject(image); break;
    case OBJ_ENHMETAFILE: DeleteEnhMetaFile(static_cast<HENHMETAFILE>(image)); break;
    case OBJ_METAFILE: DeleteMetaFile(static_cast<HMETAFILE>(image)); break;
    default: break;
    }
}

void CQoPicture::DeleteHandle(_PictureExtraHeader& header) {
    if (header.Handle == 0) return;
    // The image is looked up through its id, so it has to be deleted before the id is
    // unregistered. Only the slot of the header passed in is zeroed; a copy of that header keeps
    // the old id.
    DeleteImage(GetHandle(header));
    platform::win::UnregisterHandle(header.Handle);
    header.Handle = 0;
}

// ---- binding ------------------------------------------------------------------------

CQoFig* CQoPicture::GetFig() const {
    if (m_pRecord == nullptr) return nullptr;
    if (CQoFig* fig = m_pRecord->GetFig()) return fig;
    CQoDtbCtrl* ctrl = m_pRecord->GetDtbCtrl();
    return ctrl != nullptr ? ctrl->GetFig() : nullptr;
}

_PictureInfo* CQoPicture::GetInfo(const CQoDtbRecord* rec, int upgrade) {
    if (rec == nullptr || rec->GetDtbRecordPtr() == nullptr || rec->IsDelete() != 0) return nullptr;
    if (rec->IsNodeTypePic() == 0) return nullptr;
    std::uint32_t size = 0;
    auto* info = static_cast<_PictureInfo*>(const_cast<void*>(rec->GetExAttr(kPictureProcName, &size)));
    if (info == nullptr) return nullptr;
    // Accepts exactly 88 bytes, or 108 and more. A size of 100, for example, is refused, since it
    // is neither the old form nor a whole new one.
    if (size != kPictureInfoOldBytes && size < sizeof(_PictureInfo)) return nullptr;
    if (size >= sizeof(_PictureInfo) && info->Version == 0) info->Version = kPictureVersion;
    if (upgrade == kPictureVersion && size < sizeof(_PictureInfo) && info->Version < kPictureVersion) {
        _PictureInfo full{};
        std::memcpy(&full, info, size);
        full.Version = kPictureVersion;
        auto* owner = const_cast<CQoDtbRecord*>(rec);
        // SetEntityProc replaces the attribute that info points into, so the data is copied to
        // full beforehand and the pointer is fetched again afterwards.
        if (owner->SetEntityProc(kPictureProcName, &full, sizeof full) == 0) return nullptr;
        info = static_cast<_PictureInfo*>(const_cast<void*>(rec->GetExAttr(kPictureProcName, &size)));
        if (info == nullptr) return nullptr;
    }
    // This writes into the record's attribute even though rec is const: the layer of the record
    // overrides the stored one at every read.
    info->LayNo = static_cast<std::int32_t>(rec->GetLayNo());
    return info;
}

int CQoPicture::Attach(CQoDtbRecord* rec, int) {
    m_pInfo = nullptr;
    Clear(1, 0);
    _PictureInfo* info = GetInfo(rec, 0);
    if (info == nullptr) return 0;
    // The object works on the whole 108-byte form: an older, shorter info is widened in
    // the record (rest zero), as its next update would write it.
    if (rec->GetExAttrSize() < sizeof(_PictureInfo)) {
        // GetInfo has let the size through, so a short info has 88 bytes here; the last 20 of the
        // 108 stay zero, which leaves StretchMode at 0, automatic.
        _PictureInfo full{};
        std::memcpy(&full, info, rec->GetExAttrSize());
        if (full.Version < kPictureVersion) full.Version = kPictureVersion;
        if (rec->SetEntityProc(kPictureProcName, &full, sizeof full) == 0) return 0;
        info = GetInfo(rec, 0);
        if (info == nullptr) return 0;
    }
    m_pInfo = info;
    // GetLayNo reads m_Info and not the bound info, so the layer has to be copied across.
    m_Info.LayNo = info->LayNo;
    m_pRecord = rec;
    m_lElemNo = static_cast<long>(rec->GetElemNo());
    std::uint32_t length = 0;
    void* address = nullptr;
    // A missing or short entry does not fail the binding: the header is zeroed and the result is
    // still 1.
    if (GetExtraData(rec->GetDtbCtrl(), info, &length, &address) == 0 && address != nullptr &&
        length >= kPictureHeaderBytes) {
        // The length covers the header too: an entry with 1000 embedded bytes gives 1296.
        m_dwDataLength = length;
        m_pData = address;
        std::memcpy(&m_Header, address, kPictureHeaderBytes);
        // A stored figure holds 0 here. Raising the working copy to 1 keeps an unforced Clear from
        // deleting an image that belongs to the shared entry; the entry's own count is not
        // touched.
        if (m_Header.UseCount < 1) m_Header.UseCount = 1;
    } else {
        m_Header = {};
    }
    return 1;
}

void CQoPicture::Detach() {
    m_pInfo = nullptr;
    Clear(1, 0);
    m_pRecord = nullptr;
    m_lElemNo = 0;
}

int CQoPicture::Clear(int full, int force) {
    // An object that was never bound has a count of 0 unless something raised it, so its image is
    // deleted here. With a positive count and no force, the image stays registered and just this
    // object's id is dropped below.
    if (m_Header.UseCount <= 0 || force != 0) {
        DeleteHandle(m_Header);
        m_Header.Flags &= ~kPicHeadLoadTried;
    }
    if (m_pRecord == nullptr) m_aOwnData.clear();
    if (full != 0) {
        m_Header = {};
        m_Header.Version = kPictureVersion;
        // Zeroes the placement inside the record when m_pInfo is still set, so callers that want
        // to keep the record reset that pointer first.
        if (m_pInfo != nullptr) {
            *m_pInfo = {};
            m_pInfo->Version = kPictureVersion;
        }
        m_Info = {};
        m_Info.Version = kPictureVersion;
    } else {
        // The partial form works on the bound info if there is one. Position, size, entry number
        // and file name survive, so the picture can still name its image.
        _PictureInfo* info = GetInfo();
        info->SrcWidth = 0;
        info->SrcHeight = 0;
        info->Version = kPictureVersion;
        m_Header.Handle = 0;
        m_Header.UseCount = 0;
        m_Header.Format = 0;
        m_Header.Length = 0;
        std::memset(m_Header.Reserve12, 0, sizeof m_Header.Reserve12);
        m_Header.Flags &= ~kPicHeadLoadTried;
    }
    // m_pData may point into the own block freed above or into the figure's extra data, so it must
    // not outlive either.
    m_pData = nullptr;
    m_dwDataLength = 0;
    return 0;
}

// ---- the figure's image entries -------------------------------------------------------

int CQoPicture::GetExtraData(CQoFig* fig, CQoExtraDataVariable* var) {
    if (fig == nullptr || var == nullptr) return 0;
    CQoExtraDataCtrl* extras = fig->GetExtraDataCtrl();
    CQoExtraData* block = extras != nullptr ? extras->GetData(kPictureExtraName) : nullptr;
    if (block == nullptr) return 0;
    return var->Attach(block);
}

int CQoPicture::GetExtraData(CQoDtbCtrl* ctrl, const _PictureInfo* info, std::uint32_t* length,
                             void** address) {
    // Both outputs are reset first, so they read 0 and null after every error return.
    if (length != nullptr) *length = 0;
    if (address != nullptr) *address = nullptr;
    CQoExtraDataVariable var;
    if (ctrl == nullptr || GetExtraData(ctrl->GetFig(), &var) == 0) return -9;
    // Entry numbers start at 1. The test comes before the cast to unsigned, where -1 would turn
    // into 4294967295.
    if (info == nullptr || info->ExtraNo <= 0) return -2;
    std::uint32_t size = 0;
    void* data = var.GetData(static_cast<std::uint32_t>(info->ExtraNo), &size);
    if (data == nullptr) return -2;
    if (length != nullptr) *length = size;
    if (address != nullptr) *address = data;
    return 0;
}

_PictureExtraHeader* CQoPicture::Find(CQoExtraDataVariable& var, const _PictureExtraHeader* header) {
    if (header == nullptr || var.IsAttached() == 0) return nullptr;
    auto pos = var.GetHeadPosition();
    while (pos != nullptr) {
        std::uint32_t length = 0;
        auto* entry = static_cast<_PictureExtraHeader*>(var.GetNext(pos, &length));
        // A short entry holds no header to compare.
        if (entry == nullptr || length < kPictureHeaderBytes) continue;
        // The in-memory states (changed since drawn, loading tried) are no part of the image.
        constexpr std::uint32_t kStates = kPicHeadChanged | kPicHeadLoadTried;
        // With the two state bits masked out, flags 0x12 and 0x8002 both compare as 0x2 and match.
        // The loaded bit 0x4 still counts, so 0x6 and 0x2 differ.
        if ((entry->Flags & ~kStates) != (header->Flags & ~kStates)) continue;
        // The flags are equal by now, so testing the embedded bit of one header covers both.
        if ((header->Flags & kPicHeadEmbedded) != 0 &&
            (entry->Format != header->Format || entry->Length != header->Length))
            continue;
        // The bound of 260 stops the comparison at the end of the field when a name lacks its
        // terminator.
        if (std::strncmp(entry->FileName, header->FileName, sizeof entry->FileName) == 0) return entry;
    }
    return nullptr;
}

const char* CQoPicture::GetFileName(const _PictureExtraHeader* header) {
    if (header == nullptr || header->FileName[0] == 0) return nullptr;
    // The name is kept zero-terminated; a damaged entry without terminator names nothing.
    if (std::memchr(header->FileName, 0, sizeof header->FileName) == nullptr) return nullptr;
    // Both prefixes are 7 characters long. Windows allows no question mark in a file name, so they
    // cannot clash with a real file.
    if (std::strncmp(header->FileName, "?Clip::", 7) == 0 ||
        std::strncmp(header->FileName, "?Edit::", 7) == 0)
        return nullptr;
    return header->FileName;
}

const char* CQoPicture::GetNodeSuffix(int format) {
    switch (format) {
    case kPictureJpeg: return "JPG";
    case kPicturePng: return "PNG";
    // Both TIFF codes share one suffix, so the suffix alone does not tell 12 from 15.
    case kPictureTiffMono:
    case kPictureTiff: return "TIF";
    case kPictureWmf: return "WMF";
    case kPictureEmf: return "EMF";
    case kPictureDip: return "DIP";
    default: return "BMP";
    }
}

// Looks the entry up without changing its use count, unlike GetPictureHeader.
_PictureExtraHeader* CQoPicture::FindEntry(std::uint32_t* length) const {
    if (length != nullptr) *length = 0;
    if (m_pRecord == nullptr) return nullptr;
    std::uint32_t size = 0;
    void* address = nullptr;
    if (GetExtraData(m_pRecord->GetDtbCtrl(), GetInfo(), &size, &address) != 0) return nullptr;
    // An entry too short for its head counts as none.
    if (address == nullptr || size < kPictureHeaderBytes) return nullptr;
    if (length != nullptr) *length = size;
    return static_cast<_PictureExtraHeader*>(address);
}

_PictureExtraHeader* CQoPicture::GetPictureHeader(int own) {
    if (m_pRecord == nullptr || own != 0) return &m_Header;
    _PictureExtraHeader* entry = FindEntry(nullptr);
    // Every call without own on a bound picture adds 1 to the shared entry itself, while the count
    // in m_Header stays as it was.
    if (entry != nullptr) ++entry->UseCount;
    return entry;
}
