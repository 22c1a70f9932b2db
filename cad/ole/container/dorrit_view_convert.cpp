// Turning a container item's picture into figure elements: a bitmap becomes a picture
// element, a metafile goes to the kernel's ".emf" converter when one is installed (no
// converter of that kind ships with the kernel; without one nothing is created).
#include <cstring>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/pasted_picture.h"
#include "platform/com/variant.h"
#include "platform/win/system/handle_table.h"

using namespace platform::com;

namespace {

// The error results are negative, which sets them apart from the count of added records that
// ConvertToFigElem returns otherwise.
constexpr int kNoItem = -1001;
constexpr int kNoFigure = -1002;
constexpr int kNoPicture = -1009;

// A DIB section of a BMP file's or a DIB's bitmap (the caller's), null when it does not read.
HBITMAP BitmapOf(CLIPFORMAT cf, const std::string& bytes) {
    // The layout readers find the offsets of the header and the pixels in the bytes. CF_BITMAP
    // stands for the bytes of a whole BMP file here, every other format for a bare DIB.
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    cntr_paste::DibLayout dib;
    if (!(cf == CF_BITMAP ? cntr_paste::ReadBmpLayout(p, bytes.size(), &dib) : cntr_paste::ReadDibLayout(p, bytes.size(), &dib)))
        return nullptr;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(p + dib.headerOffset), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    // CreateDIBSection takes only the format from the header and allocates the pixel memory, so
    // the pixels have to be copied in from their own offset.
    std::memcpy(bits, p + dib.bitsOffset, static_cast<std::size_t>(dib.imageBytes));
    return bitmap;
}

// The first installed converter that loads ".emf", by name and then by contents.
CQoConverter* EmfConverter() {
    CQoFigManager* manager = qoFindFigManager();
    if (!manager) return nullptr;
    // Pass 0 asks all converters before pass 1 asks the first one again, so a match by name in a
    // late converter wins over a match by contents in an early one.
    for (int pass = 0; pass < 2; ++pass)
        for (CQoConverter* c : manager->RefConverters())
            if (c && c->IsLoadEnable(".emf", pass)) return c;
    return nullptr;
}

// Only the argument that belongs to vt is used; callers fill the others with zero or null. The
// text is passed on as a pointer and has to stay alive as long as the converter may read it.
void SetProperty(CQoConverter* c, const char* name, VARTYPE vt, std::int32_t l, double d, const char* text) {
    VARIANT v{};
    v.vt = vt;
    if (vt == VT_I4) v.lVal = l;
    if (vt == VT_R8) v.dblVal = d;
    if (vt == VT_LPSTR) v.pszVal = const_cast<char*>(text);
    c->SetProperty(name, v);
}

}  // namespace

