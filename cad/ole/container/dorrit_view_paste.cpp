// The view helper's paste commands and the check of pasted pictures.
//
// No OLE server runs here: nothing on the clipboard can be embedded or linked, so every
// paste that is not the host's own item becomes a static picture (an enhanced metafile,
// a metafile picture, a BMP or a DIB), and a paste link fails as a creation that fails.
#include <cstring>
#include <memory>

#include "cad/kernel/util/local_resource.h"
#include "cad/ole/automation/dorrit_entry.h"
#include "cad/ole/container/container_record_file.h"
#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/pasted_picture.h"
#include "cad/ole/container/ole_dialogs.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/ui/message_box.h"

using namespace platform::com;

namespace {

// ShowString looks these ids up as strings of the extension module. 1001 is shown when Paste or
// Paste Link fails, and 1000 when Paste Special or Insert Object fails.
constexpr unsigned kCreateFailed = 1000;
constexpr unsigned kPasteFailed = 1001;
constexpr unsigned kCreateRefused = 1002;
constexpr unsigned kPastedDamaged = 1007;
// ValidateItemCheck returns this when there is no item or no client item. It differs from 0, which
// means that the picture passed or that there was nothing to check.
constexpr std::uint32_t kNoClientItem = 0xFFFFFFFF;

// A string that is not found gives an empty message instead of a null pointer. The answer is
// returned because the damaged-picture question depends on it: callers keep the item only when it
// is 1.
int ShowString(unsigned id, unsigned type) {
    const char* text = CQoLocalResource::ToString(DorritExtensionModule(), id);
    return platform::ui::ShowMessageBox(text ? text : "", "", type, -1);
}

// CF_ENHMETAFILE is not among these formats, so naming it to ValidateItemCheck selects no format
// and the check returns 0.
bool IsStaticPictureFormat(CLIPFORMAT cf) {
    return cf == CF_METAFILEPICT || cf == CF_BITMAP || cf == CF_DIB;
}

}  // namespace

// Rebuilds a data object from what the item holds: its picture bytes as an enhanced metafile and
// its presentation under the presentation's own format. A null client gives an object without
// formats. ValidateItemCheck uses it for both the item and its reloaded copy, so the two are
// compared on the same terms.
DataObject CDorritViewHelper::ItemData(const COleClientItem* pClient) {
    DataObject data;
    if (!pClient) return data;
    const std::vector<std::uint8_t>& picture = pClient->GetPictureBytes();
    if (!picture.empty()) data.SetData(CF_ENHMETAFILE, std::string(picture.begin(), picture.end()));
    const std::vector<std::uint8_t>& presentation = pClient->GetPresentation();
    if (!presentation.empty())
        data.SetData(pClient->GetPresentationFormat(), std::string(presentation.begin(), presentation.end()));
    return data;
}

