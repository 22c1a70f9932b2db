// Drawing a picture through the view controller: the image loaded when needed, the view's
// flags from the placement and the colours, the layer scale of the running placement.
#include <cstdio>
#include <string>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/image/qo_picture_internal.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/view/qo_view_ctrl.h"

using namespace cad::image::picture;

namespace {

// GetObjectType gives 0 for a handle whose object is gone, so this also finds images deleted since
// they were loaded.
bool Drawable(HGDIOBJ image) {
    const DWORD kind = image != nullptr ? GetObjectType(image) : 0;
    return kind == OBJ_BITMAP || kind == OBJ_METAFILE || kind == OBJ_ENHMETAFILE;
}

// The message the view shows in place of an image it cannot draw.
std::string FailureMessage(const _PictureExtraHeader& header) {
    if ((header.Flags & kPicHeadEmbedded) != 0)
        return CQoLocalResource::ToString(KernelExtensionModule(), 6005);
    const char* format = CQoLocalResource::ToString(KernelExtensionModule(), 6006);
    const char* name = CQoPicture::GetFileName(&header);
    // The first call only measures. The second writes the text with its terminator, hence size() +
    // 1; a format error (n below 0) leaves the text empty.
    const int n = std::snprintf(nullptr, 0, format, name != nullptr ? name : "");
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    std::snprintf(text.data(), text.size() + 1, format, name != nullptr ? name : "");
    return text;
}

}  // namespace

int CQoPicture::Draw(CQoViewCtrl* views, int colour) {
    _PictureInfo* info = GetInfo();
    if (info == nullptr || views == nullptr) return 0;
    HGDIOBJ image = GetDrawHandle();
    if (!Drawable(image)) {
        // An image that is gone leaves its slot: loading may be tried again.
        if (m_Header.Handle != 0) {
            m_Header.Handle = 0;
            m_Header.Flags &= ~kPicHeadLoadTried;
        }
        if (colour != 0x10000 && (m_Header.Flags & kPicHeadLoadTried) == 0) Load(nullptr, 0, 1);
        image = GetDrawHandle();
    }
    // Two bits for each anchor: HAnchor 1 and VAnchor 2 give 1 | 2 << 2 = 9.
    unsigned long flags = (info->HAnchor & 3u) | ((info->VAnchor & 3u) << 2);
    if ((m_Header.Flags & kPicHeadChanged) != 0) flags |= 0x10;
    if (info->Version >= kPictureVersion) flags |= (info->StretchMode & 0xFu) << 16;
    if ((info->Flags & kPicInfoTransparent) != 0) flags |= 0x400;
    int bits = 0;
    // GetBitmapSize fails for metafiles and for a missing image, so only real one-bit bitmaps are
    // recoloured. The colours go into the bitmap's own table and stay there after the draw.
    if (info->Version >= kPictureVersion && (info->Flags & kPicInfoMonoColors) != 0 &&
        GetBitmapSize(image, nullptr, nullptr, &bits) && bits == 1) {
        SetMonoColours(static_cast<HBITMAP>(image), info->Color0, info->Color1);
        flags |= 0x200;
        const CQoFigInt* settings = views->GetFigInt();
        if (CQoViewCtrl::IsDispBkReverse() != 0 && settings != nullptr) {
            const std::uint32_t background =
                (views->DrawGetMode() & CQoViewCtrl::kModePaper) != 0
                    ? static_cast<std::uint32_t>(CQoViewCtrl::GetPaperColor())
                    : settings->GetColorPalette(settings->GetSystemColor(0x10000));
            // Only the 24 colour bits count in the comparison with the background.
            if ((info->Color0 & 0xFFFFFF) == (background & 0xFFFFFF)) flags |= 0x800;
        }
    }
    const std::string message = FailureMessage(m_Header);

    ArrangeParam place{};
    views->GetArrangeParam(&place);
    int layer = -1;
    // -1 means no layer scale. Otherwise the placement's layer wins when it is forced or set, and
    // the picture's own is the fallback: LayNo 0xFFFF without SMBCOND_LAYER and info layer 5 give
    // 5.
    if ((place.Cond & SMBCOND_NOSCALE) == 0)
        layer = (place.Cond & SMBCOND_LAYER) != 0 || place.LayNo != 0xFFFF ? place.LayNo : info->LayNo;
    DPoint scale{1.0, 1.0};
    const CQoLayerCtrl* layers = m_pLayerCtrl != nullptr ? m_pLayerCtrl : views->GetLayerCtrl();
    if (layer >= 0 && layer != 0xFFFF && layers != nullptr && layers->GetLayer(layer) != nullptr) {
        const QoLayerScale s = layers->GetScale(layer);
        scale = {s.x, s.y};
    }
    if (colour < 0) views->DrawSetColor(0, 0);
    const long dtbNo = m_pRecord != nullptr ? m_pRecord->GetDtbNo() : 0;
    const long elemNo = m_pRecord != nullptr ? m_lElemNo : 0;
    // The layer scale moves the position but not the size: with a scale of 0.5, x 10 becomes 5 and
    // width 8 stays 8. The message goes along even when there is an image.
    const int result = views->DrawPicture(dtbNo, elemNo, info->Pos.x * scale.x, info->Pos.y * scale.y, info->Width,
                                          info->Height, colour, flags, image, info->Angle, info->Color1,
                                          message.c_str());
    // The flag is cleared in the stored entry after the view has been told, so the next repaint no
    // longer reports a change.
    if ((m_Header.Flags & kPicHeadChanged) != 0) {
        if (_PictureExtraHeader* entry = FindEntry(nullptr)) entry->Flags &= ~kPicHeadChanged;
    }
    return result;
}
