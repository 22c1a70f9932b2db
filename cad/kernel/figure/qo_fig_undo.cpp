/*
 * Brings a figure's settings, style tables and single table entries back to an earlier state, or
 * forward again. Block records hold the old and the new value as raw bytes, and one replay routine
 * serves both directions. Scope records capture the state when armed and again when finished, then
 * hand themselves to the undo controller. Entity records keep two complete tables, while item
 * records keep one entry and a status that tells whether it was added, removed or changed. A
 * replay gives 0 when the part of the figure or the stored state it needs is missing.
 */
#include "cad/kernel/figure/qo_fig_undo.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

// DYNCREATE lets a record be created from its runtime class, as reading from an archive requires.
// CQoFigScopeUndoRec is a common base and gets DYNAMIC, which gives type information without
// creation. The second name must be the direct base, or type tests along the chain go wrong.
VT_IMPLEMENT_DYNCREATE(CQoFigUndoArea, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoSlant, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoScale, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoUnit, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoColorInfo, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoDimInfo, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoGridInfo, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoCurLayer, CQoUndoRec)
VT_IMPLEMENT_DYNAMIC(CQoFigScopeUndoRec, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoUndoFigCtrlRec, CQoFigScopeUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoUndoFigLineTip, CQoFigScopeUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoUndoFigMaker, CQoFigScopeUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoUndoFigEntityRec, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoLayerCtrl, CQoUndoFigEntityRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoCharStyleCtrl, CQoUndoFigEntityRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoFontStyleCtrl, CQoUndoFigEntityRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoLineStyleCtrl, CQoUndoFigEntityRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoUserLogCtrl, CQoUndoFigEntityRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoTipInfoCtrl, CQoUndoFigEntityRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoLayer, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoFontStyle, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoCharStyle, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoLineStyle, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoTipInfo, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoFigUndoUserLog, CQoUndoRec)