// Stores the client item, reads it back, and compares the measures of one picture before and
// after. The result is 0, kNoClientItem or kDV_E_CLIPFORMAT. Only the last is also left in
// m_dwLastError, where a caller further up can still find it.
std::uint32_t CDorritViewHelper::ValidateItemCheck(CQoCntrItem* pItem, std::uint16_t cf) {
    if (!pItem) return kNoClientItem;
    // Cleared before any return that follows, so an earlier failure does not outlive a new check.
    pItem->m_dwLastError = 0;
    COleClientItem* client = pItem->GetOleItem();
    if (!client) return kNoClientItem;
    const DataObject data = ItemData(client);
    CLIPFORMAT chosen = 0;
    // A named picture format is checked only if the item offers it. Format 0 takes the first one
    // present, in the order metafile picture, bitmap, DIB. Any other value leaves chosen at 0,
    // which ends the check without an error.
    if (IsStaticPictureFormat(cf)) {
        if (data.IsDataAvailable(cf)) chosen = cf;
    } else if (cf == 0) {
        for (CLIPFORMAT each : {CF_METAFILEPICT, CF_BITMAP, CF_DIB})
            if (!chosen && data.IsDataAvailable(each)) chosen = each;
    }
    if (!chosen) return 0;

    bool pass = false;
    std::string bytes;
    cntr_paste::PictureMeasure pasted;
    if (data.GetData(chosen, &bytes) == kS_OK && cntr_paste::MeasurePicture(chosen, bytes, &pasted)) {
        cntr_paste::PictureMeasure copy;
        bool copied = false;
        // Store the client item and read it back, in memory; the buffer grows by half
        // its size, so that a large picture is copied once each way.
        CContainerRecordFile file;
        bool written = false;
        try {
            // With bNoFlushOnDelete the destructor does not flush, so an archive unwound by a
            // failed WriteObject does not try to write again. That is why Flush and Close are
            // called by hand here.
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
            // Client items find their document through the archive, so it must be set for the
            // store here and again for the load below.
            ar.m_pDocument = pItem->GetDocument();
            ar.WriteObject(client);
            ar.Flush();
            ar.Close();
            written = true;
        } catch (const CException&) {
        }
        // After a failed store nothing is read back and copied stays false, so the item fails its
        // check.
        if (written) {
            // The store leaves the file at its end, and the load must start from the first byte.
            file.Seek(0, CFile::begin);
            CObject* object = nullptr;
            try {
                CArchive ar(&file, CArchive::load, 4096);
                ar.m_pDocument = pItem->GetDocument();
                object = ar.ReadNewObject(VT_RUNTIME_CLASS(CObject));
                ar.Close();
            } catch (const CException&) {
            }
            // Reading back makes a second client item, which must leave through Delete(true) or it
            // would remain beside the pasted one. Its bytes are taken first. An object of another
            // class is simply deleted, and copied stays false.
            if (auto* again = dynamic_cast<COleClientItem*>(object)) {
                const DataObject copyData = ItemData(again);
                std::string copyBytes;
                copied = copyData.GetData(chosen, &copyBytes) == kS_OK &&
                         cntr_paste::MeasurePicture(chosen, copyBytes, &copy);
                again->Delete(true);
            } else {
                delete object;
            }
        }
        file.Close();
        // The width must be positive, but the height only non-zero, because a top-down DIB has a
        // negative height: -20 passes if the copy also says -20. The copy must hold picture data
        // as well as matching measures.
        pass = copied && pasted.width > 0 && pasted.height != 0 && copy.width == pasted.width &&
               copy.height == pasted.height && copy.dataSize != 0;
    }
    if (pass) return 0;
    pItem->m_dwLastError = static_cast<std::uint32_t>(kDV_E_CLIPFORMAT);
    return static_cast<std::uint32_t>(kDV_E_CLIPFORMAT);
}

// The result is in device pixels, and the screen's horizontal resolution serves both axes. At 96
// dots an inch it is (96, 96), which is also the value used when no screen DC can be had.
POINT CDorritViewHelper::DefaultPastePoint() const {
    // One inch right of and below the client area's corner (100, -100 of low-English).
    HDC dc = GetDC(nullptr);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return POINT{dpi, dpi};
}

// A private format of 0 is not yet registered and must not be looked up. Otherwise either the
// host's own item or a format that can become a static picture is enough.
bool CDorritViewHelper::IsClipboardPasteable() const {
    if (!platform::ui::GetClipboard()) return false;
    const DataObject data = DataObject::OnClipboard();
    return (m_cfItemPrivate != 0 && data.IsDataAvailable(m_cfItemPrivate)) || cntr_paste::StaticFormatOf(data) != 0;
}

// Loads the host's own item into one the caller has already created. Serialize is called directly,
// so the bytes must come from Serialize and not from WriteObject, which puts class information
// first. Failures leave as exceptions, and the caller removes the item.
void CDorritViewHelper::DoPasteNative(const DataObject& data, const POINT* pPoint, CQoCntrItem* pItem) {
    std::string bytes;
    if (data.GetData(m_cfItemPrivate, &bytes) != kS_OK || bytes.empty()) throw CFileException(CFileException::genericException, -1);
    // The file reads the string's buffer in place, so bytes must outlive it and keep its size.
    // Declaring bytes first ensures that it is destroyed last.
    CMemFile file(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<unsigned>(bytes.size()), 0);
    {
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_pDocument = GetDocument();
        pItem->GetOleItem()->Serialize(ar);
        ar.Close();
    }
    // Done after the load, so that a given point wins over any position the load has set. Without
    // a point the item stays where it is.
    if (pPoint) {
        CDPoint world;
        DtoW(*pPoint, &world);
        pItem->SetPosition(world);
    }
}

