/*
 * Shows a picture record as rows of a property block and writes edited rows back into the record.
 * DoProperty loads the image if needed, classifies it by its GDI handle and adds one group of
 * fifteen rows; ModifyRecord finds that group again and reads the rows by their offset from its
 * header. The two depend on the same row order and on the text of the name row, which carries the
 * one-bit property of the image from the first to the second. In both, the base class runs first
 * and ends the work by returning 0.
 */
#include "cad/converters/entities/ent_picture_proc.h"

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_picture_rec.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/calc/tolerance.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"

// Registration makes a process reachable by its class name as a string, so a class that is renamed
// has to be renamed wherever it is looked up by text as well.
VT_IMPLEMENT_DYNCREATE(CZuCvPicturePropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvPictureSubEntityProc, CCarrowbySubEntityProc)

namespace {

constexpr int kPictureGroup = 51000;
constexpr int kSheetRow = 100;
constexpr int kEntKindText = 4;
constexpr int kEntKindStyle = -15;

// An index in this table is also the offset of the row from the header in the block: ModifyRecord
// reads kPictureRows[5], the width, as at + 5. A row inserted in the middle shifts the offsets
// after it, and the 15 given to EntBeginOwnGroup counts the header too.
constexpr EntRowDef kPictureRows[] = {
    {51000, kEntKindHeader, kEntityItemHeader, 13142, 0},
    {51001, kEntKindText, kEntityItemDisplayOnly, 13143, 13245},
    {51002, kEntKindNumber, 0, 13140, 13246},
    {51003, kEntKindNumber, 0, 13141, 13247},
    {51004, kEntKindChoice, 0, 13157, 13248},
    {51005, kEntKindNumber, 0, 13147, 13249},
    {51006, kEntKindNumber, 0, 13148, 13250},
    {51007, kEntKindNumber, 0, 13139, 13251},
    {51008, kEntKindStyle, 0, 13155, 13252},
    {51009, kEntKindStyle, 0, 13153, 13253},
    {51010, kEntKindColor, 0, 13146, 13254},
    {51011, kEntKindColor, 0, 13145, 13255},
    {51012, kEntKindStyle, 0, 13152, 13256},
    {51013, kEntKindChoice, 0, 13160, 13258},
    {51014, kEntKindColor, 0, 13149, 13259},
};

// What the image of a picture is, for the name row and the colour rows.
struct ImageClass {
    // Stays false for a null handle and for a GDI object that is neither a bitmap nor one of the
    // two metafile types; no picture group is added then.
    bool known = false;
    bool bitmap = false;
    bool mono = false;
    CString kind, colour;
    // A plain metafile leaves both at 0, because Classify fills in no size for it; PixelSize
    // therefore reads the stored source size itself in that case.
    int width = 0, height = 0;
};

unsigned short KindText(int format) {
    switch (format) {
        case 10: return 13164;
        case 11: return 13166;
        case 12: return 13167;
        case 20: return 13168;
        default: return 13163;
    }
}

// The GDI type of the handle selects the case, while info.Format only selects the wording of the
// kind.
ImageClass Classify(HGDIOBJ image, const _PictureInfo& info) {
    ImageClass c;
    if (image == nullptr) return c;
    switch (GetObjectType(image)) {
        case OBJ_BITMAP: {
            BITMAP bm{};
            GetObjectA(image, sizeof bm, &bm);
            c.known = c.bitmap = true;
            // One bit per pixel is the whole test for mono: a 1-bit image gets text 13162 and a
            // 24-bit one 13161. ModifyRecord later searches the name row for text 13162.
            c.mono = bm.bmBitsPixel == 1;
            c.kind = GetEntString(KindText(info.Format));
            c.colour = GetEntString(c.mono ? 13162 : 13161);
            c.width = bm.bmWidth;
            c.height = bm.bmHeight;
            break;
        }
        case OBJ_METAFILE:
            c.known = true;
            c.kind = GetEntString(KindText(info.Format));
            break;
        case OBJ_ENHMETAFILE: {
            c.known = true;
            const int f = info.Format;
            // The four formats are tested before the call because KindText would answer any other
            // number with 13163, whereas an enhanced metafile has its own fallback text.
            c.kind = GetEntString(f == 10 || f == 11 || f == 12 || f == 20 ? KindText(f) : 13165);
            // The size stored in the record wins over the metafile header, but only if both sides
            // are at least 1. A stored 300 by 0 is dropped as a whole.
            if (info.SrcWidth >= 1 && info.SrcHeight >= 1) {
                c.width = info.SrcWidth;
                c.height = info.SrcHeight;
            } else {
                ENHMETAHEADER header{};
                GetEnhMetaFileHeader(static_cast<HENHMETAFILE>(image), sizeof header, &header);
                c.width = header.rclFrame.right;
                c.height = header.rclFrame.bottom;
            }
            break;
        }
        default:
            break;
    }
    return c;
}

// The pixel size by which a fixed aspect keeps the height; false when unknown.
bool PixelSize(HGDIOBJ image, const _PictureInfo& info, double* w, double* h) {
    if (image == nullptr) return false;
    switch (GetObjectType(image)) {
        case OBJ_BITMAP: {
            BITMAP bm{};
            GetObjectA(image, sizeof bm, &bm);
            *w = bm.bmWidth;
            *h = bm.bmHeight;
            break;
        }
        case OBJ_METAFILE:
            if (info.SrcWidth < 1 || info.SrcHeight < 1) return false;
            *w = info.SrcWidth;
            *h = info.SrcHeight;
            break;
        case OBJ_ENHMETAFILE: {
            const ImageClass c = Classify(image, info);
            *w = c.width;
            *h = c.height;
            break;
        }
        default:
            return false;
    }
    return *w > 0 && *h > 0;
}

// The row shows one more than GetColorNo returns, so a result of 4 appears as 5. ModifyRecord
// passes the row value to GetNoToColor together with -1 on the way back.
int ColourNo(CQoFig* fig, COLORREF rgb) {
    return CZuCvCadUtils::GetColorNo(fig, rgb, 1) + 1;
}

}  // namespace

int CZuCvPicturePropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (CZuCvPropertyEntityProc::DoProperty(rec, block) == 0) return 0;
    if (CZuCvEntityItem* sheet = block->GetItem(kSheetRow)) sheet->m_nFlag |= kEntityItemDisplayOnly;
    AddContourInfo(rec, block);
    const _PictureInfo* stored = CQoPicture::GetInfo(rec, 0);
    if (block->IsFirstPluralVisbleFalseItem() == 0 && stored != nullptr) {
        CZuCvPictureRec picture(rec);
        // The image is loaded for the look at it when the record holds none.
        if (picture.GetDrawHandle() == nullptr) picture.Load(nullptr, 0, 0);
        const _PictureInfo info = *stored;
        const ImageClass image = Classify(picture.GetDrawHandle(), info);
        if (image.known) {
            CQoFig* fig = rec->GetFig() != nullptr ? rec->GetFig() : block->GetFig();
            // Metafiles count with the mono bitmaps here: only a bitmap of more than one bit per
            // pixel gets the colour variant of the rows below.
            const bool colourBitmap = image.bitmap && !image.mono;
            CString name;
            name.Format(GetEntString(13144), image.kind.GetString(), image.width, image.height, image.colour.GetString());
            const bool fixed = (info.Flags & kPicInfoKeepAspect) != 0;
            const bool transparent = (info.Flags & kPicInfoTransparent) != 0;
            EntBeginOwnGroup(block, kPictureRows[0], rec, 15);
            EntAddRow(block, kPictureRows[1], rec, 0)->SetValue(name.GetString());
            EntAddRow(block, kPictureRows[2], rec, info.Pos.x);
            EntAddRow(block, kPictureRows[3], rec, info.Pos.y);
            EntAddRow(block, kPictureRows[4], rec, fixed ? 1 : 0)->m_strChoice = GetEntString(13158);
            EntAddRow(block, kPictureRows[5], rec, info.Width)->SetLimit(0, kLimitAbove, 0, 0);
            CZuCvEntityItem* height = EntAddRow(block, kPictureRows[6], rec, info.Height);
            height->SetLimit(0, kLimitAbove, 0, 0);
            // With a fixed aspect the height is derived from the width in ModifyRecord, so its row
            // is only shown.
            if (fixed) height->m_nFlag |= kEntityItemDisplayOnly;
            EntAddRow(block, kPictureRows[7], rec, info.Angle);
            EntAddRow(block, kPictureRows[8], rec, static_cast<int>(info.HAnchor))->m_strChoice = GetEntString(13156);
            EntAddRow(block, kPictureRows[9], rec, static_cast<int>(info.VAnchor))->m_strChoice = GetEntString(13154);
            CZuCvEntityItem* fore = EntAddRow(block, kPictureRows[10], rec, ColourNo(fig, info.Color1));
            CZuCvEntityItem* back = EntAddRow(block, kPictureRows[11], rec, ColourNo(fig, info.Color0));
            // Color0 appears in two rows, this back row and the clear row further down. They are
            // enabled in opposite cases, so one image never opens both.
            fore->m_nEnable = back->m_nEnable = colourBitmap ? 0 : 1;
            const int stretch = static_cast<int>(info.StretchMode & 0xF);
            // The low four bits hold the choice plus one: stored 1, 2 and 3 show as 0, 1 and 2. A
            // stored 0 means not set and shows as the third choice, 2.
            CZuCvEntityItem* reduced = EntAddRow(block, kPictureRows[12], rec, stretch == 0 ? 2 : stretch - 1);
            reduced->m_strChoice = GetEntString(colourBitmap ? 13151 : 13150);
            reduced->m_strExplain = GetEntString(colourBitmap ? 13256 : 13257);
            EntAddRow(block, kPictureRows[13], rec, transparent ? 1 : 0)->m_strChoice = GetEntString(13159);
            CZuCvEntityItem* clear = EntAddRow(block, kPictureRows[14], rec, ColourNo(fig, info.Color0));
            clear->m_nEnable = colourBitmap ? 1 : 0;
            if (colourBitmap && !transparent) clear->m_nFlag |= kEntityItemDisplayOnly;
        }
    }
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvPicturePropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (CZuCvPropertyEntityProc::ModifyRecord(rec, block) == 0) return 0;
    SetContourInfo(rec, block);
    // A negative index skips the picture values only; the changes of the base class and the
    // contour are still saved by the update at the end.
    const int at = EntAppliedGroup(block, kPictureGroup);
    _PictureInfo* info = CQoPicture::GetInfo(rec, 0);
    if (at >= 0 && info != nullptr) {
        CQoFig* fig = rec->GetFig() != nullptr ? rec->GetFig() : block->GetFig();
        CZuCvPictureRec picture(rec);
        if (picture.GetDrawHandle() == nullptr) picture.Load(nullptr, 0, 0);
        HGDIOBJ image = picture.GetDrawHandle();
        info = CQoPicture::GetInfo(rec, 0);
        // The figure's entry of the image, without taking a use of it.
        _PictureExtraHeader* entry = nullptr;
        std::uint32_t length = 0;
        void* address = nullptr;
        // GetExtraData reports success with 0. The length is compared before the cast so that the
        // header fields are not read from a shorter block.
        if (CQoPicture::GetExtraData(rec->GetDtbCtrl(), info, &length, &address) == 0 && address != nullptr &&
            length >= sizeof(_PictureExtraHeader))
            entry = static_cast<_PictureExtraHeader*>(address);
        // The aspect flag of the figure's entry takes precedence; the flag in the record decides
        // only when there is no entry.
        bool fixed = entry != nullptr ? (entry->Flags & kPicHeadKeepAspect) != 0 : (info->Flags & kPicInfoKeepAspect) != 0;
        CString name;
        const CZuCvEntityItem* nameRow = block->GetAt(at + 1);
        nameRow->GetValue(&name);
        const bool mono = name.Find(GetEntString(13162)) >= 0;
        // The stored position is the starting value because the results of the two row reads below
        // are not checked before it is written back.
        double x = info->Pos.x, y = info->Pos.y, value = 0;
        EntRowDouble(block, at + 2, &x);
        EntRowDouble(block, at + 3, &y);
        info->Pos = DPoint{x, y};
        int choice = 0;
        // The aspect is settled before the sizes, so a switch made in the same edit already
        // governs them. The flag goes into both the entry and the record, which keeps the two in
        // step.
        if (EntRowInt(block, at + 4, &choice)) {
            const auto set = [&](std::uint32_t flags, std::uint32_t bit) { return choice != 0 ? flags | bit : flags & ~bit; };
            if (entry != nullptr) entry->Flags = set(entry->Flags, kPicHeadKeepAspect);
            info->Flags = set(info->Flags, kPicInfoKeepAspect);
            fixed = choice != 0;
        }
        if (EntRowDouble(block, at + 5, &value) && ZEROGR(value)) {
            info->Width = value;
            double pw = 0, ph = 0;
            // An image of 400 by 200 pixels with a new width of 100 gets the height 200 * 100 /
            // 400 = 50. If the pixel size is unknown, the old height stays.
            if (fixed && PixelSize(image, *info, &pw, &ph)) info->Height = ph * value / pw;
        }
        // The test of fixed comes first, so a height typed into the row cannot override the
        // derived one.
        if (!fixed && EntRowDouble(block, at + 6, &value) && ZEROGR(value)) info->Height = value;
        if (EntRowDouble(block, at + 7, &value)) info->Angle = value;
        if (EntRowInt(block, at + 8, &choice)) info->HAnchor = static_cast<std::uint16_t>(choice);
        if (EntRowInt(block, at + 9, &choice)) info->VAnchor = static_cast<std::uint16_t>(choice);
        int colour = 0;
        if (mono) {
            info->Flags |= kPicInfoMonoColors;
            if (EntRowInt(block, at + 10, &colour)) info->Color1 = static_cast<COLORREF>(CZuCvCadUtils::GetNoToColor(fig, colour, -1));
            if (EntRowInt(block, at + 11, &colour)) info->Color0 = static_cast<COLORREF>(CZuCvCadUtils::GetNoToColor(fig, colour, -1));
            // Reverses the shift made in DoProperty and keeps the higher bits: a mode of 0x25 with
            // choice 0 becomes 0x21.
            if (EntRowInt(block, at + 12, &choice)) info->StretchMode = (info->StretchMode & ~0xFu) | static_cast<std::uint32_t>(choice + 1);
            if (EntRowInt(block, at + 13, &choice))
                info->Flags = choice != 0 ? info->Flags | kPicInfoTransparent : info->Flags & ~kPicInfoTransparent;
        } else {
            info->Flags |= kPicInfoMonoColors;
            if (EntRowInt(block, at + 12, &choice)) info->StretchMode = (info->StretchMode & ~0xFu) | static_cast<std::uint32_t>(choice + 1);
            if (EntRowInt(block, at + 13, &choice))
                info->Flags = choice != 0 ? info->Flags | kPicInfoTransparent : info->Flags & ~kPicInfoTransparent;
            if (EntRowInt(block, at + 14, &colour)) info->Color0 = static_cast<COLORREF>(CZuCvCadUtils::GetNoToColor(fig, colour, -1));
        }
    }
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}