// Returns the number of records added to the active table, or one of the negative codes. Bit 1 of
// flags asks for a check only: the picture is still fetched and decoded, so the errors are the
// same, but nothing is written. Bit 2 places the picture at the origin instead of the item's
// position.
int CDorritViewHelper::ConvertToFigElem(CQoCntrItem* pItem, CQoFig* pFig, std::uint32_t flags) {
    if (!pItem) return kNoItem;
    if (!pFig) return kNoFigure;
    COleClientItem* client = pItem->GetOleItem();
    if (!client) return kNoPicture;
    // The data of the item, with a bitmap also for a DIB, as the system's clipboard gives one.
    DataObject data = ItemData(client);
    std::string bytes;
    // The DIB bytes go in unchanged under CF_BITMAP, which is why the next step has to tell the
    // two layouts apart.
    if (!data.IsDataAvailable(CF_BITMAP) && data.GetData(CF_DIB, &bytes) == kS_OK) data.SetData(CF_BITMAP, bytes);
    HBITMAP bitmap = nullptr;
    HENHMETAFILE emf = nullptr;
    // The order is bitmap, enhanced metafile, metafile picture. A bitmap that is there but cannot
    // be read ends the call; no metafile is tried in its place.
    if (data.IsDataAvailable(CF_BITMAP)) {
        // A BMP file starts with the letters BM, a DIB with the size of its header: a first byte
        // of 40 means a DIB, a 'B' a file.
        const bool fromDib = data.GetData(CF_BITMAP, &bytes) == kS_OK && bytes.size() >= 2 && bytes[0] != 'B';
        bitmap = BitmapOf(fromDib ? CF_DIB : CF_BITMAP, bytes);
        if (!bitmap) return kNoPicture;
    } else if (data.GetData(CF_ENHMETAFILE, &bytes) == kS_OK) {
        emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
        if (!emf) return kNoPicture;
    } else if (data.GetData(CF_METAFILEPICT, &bytes) == kS_OK) {
        emf = ReadPlaceableMetaFile(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
        if (!emf) return kNoPicture;
    } else {
        return kNoPicture;
    }

    const bool unplaced = (flags & 2) != 0;
    int layer = pItem->GetLayerNo();
    // A negative layer number means that the item has none of its own, and the active layer takes
    // its place.
    if (layer < 0 && pFig->GetLayerCtrl()) layer = pFig->GetLayerCtrl()->GetActive();
    CQoDtbCtrl* dtb = pFig->GetDtbCtrl();
    const int dtbNo = dtb ? dtb->GetActiveDtbNo() : -1;
    const long before = dtb ? dtb->GetRecordCount(dtbNo) : 0;
    if (!(flags & 1) && dtb) {
        if (emf) {
            CQoConverter* converter = EmfConverter();
            if (converter) {
                // The converter finds the metafile by its handle-table id.
                const std::uint32_t id = platform::win::RegisterHandle(emf, platform::win::kHandlePictureImage);
                CString name;
                if (!unplaced) pItem->GetObjectUserType(USERCLASSTYPE_FULL, name);
                // A handle can be wider than the 32 bits of VT_I4, so the table id travels
                // instead.
                SetProperty(converter, "hEnhMetafile", VT_I4, static_cast<std::int32_t>(id), 0, nullptr);
                SetProperty(converter, "ExpandLayer", VT_I4, unplaced ? -1 : layer, 0, nullptr);
                SetProperty(converter, "ExpandMode", VT_I4, 1, 0, nullptr);
                SetProperty(converter, "Offset.x", VT_R8, 0, unplaced ? 0.0 : pItem->m_ptPos.x, nullptr);
                SetProperty(converter, "Offset.y", VT_R8, 0, unplaced ? 0.0 : pItem->m_ptPos.y, nullptr);
                SetProperty(converter, "Size.cx", VT_R8, 0, pItem->m_sizeContent.cx, nullptr);
                SetProperty(converter, "Size.cy", VT_R8, 0, pItem->m_sizeContent.cy, nullptr);
                const std::string node = unplaced ? std::string() : std::string(name);
                SetProperty(converter, "NodeName", VT_LPSTR, 0, 0, node.c_str());
                // No file: the picture comes from the property.
                converter->DoLoad("", pFig, nullptr, CQoConverter::LoadNormal);
                // The id is withdrawn while the metafile still exists; it is deleted only further
                // down. The converter therefore has to fetch the handle before DoLoad returns.
                platform::win::UnregisterHandle(id);
            }
        } else {
            CQoPicture picture;
            _PictureParam param{};
            picture.GetParam(&param);
            picture.SetLayNo(layer);
            param.LayNo = layer;
            param.Pos = unplaced ? DPoint{0, 0} : DPoint{pItem->m_ptPos.x, pItem->m_ptPos.y};
            param.Angle = 0;
            param.Format = 13;
            param.Width = pItem->m_sizeContent.cx;
            param.Height = pItem->m_sizeContent.cy;
            param.Flags = 0x20000;
            picture.SetParam(&param);
            if (picture.Load(bitmap, 1) == 0) {
                BITMAP bm{};
                if (GetObjectA(bitmap, sizeof bm, &bm) && bm.bmWidth > 0) {
                    picture.GetParam(&param);
                    // The item's width is kept and the height follows the bitmap: width 50 with
                    // 200 x 100 pixels gives 50 * 100 / 200 = 25, whatever height the item had.
                    param.Height = param.Width * bm.bmHeight / bm.bmWidth;
                    picture.SetParam(&param);
                }
                picture.Write(dtb, dtbNo, 0);
            }
        }
    }
    // The returns above happen before a handle exists, so this is the one place that frees it. A
    // return added in between would have to do the same.
    if (bitmap) DeleteObject(bitmap);
    if (emf) DeleteEnhMetaFile(emf);
    return dtb ? static_cast<int>(dtb->GetRecordCount(dtbNo) - before) : 0;
}