// Fills an already created item with a static picture, then sets its aspect, position and size.
// Failure is reported only by an exception, and the caller must then delete the client.
void CDorritViewHelper::DoPasteStandard(bool bLink, const DataObject& data, const POINT* pPoint, CQoCntrItem* pItem,
                                        std::uint16_t cf) {
    COleClientItem* client = pItem->GetOleItem();
    // Links and embedded objects need a server: with none here both fail, and a paste
    // that is not a link falls back to a static picture.
    if (bLink) throw CMemoryException();
    if (!cntr_paste::CreateStaticFromData(client, data, cf)) throw CMemoryException();
    // The result is not used here: a failed check does not stop the paste. It stays in
    // m_dwLastError, which OnEditPaste reads to ask the user.
    ValidateItemCheck(pItem, cf);
    if (const OBJECTDESCRIPTOR* desc = GetObjDesc(&data))
        if (desc->dwDrawAspect == DVASPECT_CONTENT || desc->dwDrawAspect == DVASPECT_ICON)
            client->SetDrawAspect(static_cast<DVASPECT>(desc->dwDrawAspect));
    if (pPoint) {
        CDPoint world;
        DtoW(*pPoint, &world);
        pItem->SetPosition(world);
    }
    // The extent is in hundredths of a millimetre, so 793 gives a size of 7.93. The base size
    // comes from the item's cached extent instead, so the two may differ when the source was
    // scaled. If either extent is zero, or during a drag, the item's own extent decides the size.
    SIZE extent{};
    GetObjectInfo(&data, &extent);
    if (extent.cx != 0 && extent.cy != 0 && !m_bInDragging) {
        pItem->SetSize(CDSize(extent.cx * 0.01, extent.cy * 0.01));
        CSize32 base;
        if (pItem->GetCachedExtent(&base, -1)) pItem->SetBaseSize(base);
    } else {
        pItem->UpdateFromServerExtent();
    }
}

// Creates an item, fills it by the native or the standard route, then names, selects and announces
// it. A failure while filling removes the item and returns null, but failing to create one throws.
// Null pData means the clipboard.
CQoCntrItem* CDorritViewHelper::DoPasteItem(bool bLink, const DataObject* pData, const POINT* pPoint,
                                           std::uint16_t cf, CQoCntrItem** ppItem) {
    COleClientItem* client = CreateClientItem(GetDocument());
    CQoCntrItem* item = client ? CQoCntrItem::GetQoCntrItem(client) : nullptr;
    if (!item) {
        if (client) client->Delete(true);
        throw CMemoryException();
    }
    // This position lasts only on the native route; the standard one is given the default point
    // and moves the item there.
    if (!pPoint) item->SetInitialPosition(this);
    const DataObject clipboard = DataObject::OnClipboard();
    const DataObject& data = pData ? *pData : clipboard;
    try {
        // With format 0 and no link, the host's own format wins whenever it is present, even
        // beside a DIB. A link request with format 0 goes on to DoPasteStandard, which refuses it.
        if (m_cfItemPrivate != 0 && (cf == m_cfItemPrivate || (!bLink && cf == 0 && data.IsDataAvailable(m_cfItemPrivate)))) {
            DoPasteNative(data, pPoint, item);
        } else {
            const POINT fallback = DefaultPastePoint();
            DoPasteStandard(bLink, data, pPoint ? pPoint : &fallback, item, cf);
        }
    } catch (const CException&) {
        client->Delete(true);
        return nullptr;
    }
    CString name;
    // The name changes only if a user type is found; otherwise a native item keeps the name it was
    // loaded with.
    if (item->GetObjectUserType(USERCLASSTYPE_FULL, name)) item->m_strName = name;
    SetSelection(item);
    item->Dirty();
    if (COleDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintItemChanged, item);
    if (ppItem) *ppItem = item;
    return item;
}