namespace {

// Undo controller condition set when a line-end shape comes or goes.
constexpr std::uint32_t kUndoTipShapes = 0x8;
// The bit of DrawMask that ReplayGridInfo sets and clears.
constexpr std::uint32_t kDrawMaskGrid = 0x4;

// The block the step replays: the old one for undo, the new one for redo.
const std::uint8_t* Block(const CQoUndoRec& rec, bool undo, std::uint32_t size) {
    // A block shorter than size gives null, so callers test one pointer and may then read at fixed
    // offsets up to size. A longer block is accepted: the 28 bytes of a scale change also pass
    // when 12 are asked for.
    const bool old = undo;
    const std::uint32_t length = old ? rec.GetRecOldLength() : rec.GetRecNewLength();
    if (length < size) return nullptr;
    return old ? rec.GetRecOld() : rec.GetRecNew();
}

template <class T>
T Read(const std::uint8_t* at) {
    // Copied byte by byte because the blocks promise no alignment: the scale record, for one, has
    // a point of doubles at offset 12. T must therefore be a type that can be copied as plain
    // bytes.
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

}  // namespace

int qoIsFigUndoEnabled(const CQoFig* fig) {
    // A null figure and a figure without an undo controller both count as undo switched off.
    const CQoUndoCtrl* undo = fig != nullptr ? fig->GetUndoCtrl() : nullptr;
    return undo != nullptr && undo->IsEnable() != 0 ? 1 : 0;
}

int qoPutFigUndo(CQoFig* fig, CQoUndoRec* rec) {
    if (qoIsFigUndoEnabled(fig) == 0) return 0;
    // PutRec reports success as 0, which is turned round here: 1 means that the record was taken.
    return fig->GetUndoCtrl()->PutRec(rec) == 0 ? 1 : 0;
}

// ---- Block records ----

namespace {

// The views show the whole sheet again.
void ResetViews(const CQoUndoRec& rec) {
    // Does nothing when the record has no figure or the figure has no views.
    if (FigViews* views = rec.GetFig() != nullptr ? rec.GetFig()->GetViews() : nullptr) views->ResetViewAreas(1);
}

int ReplayArea(CQoUndoRec& rec, bool undo) {
    CQoFigInt* settings = rec.GetFigInt();
    const std::uint8_t* block = Block(rec, undo, sizeof(DRect));
    if (settings == nullptr || block == nullptr) return 0;
    const DRect area = Read<DRect>(block);
    // The area is set before the views are reset, so that they are laid out on the restored sheet
    // and not on the one being left.
    settings->SetArea(&area, 1);
    ResetViews(rec);
    rec.DoResetSegmap();
    rec.DoUpdateGdi();
    rec.DoRedraw();
    return 1;
}

int ReplaySlant(CQoUndoRec& rec, bool undo) {
    CQoFigInt* settings = rec.GetFigInt();
    // The block holds the angle in 8 bytes and the base point in 16. The negated flag picks the
    // state being left, so an undo goes from the new block to the old one and a redo the other
    // way.
    const std::uint8_t* from = Block(rec, !undo, 24);
    const std::uint8_t* to = Block(rec, undo, 24);
    if (settings == nullptr || rec.GetDtbCtrl() == nullptr || from == nullptr || to == nullptr) return 0;
    const double fromAngle = Read<double>(from), toAngle = Read<double>(to);
    const DPoint fromBase = Read<DPoint>(from + 8), toBase = Read<DPoint>(to + 8);
    DPoint origin;
    settings->GetOrgPoint(&origin, -1);
    // The origin is first turned back out of the slant being left, about that slant's base, and
    // then turned into the slant to restore. Undoing a change from 0 to 0.5 turns it by -0.5 about
    // the new base and then by 0, which puts it where it was before the change.
    qoRoteDtPoint(&fromBase, -fromAngle, &origin);
    settings->SetSlant(toAngle, &toBase);
    qoRoteDtPoint(&toBase, toAngle, &origin);
    // The origin was read before SetSlant and is written after it, so its final place comes from
    // this calculation.
    settings->SetOrgPoint(&origin, -1);
    ResetViews(rec);
    rec.DoResetSegmap();
    rec.DoUpdateGdi();
    rec.DoRedraw();
    return 1;
}

int ReplayScale(CQoUndoRec& rec, bool undo) {
    CQoFigInt* settings = rec.GetFigInt();
    const std::uint8_t* block = Block(rec, undo, 12);
    // The new block is asked for in both directions, because it alone must carry the base point:
    // three 32-bit values take 12 bytes and the point 16, so it needs 28 bytes where the old block
    // needs 12.
    const std::uint8_t* now = Block(rec, false, 12 + sizeof(DPoint));
    if (settings == nullptr || block == nullptr || now == nullptr) return 0;
    // The base point is the change's own, for the undo as for the redo.
    const DPoint base = Read<DPoint>(now + 12);
    settings->SetFigScale(Read<std::int32_t>(block), Read<std::int32_t>(block + 4), Read<std::int32_t>(block + 8),
                          &base);
    rec.DoResetSegmap();
    rec.DoResetViewArea();
    rec.DoUpdateGdi();
    rec.DoRedraw();
    return 1;
}

int ReplayUnit(CQoUndoRec& rec, bool undo) {
    CQoFigInt* settings = rec.GetFigInt();
    const std::uint8_t* block = Block(rec, undo, sizeof(double));
    // Tested before anything is changed, so a record that cannot be replayed leaves the unit as it
    // is.
    if (settings == nullptr || rec.GetDtbCtrl() == nullptr || block == nullptr) return 0;
    settings->SetUnit(Read<double>(block), 1, nullptr);
    rec.DoResetSegmap();
    rec.DoResetViewArea();
    rec.DoUpdateGdi();
    rec.DoRedraw();
    return 1;
}

int ReplayColorInfo(CQoUndoRec& rec, bool undo) {
    CQoFigInt* settings = rec.GetFigInt();
    const CQoUndoCtrl* undoCtrl = rec.GetUndoCtrl();
    const std::uint8_t* block = Block(rec, undo, sizeof(ColorInfo));
    // The undo controller is required here, unlike in most of the other replays, because it knows
    // whether the user's colours are in force.
    if (settings == nullptr || undoCtrl == nullptr || block == nullptr) return 0;
    const ColorInfo palette = Read<ColorInfo>(block);
    settings->SetSaveColorInfo(&palette);
    // A figure drawn in the user's colours keeps them: only the saved palette returns.
    if (settings->IsUsedPenAndColor() == 0 && undoCtrl->IsUserColor() != 0) return 1;
    // Reached when the figure uses its own pens and colours, or when the user's colours are off;
    // the restored palette then also becomes the one drawn with.
    settings->SetColorInfo(&palette);
    rec.DoUpdateGdi();
    rec.DoRedraw();
    return 1;
}

int ReplayDimInfo(CQoUndoRec& rec, bool undo) {
    CQoFigInt* settings = rec.GetFigInt();
    const std::uint8_t* block = Block(rec, undo, sizeof(DimInfo));
    if (settings == nullptr || block == nullptr) return 0;
    const DimInfo dim = Read<DimInfo>(block);
    settings->SetDimInfo(&dim);
    return 1;
}

int ReplayGridInfo(CQoUndoRec& rec, bool undo) {
    CQoFigInt* settings = rec.GetFigInt();
    const std::uint8_t* block = Block(rec, undo, sizeof(tagDtGrid));
    if (settings == nullptr || block == nullptr) return 0;
    const tagDtGrid grid = Read<tagDtGrid>(block);
    settings->SetGridInfo(&grid);
    // The present mask is read first, so that only the grid bit changes: a mask of 0x7 becomes 0x3
    // on undo and 0x7 again on redo.
    DrawInfo draw;
    settings->GetDrawInfo(&draw);
    if (undo)
        draw.DrawMask &= ~kDrawMaskGrid;
    else
        draw.DrawMask |= kDrawMaskGrid;
    settings->SetDrawInfo(&draw);
    rec.DoRedraw();
    return 1;
}

int ReplayCurLayer(CQoUndoRec& rec, bool undo) {
    CQoFigInt* settings = rec.GetFigInt();
    const std::uint8_t* block = Block(rec, undo, 4 * sizeof(std::int32_t));
    if (settings == nullptr || block == nullptr) return 0;
    // The block holds four 32-bit numbers at offsets 0, 4, 8 and 12, while the settings keep 16
    // bits of each; a stored -1 becomes 65535.
    for (int i = 0; i < 4; ++i)
        settings->RefFigCtrl()->CurLayer[i] = static_cast<std::uint16_t>(Read<std::int32_t>(block + 4 * i));
    return 1;
}

}  // namespace

// Each pair below differs only in the flag, which selects the block to replay.
int CQoFigUndoArea::DoUndo() { return ReplayArea(*this, true); }
int CQoFigUndoArea::DoRedo() { return ReplayArea(*this, false); }
int CQoFigUndoSlant::DoUndo() { return ReplaySlant(*this, true); }
int CQoFigUndoSlant::DoRedo() { return ReplaySlant(*this, false); }
int CQoFigUndoScale::DoUndo() { return ReplayScale(*this, true); }
int CQoFigUndoScale::DoRedo() { return ReplayScale(*this, false); }
int CQoFigUndoUnit::DoUndo() { return ReplayUnit(*this, true); }
int CQoFigUndoUnit::DoRedo() { return ReplayUnit(*this, false); }
int CQoFigUndoColorInfo::DoUndo() { return ReplayColorInfo(*this, true); }
int CQoFigUndoColorInfo::DoRedo() { return ReplayColorInfo(*this, false); }
int CQoFigUndoDimInfo::DoUndo() { return ReplayDimInfo(*this, true); }
int CQoFigUndoDimInfo::DoRedo() { return ReplayDimInfo(*this, false); }
int CQoFigUndoGridInfo::DoUndo() { return ReplayGridInfo(*this, true); }
int CQoFigUndoGridInfo::DoRedo() { return ReplayGridInfo(*this, false); }
int CQoFigUndoCurLayer::DoUndo() { return ReplayCurLayer(*this, true); }
int CQoFigUndoCurLayer::DoRedo() { return ReplayCurLayer(*this, false); }

// ---- Scope records ----

void CQoFigScopeUndoRec::Arm(CQoFig* fig) {
    // The figure must be bound before Capture, which reaches the settings through the record. The
    // old state is the one at this moment, so Arm has to come before the change.
    CQoUndoRec::SetFig(fig);
    SetStatus(0);
    Capture(true);
    m_iArmed = 1;
}

void CQoFigScopeUndoRec::Finish() {
    // A record that was never armed, or is already finished, does nothing, so calling Finish twice
    // puts one record and not two.
    if (m_iArmed == 0) return;
    m_iArmed = 0;
    // The new state is taken here, so the change must be complete by now.
    Capture(false);
    if (CQoFig* fig = GetFig(); fig != nullptr && fig->GetUndoCtrl() != nullptr) qoPutFigUndo(fig, this);
    // Both blocks are released once the record has been offered, also when undo is off and nothing
    // was put.
    DelRecNew();
    DelRecOld();
}

namespace {

// The block is laid out as settings, saved palette, a 32-bit length and then the named values. The
// offsets are plain sums: the palette takes 1216 bytes, so 2558 + 1216 = 3774, and 4 more give
// 3778.
constexpr std::uint32_t kPaletteAt = sizeof(FigCtrl);                  // 2558
constexpr std::uint32_t kNamedLengthAt = kPaletteAt + sizeof(ColorInfo);  // 3774
constexpr std::uint32_t kNamedAt = kNamedLengthAt + 4;                    // 3778
// The bytes that follow the named values' memory in the block: zeros of our own, so
// that nothing is read past that memory.
constexpr std::uint32_t kNamedTail = 16;

}  // namespace

void CQoUndoFigCtrlRec::Capture(bool old) {
    const CQoFigInt* settings = GetFigInt();
    if (settings == nullptr) return;
    // Sized for the fixed part only; the named values and the tail are appended. Without named
    // values the block ends up 3778 + 16 = 3794 bytes long.
    std::vector<std::uint8_t> block(kNamedAt);
    FigCtrl body;
    settings->GetFigCtrl(&body);
    std::memcpy(block.data(), &body, sizeof body);
    ColorInfo saved;
    settings->GetSaveColorInfo(&saved);
    std::memcpy(block.data() + kPaletteAt, &saved, sizeof saved);
    // The named values as their extra-data memory holds them (nothing when there are
    // none), then 16 bytes of our own behind it.
    std::vector<std::uint8_t> named;
    const CQoFigIntExDataRecCtrl& values = *settings->GetExDataRecCtrl();
    if (values.GetCount() > 0) {
        CMemFile file(256);
        {
            CArchive ar(&file, CArchive::store, 4096);
            // One Serialize serves reading and writing and so is not const. The archive is opened
            // for storing, which is why the cast is used here.
            const_cast<CQoFigIntExDataRecCtrl&>(values).Serialize(ar);
            // Closing flushes the archive's 4096-byte buffer; before that, the file may lack the
            // last bytes.
            ar.Close();
        }
        const auto* bytes = static_cast<const std::uint8_t*>(file.GetData());
        // Copied out because the memory belongs to the file object, which is gone at the end of
        // this block.
        named.assign(bytes, bytes + file.GetLength());
    }
    // The stored length includes the tail: 100 bytes of named values give 116, and 16 means that
    // there are none.
    const auto n = static_cast<std::uint32_t>(named.size() + kNamedTail);
    std::memcpy(block.data() + kNamedLengthAt, &n, sizeof n);
    block.insert(block.end(), named.begin(), named.end());
    block.insert(block.end(), kNamedTail, 0);
    if (old)
        SetRecOld(block.data(), static_cast<std::uint32_t>(block.size()));
    else
        SetRecNew(block.data(), static_cast<std::uint32_t>(block.size()));
}

int CQoUndoFigCtrlRec::Apply(bool undo) {
    CQoFigInt* settings = GetFigInt();
    const std::uint8_t* block = Block(*this, undo, kNamedAt);
    if (settings == nullptr || block == nullptr) return 0;
    const std::uint32_t length = undo ? GetRecOldLength() : GetRecNewLength();
    const auto n = Read<std::uint32_t>(block + kNamedLengthAt);
    // Block has made sure that length is at least kNamedAt, so the subtraction cannot wrap. A
    // block of 3794 bytes allows a length of up to 16; anything beyond what follows the header is
    // refused before the settings are touched.
    if (n > length - kNamedAt) return 0;
    const FigCtrl body = Read<FigCtrl>(block);
    settings->SetFigCtrl(&body);
    settings->SetErrorDistCol(body.ErrorDistCol);
    const ColorInfo saved = Read<ColorInfo>(block + kPaletteAt);
    settings->SetSaveColorInfo(&saved);
    CQoFigIntExDataRecCtrl& values = *settings->GetExDataRecCtrl();
    // A length of 16 or less is tail alone: the state had no named values, so those present now
    // are removed.
    if (n < kNamedTail + 1) {
        values.Remove(-1);
    } else {
        // A copy of its own, since MemSerialize is given a writable buffer and the record's block
        // has to stay intact for the next replay.
        std::vector<std::uint8_t> bytes(block + kNamedAt, block + kNamedAt + n);
        try {
            values.MemSerialize(bytes.data(), n, 1);
        } catch (const CException&) {
            return 0;
        }
    }
    // Asked for last, so that the drawing is rebuilt from settings, palette and named values
    // together.
    DoResetSegmap();
    DoUpdateGdi();
    DoRedraw();
    return 1;
}


namespace {

// Head of the block: 16 bytes for the pair, 8 for the size and 4 each for the flags and the count.
// Behind it come count entries of 4 bytes.
struct TipHead {
    DSize pair;
    double size;
    std::uint32_t used;
    std::uint32_t count;
};
// The struct is copied as raw bytes and the entries are found by its size, so any padding would
// change the layout of the block.
static_assert(sizeof(TipHead) == 32);

}  // namespace

void CQoUndoFigLineTip::Capture(bool old) {
    const CQoTipInfoCtrl* tips = GetTipInfoCtrl();
    if (tips == nullptr) return;
    TipHead head{};
    tips->GetTipSize(&head.pair);
    head.size = tips->GetTipSize();
    head.used = tips->GetTipUsedFlag();
    head.count = tips->GetCount();
    std::vector<std::uint8_t> block(sizeof head);
    std::memcpy(block.data(), &head, sizeof head);
    for (std::uint32_t i = 0; i < head.count; ++i) {
        const CQoTipInfo* shape = tips->GetAt(static_cast<int>(i));
        // Each entry is the shape's number and its used mark, 16 bits each; three shapes make a
        // block of 32 + 3 * 4 = 44 bytes.
        const std::uint16_t entry[2] = {static_cast<std::uint16_t>(shape->GetNo()),
                                        static_cast<std::uint16_t>(shape->IsSelUsed())};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(entry);
        block.insert(block.end(), bytes, bytes + sizeof entry);
    }
    if (old)
        SetRecOld(block.data(), static_cast<std::uint32_t>(block.size()));
    else
        SetRecNew(block.data(), static_cast<std::uint32_t>(block.size()));
}

int CQoUndoFigLineTip::Apply(bool undo) {
    CQoTipInfoCtrl* tips = GetTipInfoCtrl();
    const std::uint8_t* block = Block(*this, undo, sizeof(TipHead));
    if (tips == nullptr || block == nullptr) return 0;
    const auto head = Read<TipHead>(block);
    const std::uint32_t length = undo ? GetRecOldLength() : GetRecNewLength();
    // The count is compared with the room there is, by dividing, so that a huge count cannot
    // overflow a product. 44 bytes leave room for (44 - 32) / 4 = 3 entries.
    if (head.count > (length - sizeof head) / 4) return 0;
    tips->SetTipSize(&head.pair, 1);
    tips->SetTipSize(head.size, 1);
    tips->SetTipUsedFlag(head.used);
    // Shapes are looked up by number and not by position, so the table may have been reordered
    // since the capture.
    for (std::uint32_t i = 0; i < head.count; ++i) {
        const auto number = Read<std::uint16_t>(block + sizeof head + 4 * i);
        const auto used = Read<std::uint16_t>(block + sizeof head + 4 * i + 2);
        // A shape removed since is passed over.
        if (CQoTipInfo* shape = tips->GetTipInfo(number)) shape->SetSelUsed(used);
    }
    // Called after the sizes and marks are back, so that it works on the restored values.
    if (CQoFigInt* settings = GetFigInt()) settings->ModifyTipAttr(0);
    return 1;
}


void CQoUndoFigMaker::Capture(bool old) {
    const CQoFigInt* settings = GetFigInt();
    if (settings == nullptr) return;
    // The whole state is one 32-bit word of flags, hence the 4 bytes asked for in Apply.
    const std::uint32_t flags = settings->GetMakerUsedFlag();
    if (old)
        SetRecOld(&flags, sizeof flags);
    else
        SetRecNew(&flags, sizeof flags);
}

int CQoUndoFigMaker::Apply(bool undo) {
    CQoFigInt* settings = GetFigInt();
    const std::uint8_t* block = Block(*this, undo, 4);
    if (settings == nullptr || block == nullptr) return 0;
    settings->SetMakerUsedFlag(Read<std::uint32_t>(block));
    return 1;
}


// ---- Entity records ----

CQoUndoFigEntityRec::CQoUndoFigEntityRec(CQoFigBase* ctrl) : CQoUndoFigEntityRec() {
    // A null table leaves the record without a figure and without a runtime class.
    if (ctrl == nullptr) return;
    CQoUndoRec::SetFig(ctrl->GetFig());
    // Remembered so that reading from an archive can make empty tables of the same class to fill.
    m_pRuntime = ctrl->GetRuntimeClass();
}

CQoUndoFigEntityRec::~CQoUndoFigEntityRec() {
    // The record owns both states; either may be null.
    delete m_pNew;
    delete m_pOld;
}

void CQoUndoFigEntityRec::SetFig(FigHost* host) {
    CQoFig* fig = host != nullptr ? host->GetFigure() : nullptr;
    CQoUndoRec::SetFig(fig);
    // The stored tables are bound along with the record, so they never point at a different figure
    // than it does. The cast gives null for a missing state, which is passed over.
    for (CObject* state : {m_pNew, m_pOld})
        if (auto* bound = dynamic_cast<CQoFigBase*>(state)) bound->SetFig(fig);
}

void CQoUndoFigEntityRec::Serialize(CArchive& ar) {
    CQoUndoRec::Serialize(ar);
    if (!ar.IsStoring()) {
        // Reading needs objects to read into. States already present are used again, and missing
        // ones are made from the runtime class; without that class the archive cannot be read.
        for (CObject** state : {&m_pNew, &m_pOld})
            if (*state == nullptr) {
                if (m_pRuntime == nullptr) throw CArchiveException(CArchiveException::badClass, "CQoUndoFigEntityRec");
                *state = m_pRuntime->CreateObject();
            }
    }
    // Also stops the writing of a record that lacks a state, which could not be read back.
    if (m_pNew == nullptr || m_pOld == nullptr) throw CArchiveException(CArchiveException::badClass, "CQoUndoFigEntityRec");
    // The states read their blocks bound to the record's figure, as its tables are.
    if (!ar.IsStoring()) SetFig(GetFig());
    // New first, then old, for writing as for reading; changing the order would swap the two
    // states in archives already written.
    m_pNew->Serialize(ar);
    m_pOld->Serialize(ar);
}

// A record created by its runtime class gets no table to take the class from, so each default
// constructor names it. Serialize depends on this.
CQoFigUndoLayerCtrl::CQoFigUndoLayerCtrl() { SetRuntime(&CQoLayerCtrl::kRuntimeClass); }
CQoFigUndoCharStyleCtrl::CQoFigUndoCharStyleCtrl() { SetRuntime(&CQoCharStyleCtrl::kRuntimeClass); }
CQoFigUndoFontStyleCtrl::CQoFigUndoFontStyleCtrl() { SetRuntime(&CQoFontStyleCtrl::kRuntimeClass); }
CQoFigUndoLineStyleCtrl::CQoFigUndoLineStyleCtrl() { SetRuntime(&CQoLineStyleCtrl::kRuntimeClass); }
CQoFigUndoUserLogCtrl::CQoFigUndoUserLogCtrl() { SetRuntime(&CQoUserLogCtrl::kRuntimeClass); }
CQoFigUndoTipInfoCtrl::CQoFigUndoTipInfoCtrl() { SetRuntime(&CQoTipInfoCtrl::kRuntimeClass); }

int CQoFigUndoLayerCtrl::Apply(bool undo) {
    CQoLayerCtrl* layers = GetLayerCtrl();
    const auto* state = dynamic_cast<const CQoLayerCtrl*>(State(undo));
    if (layers == nullptr || state == nullptr) return 0;
    layers->Copy(*state, 0xFFFF);
    if (undo && GetDtbCtrl() == nullptr) return 0;
    // Usage and filtering are counted once, after the block's last record.
    if (IsExecLastRec() != 0) layers->Modify(-1);
    DoResetSegmap();
    DoRedraw();
    return 1;
}

int CQoFigUndoCharStyleCtrl::Apply(bool undo) {
    CQoCharStyleCtrl* styles = GetCharStyleCtrl();
    const auto* state = dynamic_cast<const CQoCharStyleCtrl*>(State(undo));
    if (styles == nullptr || state == nullptr) return 0;
    // The state is copied and not handed over, so the same record can be replayed again in either
    // direction.
    styles->Copy(*state);
    return 1;
}

int CQoFigUndoFontStyleCtrl::Apply(bool undo) {
    CQoFontStyleCtrl* fonts = GetFontStyleCtrl();
    const auto* state = dynamic_cast<const CQoFontStyleCtrl*>(State(undo));
    if (fonts == nullptr || state == nullptr) return 0;
    fonts->Copy(*state);
    DoResetSegmap();
    DoRedraw();
    return 1;
}

int CQoFigUndoLineStyleCtrl::Apply(bool undo) {
    CQoLineStyleCtrl* styles = GetLineStyleCtrl();
    const auto* state = dynamic_cast<const CQoLineStyleCtrl*>(State(undo));
    if (styles == nullptr || state == nullptr) return 0;
    // Only the contents of the live table are replaced; the table object stays, and pointers to it
    // remain good.
    styles->Copy(*state);
    return 1;
}

int CQoFigUndoUserLogCtrl::Apply(bool undo) {
    CQoUserLogCtrl* log = GetUserLogCtrl();
    const auto* state = dynamic_cast<const CQoUserLogCtrl*>(State(undo));
    if (log == nullptr || state == nullptr) return 0;
    log->Copy(*state);
    return 1;
}

int CQoFigUndoTipInfoCtrl::Apply(bool undo) {
    CQoTipInfoCtrl* tips = GetTipInfoCtrl();
    const auto* state = dynamic_cast<const CQoTipInfoCtrl*>(State(undo));
    if (tips == nullptr || state == nullptr) return 0;
    tips->Copy(*state);
    return 1;
}

// ---- Item records ----

template <class Item>
void CQoFigItemUndoRec<Item>::SetItem(const Item& item, const Item* old) {
    // The items held so far are deleted before the new ones are copied, so neither argument may be
    // an item of this same record.
    delete m_pItem;
    delete m_pOldItem;
    m_pItem = new Item(item);
    // An old item is needed only for a change; for an added or removed item the pointer stays
    // null.
    m_pOldItem = old != nullptr ? new Item(*old) : nullptr;
}

template <class Item>
void CQoFigItemUndoRec<Item>::Serialize(CArchive& ar) {
    // The base part has to come first, because GetStatus decides below whether a second item
    // follows.
    CQoUndoRec::Serialize(ar);
    if (!ar.IsStoring()) {
        if (m_pItem == nullptr) m_pItem = new Item;
        if (GetStatus() == kUndoItemChanged && m_pOldItem == nullptr) m_pOldItem = new Item;
    }
    if (m_pItem == nullptr) throw CArchiveException(CArchiveException::badClass, "CQoFigItemUndoRec");
    m_pItem->Serialize(ar);
    // The old item is in the archive only for a change. Reader and writer test the same status, so
    // they agree on how many items there are.
    if (GetStatus() == kUndoItemChanged) {
        if (m_pOldItem == nullptr) throw CArchiveException(CArchiveException::badClass, "CQoFigItemUndoRec");
        m_pOldItem->Serialize(ar);
    }
}

// The template's members are defined in this source file, so every item type in use must be listed
// here or its records will not link.
template class CQoFigItemUndoRec<CQoLayer>;
template class CQoFigItemUndoRec<CQoFontStyle>;
template class CQoFigItemUndoRec<CQoCharStyle>;
template class CQoFigItemUndoRec<CQoLineStyle>;
template class CQoFigItemUndoRec<CQoTipInfo>;
template class CQoFigItemUndoRec<CQoUserLog>;

namespace {

// The name a table looks an item up by: font styles go by their display name.
template <class Item>
CString NameOf(const Item& item) {
    return CString(item.GetName());
}
// A plain function is preferred to the template for an exact match, so font styles come here
// without a special case at the call.
CString NameOf(const CQoFontStyle& style) {
    return style.GetName(3);
}

// An added item is taken away again by undo and put back by redo; a removed one the
// other way round. Removing goes by the item's name: nothing when no entry has it.
template <class Table, class Item, class Number>
int ReplayNamed(Table* table, const Item* item, int status, bool undo, Number number) {
    if (table == nullptr || item == nullptr) return 0;
    // Other statuses, such as a changed item, are not handled here and count as done.
    if (status != kUndoItemAdded && status != kUndoItemRemoved) return 1;
    // Both directions in one test: added and undo gives false, so the item is removed; removed and
    // undo gives true, so it is added. Redo gives the opposite in each case.
    const bool add = (status == kUndoItemAdded) != undo;
    if (add) {
        // The item goes back under the number it carries. The tables name that number differently,
        // so the caller passes a function to fetch it.
        table->Add(*item, number(*item));
    } else {
        const int index = table->GetIndex(NameOf(*item));
        if (index >= 0) table->Remove(index);
    }
    return 1;
}

}  // namespace

int CQoFigUndoLayer::Apply(bool undo) {
    // Layers give their number through GetNo, while the three style tables below use GetStyleNo.
    return ReplayNamed(GetLayerCtrl(), m_pItem, GetStatus(), undo, [](const CQoLayer& l) { return l.GetNo(); });
}

int CQoFigUndoFontStyle::Apply(bool undo) {
    return ReplayNamed(GetFontStyleCtrl(), m_pItem, GetStatus(), undo,
                       [](const CQoFontStyle& s) { return s.GetStyleNo(); });
}

int CQoFigUndoCharStyle::Apply(bool undo) {
    return ReplayNamed(GetCharStyleCtrl(), m_pItem, GetStatus(), undo,
                       [](const CQoCharStyle& s) { return s.GetStyleNo(); });
}

int CQoFigUndoLineStyle::Apply(bool undo) {
    return ReplayNamed(GetLineStyleCtrl(), m_pItem, GetStatus(), undo,
                       [](const CQoLineStyle& s) { return s.GetStyleNo(); });
}

int CQoFigUndoTipInfo::Apply(bool undo) {
    // Line-end shapes do not go through ReplayNamed, since they can also be changed in place and
    // since attributes refer to them by number.
    CQoTipInfoCtrl* tips = GetTipInfoCtrl();
    if (tips == nullptr || m_pItem == nullptr) return 0;
    const int status = GetStatus();
    const int number = m_pItem->GetNo();
    const auto removeByName = [&] {
        const int index = tips->GetIndex(m_pItem->GetName());
        if (index >= 0) tips->Remove(index);
    };
    // Called when an undo takes a shape away or brings one back; the redo branches leave the
    // condition alone.
    const auto noteShapes = [&] {
        if (CQoUndoCtrl* undoCtrl = GetUndoCtrl()) undoCtrl->ConditionON(kUndoTipShapes);
    };
    // The attributes are cleared before the shape is removed, so none is left with the number of a
    // shape that is gone.
    if (status == kUndoItemAdded && undo) {
        // The default and dimension line ends that named the shape end plainly again.
        if (CQoFigInt* settings = GetFigInt()) {
            // Ends naming the shape become plain; 1 when one did.
            const auto clear = [number](LinAttr& attr) {
                // The number is compared under the mask, as the byte may hold other bits as well.
                // On a match the whole byte is cleared, those bits included. Both ends are tested,
                // because one shape may stand at either or both.
                bool changed = false;
                for (std::uint8_t* tip : {&attr.Tips, &attr.Tipe})
                    if (static_cast<int>(*tip & CQoTipInfoCtrl::kTipMask) == number) {
                        *tip = 0;
                        changed = true;
                    }
                return changed;
            };
            LinAttr line;
            settings->GetAttr(&line);
            // Written back only when an end was cleared. The last argument selects the target: 0
            // for the line attribute, 1 for the dimension one.
            if (clear(line)) settings->SetAttr(&line, 0);
            // Works on a copy, so the change goes through SetAttr and not straight into the
            // dimension settings.
            LinAttr dim = settings->RefDimInfo()->LineAttr;
            if (clear(dim)) settings->SetAttr(&dim, 1);
        }
        removeByName();
        noteShapes();
    } else if (status == kUndoItemAdded) {
        tips->Add(*m_pItem, number);
    } else if (status == kUndoItemChanged) {
        const CQoTipInfo* state = undo ? m_pOldItem : m_pItem;
        // The new item's name is used in both directions, so a change record relies on the shape
        // keeping its name.
        const int index = tips->GetIndex(m_pItem->GetName());
        if (state == nullptr) return 0;
        // The number is taken from the entry found and not from the stored item, so the right
        // entry is replaced even if its number has moved.
        if (index >= 0) tips->SetTipInfo(tips->GetAt(index)->GetNo(), *state);
    } else if (status == kUndoItemRemoved && undo) {
        tips->Add(*m_pItem, number);
        noteShapes();
    } else if (status == kUndoItemRemoved) {
        removeByName();
    }
    return 1;
}

int CQoFigUndoUserLog::Apply(bool undo) {
    CQoUserLogCtrl* log = GetUserLogCtrl();
    // The first 4 bytes of the new block hold the entry's position, for undo as for redo. A
    // shorter block gives null and ends the replay with 0.
    const std::uint8_t* block = GetRecNewLength() >= 4 ? GetRecNew() : nullptr;
    if (log == nullptr || m_pItem == nullptr || block == nullptr) return 0;
    const int status = GetStatus();
    if (status != kUndoItemAdded && status != kUndoItemRemoved) return 1;
    const std::int32_t index = Read<std::int32_t>(block);
    // The same test as in ReplayNamed, but a log entry is removed by its stored position and not
    // by name; a negative position removes nothing.
    if ((status == kUndoItemAdded) != undo)
        log->Add(*m_pItem);
    else if (index >= 0)
        log->Remove(index);
    return 1;
}