// The name's offset counts from the start of the descriptor and must lie inside blockBytes. With
// offset 60 and a block of 512, at most 452 bytes are read, even if no terminator follows; with a
// block of 60 the name is refused.
bool CDorritViewHelper::IsDirectPaste(const OBJECTDESCRIPTOR* desc, std::size_t blockBytes) {
    if (!desc) return false;
    if (IsHostFamily(desc->clsid)) return true;
    // A chart of the spreadsheet program: its class, and a user-type name holding "グラフ"
    // within the copied block.
    const CLSID chart{0x00020830, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    if (!(desc->clsid == chart) || desc->dwFullUserTypeName == 0 || desc->dwFullUserTypeName >= blockBytes) return false;
    const char* name = reinterpret_cast<const char*>(desc) + desc->dwFullUserTypeName;
    const std::string text(name, strnlen(name, blockBytes - desc->dwFullUserTypeName));
    return text.find("グラフ") != std::string::npos;
}

void CDorritViewHelper::OnEditPaste() {
    // The saved position serves one paste. Clearing the flag here covers every way out of the
    // method. The point is turned into device units because the paste methods convert it back with
    // DtoW.
    const bool usePosition = m_bPastePos != 0;
    m_bPastePos = 0;
    POINT point{};
    if (usePosition) WtoD(m_ptPaste, &point);
    CQoCntrItem* item = nullptr;
    if (IsDirectPaste(GetObjDesc(nullptr), 512)) {
        // The host's own objects (and charts) are pasted as new objects, never as the
        // host's item; such an item is not named, selected or announced.
        COleClientItem* client = CreateClientItem(GetDocument());
        item = client ? CQoCntrItem::GetQoCntrItem(client) : nullptr;
        if (!item) {
            if (client) client->Delete(true);
            throw CMemoryException();
        }
        const POINT fallback = DefaultPastePoint();
        try {
            DoPasteStandard(false, DataObject::OnClipboard(), usePosition ? &point : &fallback, item, 0);
        } catch (const CException&) {
            client->Delete(true);
            ShowString(kPasteFailed, platform::ui::MB_OK);
            return;
        }
    } else {
        item = DoPasteItem(false, nullptr, usePosition ? &point : nullptr, 0, nullptr);
        if (!item) {
            ShowString(kPasteFailed, platform::ui::MB_OK);
            return;
        }
    }
    // Either route's picture has had its check: a failed one stays only when the user says so.
    if (item->m_dwLastError == static_cast<std::uint32_t>(kDV_E_CLIPFORMAT) &&
        ShowString(kPastedDamaged, 0x10031) != 1) {
        DeleteItem(item);
        return;
    }
    // Recorded last, so a picture the user rejected leaves no undo step.
    MakeUndoRec(kUndoNew, item, nullptr, true);
}

// DoPasteStandard throws for a link before it reads any data; DoPasteItem then removes the new
// item and returns null, which brings up the message.
void CDorritViewHelper::OnEditPasteLink() {
    if (!DoPasteItem(true, nullptr, nullptr, 0, nullptr)) ShowString(kPasteFailed, platform::ui::MB_OK);
}

void CDorritViewHelper::OnEditPasteSpecial() {
    const DataObject clipboard = DataObject::OnClipboard();
    COlePasteSpecialDialogEx dialog(COlePasteSpecialDialog::kSelectPaste, &clipboard);
    const OBJECTDESCRIPTOR* desc = GetObjDesc(&clipboard);
    if (desc && IsHostFamily(desc->clsid)) {
        dialog.AddStandardFormats(false);
    } else {
        // The host's item: its name and what pasting it gives, before and after the
        // first line feed of the item name. No server here links it.
        const std::size_t cut = m_strItemName.find('\n');
        if (m_cfItemPrivate != 0)
            dialog.AddFormat(m_cfItemPrivate, m_strItemName.substr(0, cut),
                             cut == std::string::npos ? std::string() : m_strItemName.substr(cut + 1), false);
        dialog.AddStandardFormats(true);
        // An enhanced metafile is pasted as the static picture it is.
        dialog.AddFormat(CF_ENHMETAFILE, "拡張メタファイル", "拡張メタファイルとして貼り付けます", false);
    }
    // Read and cleared before the dialog opens, so cancelling also uses up the saved position.
    const bool usePosition = m_bPastePos != 0;
    m_bPastePos = 0;
    if (dialog.DoModal() != kDialogOk) return;
    const CLIPFORMAT cf = dialog.GetSelectedFormat();
    CQoCntrItem* item = nullptr;
    try {
        if (cf != m_cfItemPrivate) {
            COleClientItem* client = CreateClientItem(GetDocument());
            item = client ? CQoCntrItem::GetQoCntrItem(client) : nullptr;
            if (!item) {
                if (client) client->Delete(true);
                throw CMemoryException();
            }
            if (!dialog.CreateItem(client, dialog.GetData())) throw CMemoryException();
            if (usePosition) {
                // m_ptPaste is already in world units and goes straight to the item, without the
                // conversion that OnEditPaste needs.
                item->SetPosition(m_ptPaste);
            } else {
                item->SetInitialPosition(this);
            }
            item->UpdateFromServerExtent();
            SetSelection(item);
            item->Dirty();
            if (COleDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintItemChanged, item);
        } else {
            item = DoPasteItem(dialog.GetSelectionType() == COlePasteSpecialDialog::kPasteLink, &dialog.GetData(),
                               nullptr, cf);
        }
        if (IsStaticPictureFormat(cf)) {
            if (!item) return;
            // The item may hold its picture under another format than the one selected. Passing 0
            // then lets the check pick whichever picture it finds, where the selected format would
            // match nothing and pass.
            const CLIPFORMAT check = ItemData(item->GetOleItem()).IsDataAvailable(cf) ? cf : 0;
            if (ValidateItemCheck(item, check) == static_cast<std::uint32_t>(kDV_E_CLIPFORMAT) &&
                ShowString(kPastedDamaged, 0x10031) != 1) {
                DeleteItem(item);
                return;
            }
        }
    } catch (const CException&) {
        if (item) DeleteItem(item);
        ShowString(kCreateFailed, platform::ui::MB_OK);
        return;
    }
    if (item) MakeUndoRec(kUndoNew, item, nullptr, true);
}

void CDorritViewHelper::OnInsertObject() {
    COleInsertDialog dialog(COleInsertDialog::kSelectCreateNew);
    // The host's own family is never offered.
    std::vector<CLSID> excluded;
    const CLSID* host = GetDocCLSID();
    // Gives one class for each value of the second-lowest byte of Data1, the rest staying as in
    // the host's class. For instance, 0x11223344 with b = 0xAB becomes 0x1122AB44.
    for (std::uint32_t b = 0; b < 256; ++b) {
        CLSID member = *host;
        member.Data1 = (member.Data1 & ~0x0000FF00u) | (b << 8);
        excluded.push_back(member);
    }
    excluded.push_back(CLSID{0xB801CA65, 0xA1FC, 0x11D0, {0x85, 0xAD, 0x44, 0x45, 0x53, 0x55, 0x00, 0x00}});
    dialog.SetExcluded(std::move(excluded));
    if (dialog.DoModal() != kDialogOk) return;
    if (dialog.GetSelectionType() != COleInsertDialog::createNewItem) {
        // No class registry here tells a file's class: it is the all-zero one.
        if (IsHostFamily(CLSID{})) {
            ShowString(kCreateRefused, platform::ui::MB_OK);
            return;
        }
    }
    COleClientItem* client = CreateClientItem(GetDocument());
    CQoCntrItem* item = client ? CQoCntrItem::GetQoCntrItem(client) : nullptr;
    if (!item) {
        if (client) client->Delete(true);
        throw CMemoryException();
    }
    // No server makes an object from a class or a file here: the creation fails.
    client->Delete(true);
    ShowString(kCreateFailed, platform::ui::MB_OK);
    // A position saved for this command must not move the next paste.
    m_bPastePos = 0;
}
