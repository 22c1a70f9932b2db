/*
 * Brings a drawing read from an older .QVX file up to the current record model, and stamps the
 * current version on one about to be saved. The load side compares the header's version with a row
 * of thresholds and runs the steps it calls for. In the record step, the base information comes
 * first because it yields the data type; that type picks a table row, which names the old block,
 * the bytes to carry over and the setter that stores them. The point and clothoid repairs ask
 * whether a record is already a converter record, so they must follow that step.
 */
#include "cad/converters/front/fig_conv_qvx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "cad/converters/records/zucv_clothoid_rec.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/converters/records/zucv_number_rec.h"
#include "cad/converters/records/zucv_spline_rec.h"
#include "cad/convkernel/drawing/zucv_line_style.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/model/zucv_sheet_disp_rec.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "platform/win/locale/locale.h"

VT_IMPLEMENT_DYNCREATE(CZuCvFigConvQVX, CZuCvCustomFigConverter)

namespace {

// Every database, every record at every level, read whole.
constexpr std::uint32_t kAllDtbs = 0x2207;
constexpr std::uint32_t kAllRecords = 0x401;

// Where the current record model began, version by version.
constexpr int kLineStyle15Named = 100001;
constexpr int kDisplayOrderDtb = 250000;
// Compared with <=, like kLineStyle15Named, so a file of exactly this version still gets its step.
// The other four thresholds are compared with <.
constexpr int kDisplayOrderFour = 250010;
constexpr int kCurrentRecords = 300000;
constexpr int kPointTextRepaired = 300010;
constexpr int kClothoidAngles = 350090;

// The new data blocks of every kind are 56 bytes; node data uses the first 24.
constexpr std::size_t kNewBlock = 56;
// StoreAs copies sizeof(Block) bytes out of a buffer of kNewBlock bytes, so a larger type would
// read past its end. Node data may be smaller because its case copies only its own size.
static_assert(sizeof(ZuCvExPntAttr) == kNewBlock && sizeof(ZuCvNumberAttr) == kNewBlock &&
              sizeof(ZuCv_LineData) == kNewBlock && sizeof(ZuCv_GrpNodeData) == kNewBlock &&
              sizeof(ZuCv_SheetDispData) == kNewBlock && sizeof(_AppNodeData) == kNewBlock &&
              sizeof(ZuCvNodeData) <= kNewBlock);
// Size of the buffer MigrateRecord reads old blocks into; the check after the table stops the
// build when a row asks for more.
constexpr std::size_t kLargestOldBlock = 112;

// Picks the record class and setter in StoreNewBlock. The dimension rows with an old block share
// Node, and None goes with the rows that have no old block.
enum class Setter { None, Point, Number, Line, Polyline, Arc, Ellipse, Spline, Clothoid, Node, Group, SheetDisp, App };
// DoubleOne puts 1.0 in bytes 4 to 11 and MinusOne puts -1 in bytes 4 to 7, both before the stored
// entry is laid over them.
enum class Preset { None, DoubleOne, MinusOne };

// Moves length bytes from offset from in the old block to offset to in the new one. A length of 0
// marks an unused slot, since each row has five.
struct Copy {
    std::uint8_t to, from, length;
};

// All that the migration knows of one record kind. Names and copies left out of a row become null
// and zero-length, and the loops skip those.
struct Row {
    int type;
    const char* oldName;  // null: the kind had no old block, only its entries go
    std::uint32_t oldSize;
    std::int32_t versionWord;  // 0: the old block has none
    Preset preset;             // the value at byte 4 when the entry is shorter
    bool clear;                // the extended attributes cleared after the read
    std::array<const char*, 3> deleted;
    Setter setter;
    std::array<Copy, 5> copies;
};

// Line-end doubles of the old blocks with a version word, and of the clothoid's without.
constexpr std::array<Copy, 5> kTipA = {{{0, 8, 8}, {8, 16, 8}, {16, 32, 8}, {24, 40, 8}, {32, 56, 8}}};
// The offsets of kTipA less 4 on the old side, because no version word pushes the doubles up: 8
// becomes 4 and 56 becomes 52.
constexpr std::array<Copy, 5> kTipB = {{{0, 4, 8}, {8, 12, 8}, {16, 28, 8}, {24, 36, 8}, {32, 52, 8}}};
constexpr std::array<Copy, 5> kDimScaleAndTwoWords = {{{0, 4, 8}, {8, 12, 2}, {10, 14, 2}}};
constexpr std::array<Copy, 5> kDimScaleAndWord = {{{0, 4, 8}, {8, 12, 2}}};

// A new kind needs only a row here, plus a Setter value if its block is stored in a new way. For
// example, type 211 reads up to 40 bytes and carries bytes 4 to 7 into bytes 0 to 3 of the new
// block.
constexpr Row kRows[] = {
    {1, "CZuCvPointSubEntityProc", 64, 10001, Preset::None, true,
     {"CZuCvPointSubEntityProc", "CZuCvPointStdCheckEntityProc", "CZuCvPointPropertyEntityProc"}, Setter::Point,
     {{{0, 4, 28}}}},
    {2, "CZuCvNumberSubEntityProc", 50, 10001, Preset::None, true,
     {"CZuCvNumberSubEntityProc", "CZuCvNumberStdCheckEntityProc", "CZuCvNumberPropertyEntityProc"},
     Setter::Number, {{{0, 4, 18}}}},
    {3, "CZuCvLineSubEntityProc", 112, 10001, Preset::None, true,
     {"CZuCvLineSubEntityProc", "CZuCvLineStdCheckEntityProc", "CZuCvLinePropertyEntityProc"}, Setter::Line, kTipA},
    {4, "CZuCvPolylineSubEntityProc", 112, 10001, Preset::None, true,
     {"CZuCvPolylineSubEntityProc", "CZuCvPolyLineStdCheckEntityProc", "CZuCvPolylinePropertyEntityProc"},
     Setter::Polyline, kTipA},
    {5, "CZuCvArcSubEntityProc", 112, 10001, Preset::None, true,
     {"CZuCvArcSubEntityProc", "CZuCvArcStdCheckEntityProc", "CZuCvArcPropertyEntityProc"}, Setter::Arc, kTipA},
    {6, "CZuCvEllipseSubEntityProc", 112, 10001, Preset::None, true,
     {"CZuCvEllipseSubEntityProc", "CZuCvEllipseStdCheckEntityProc", "CZuCvEllipsePropertyEntityProc"},
     Setter::Ellipse, kTipA},
    {7, nullptr, 0, 0, Preset::None, false,
     {"CZuCvCharSubEntityProc", "CZuCvCharStdCheckEntityProc", "CZuCvCharPropertyEntityProc"}, Setter::None, {}},
    {8, "CZuCvSplineTipSubEntityProc", 112, 10001, Preset::None, true,
     {"CZuCvSplineTipSubEntityProc", "CZuCvSplineStdCheckEntityProc", "CZuCvSplinePropertyEntityProc"},
     Setter::Spline, kTipA},
    {9, "CZuCvClothoidTipSubEntityProc", 108, 0, Preset::None, true,
     {"CZuCvClothoidTipSubEntityProc", "CZuCvClothoidStdCheckEntityProc", "CZuCvClothoidPropertyEntityProc"},
     Setter::Clothoid, kTipB},
    {10, nullptr, 0, 0, Preset::None, false, {"CZuCvFrameStdCheckEntityProc"}, Setter::None, {}},
    {102, "CZuCvDimLSerialSubEntityProc", 44, 10001, Preset::DoubleOne, false,
     {"CZuCvDimLSerialSubEntityProc", "CZuCvDimLSerialStdCheckEntityProc", "CZuCvDimLSerialPropertyEntityProc"},
     Setter::Node, kDimScaleAndTwoWords},
    {103, "CZuCvDimASerialSubEntityProc", 36, 10001, Preset::None, false,
     {"CZuCvDimASerialSubEntityProc", "CZuCvDimASerialStdCheckEntityProc", "CZuCvDimASerialPropertyEntityProc"},
     Setter::Node, {{{0, 4, 2}}}},
    {104, "CZuCvDimSubRadiusEntityProc", 44, 10001, Preset::DoubleOne, false,
     {"CZuCvDimSubRadiusEntityProc", "CZuCvDimRadiusStdCheckEntityProc", "CZuCvDimRadiusPropertyEntityProc"},
     Setter::Node, kDimScaleAndWord},
    {105, "CZuCvDimDiameterSubEntityProc", 44, 10001, Preset::DoubleOne, false,
     {"CZuCvDimDiameterSubEntityProc", "CZuCvDimDiameterStdCheckEntityProc", "CZuCvDimDiameterPropertyEntityProc"},
     Setter::Node, kDimScaleAndWord},
    {106, "CZuCvDimLeaderSubEntityProc", 36, 10002, Preset::None, false,
     {"CZuCvDimLeaderSubEntityProc", "CZuCvDimLeaderStdCheckEntityProc", "CZuCvDimLeaderPropertyEntityProc"},
     Setter::Node, {{{0, 4, 1}, {1, 5, 1}, {2, 6, 1}}}},
    {107, nullptr, 0, 0, Preset::None, false,
     {"CZuCvDimBalloonSubEntityProc", "CZuCvDimBalloonStdCheckEntityProc", "CZuCvDimBalloonPropertyEntityProc"},
     Setter::None, {}},
    {108, "CZuCvDimALSerialSubEntityProc", 44, 10001, Preset::DoubleOne, false,
     {"CZuCvDimALSerialSubEntityProc", "CZuCvDimALSerialStdCheckEntityProc", "CZuCvDimALSerialPropertyEntityProc"},
     Setter::Node, kDimScaleAndWord},
    {201, "CZuCvGrpNodeSubEntityProc", 68, 10001, Preset::None, true,
     {"CZuCvGrpNodeSubEntityProc", "CZuCvGrpNodePropertyEntityProc"}, Setter::Group, {{{0, 4, 32}}}},
    {202, nullptr, 0, 0, Preset::None, false, {"CZuCvUnionSubEntityProc", "CZuCvUnionPropertyEntityProc"},
     Setter::None, {}},
    {203, nullptr, 0, 0, Preset::None, false,
     {"CZuCvHatchingSubEntityProc", "CZuCvHatchingPropertyEntityProc", "CZuCvHatchingStdCheckEntityProc"},
     Setter::None, {}},
    {204, nullptr, 0, 0, Preset::None, false,
     {"CZuCvSymbolSubEntityProc", "CZuCvSymbolPropertyEntityProc", "CZuCvSymbolStdCheckEntityProc"}, Setter::None,
     {}},
    {206, nullptr, 0, 0, Preset::None, false, {"CZuCvPictureSubEntityProc", "CZuCvPicturePropertyEntityProc"},
     Setter::None, {}},
    {207, nullptr, 0, 0, Preset::None, false, {"CZuCvHeightLineSubEntityProc", "CZuCvHeightLinePropertyEntityProc"},
     Setter::None, {}},
    {210, nullptr, 0, 0, Preset::None, false,
     {"CZuCvSxfAttrNodeSubEntityProc", "CZuCvSxfAttrNodePropertyEntityProc"}, Setter::None, {}},
    {211, "CZuCvSheetDispSubEntityProc", 40, 10000, Preset::MinusOne, true, {"CZuCvSheetDispSubEntityProc"},
     Setter::SheetDisp, {{{0, 4, 4}}}},
    {213, nullptr, 0, 0, Preset::None, false,
     {"CZuCvSxfAttrNodeSubEntityProc", "CZuCvSxfAttrNodePropertyEntityProc"}, Setter::None, {}},
    {1001, "CZuCvAppNodeSubEntityProc", 44, 10001, Preset::None, true,
     {"CZuCvAppNodeSubEntityProc", "CZuCvAppNodePropertyEntityProc"}, Setter::App, {{{0, 4, 4}, {4, 8, 4}}}},
};

// Checks each row while compiling, so the memcpy calls in MigrateRecord need no range tests. The
// last copy of kTipA, for instance, ends at byte 40 of 56 in the new block and at byte 64 of 112
// in the old one.
static_assert([] {
    for (const Row& row : kRows) {
        if (row.oldSize > kLargestOldBlock) return false;
        for (const Copy& c : row.copies)
            if (c.to + c.length > kNewBlock || (c.length != 0 && c.from + c.length > row.oldSize)) return false;
    }
    return true;
}());

// Null for a type without a row, such as 109; such a record gets new base information and keeps
// its other entries.
const Row* FindRow(int type) {
    for (const Row& row : kRows)
        if (row.type == type) return &row;
    return nullptr;
}

// The block stored through the record kind's own setter, on a copy of that kind which
// then becomes the record again.
template <class Rec, class Block>
void StoreAs(CZuCvRecord& record, int (Rec::*setter)(const Block*), const std::uint8_t* bytes) {
    Rec typed(record);
    Block block;
    // memcpy because the bytes come from a plain byte array, which need not be aligned for the
    // doubles in the block.
    std::memcpy(&block, bytes, sizeof block);
    (typed.*setter)(&block);
    record = typed;
}

void StoreNewBlock(CZuCvRecord& record, Setter setter, const std::uint8_t* block) {
    switch (setter) {
        case Setter::Point: StoreAs(record, &CZuCvPointRec::SetZuCvPointData, block); break;
        case Setter::Number: StoreAs(record, &CZuCvNumberRec::SetZuCvNumberData, block); break;
        case Setter::Line: StoreAs(record, &CZuCvLineRec::SetZuCvLineData, block); break;
        case Setter::Polyline: StoreAs(record, &CZuCvPolylineRec::SetZuCvPolylineData, block); break;
        case Setter::Arc: StoreAs(record, &CZuCvArcRec::SetZuCvArcData, block); break;
        case Setter::Ellipse: StoreAs(record, &CZuCvEllipseRec::SetZuCvEllipseData, block); break;
        case Setter::Spline: StoreAs(record, &CZuCvSplineRec::SetZuCvSplineTipData, block); break;
        case Setter::Clothoid: StoreAs(record, &CWardleRec::SetWardleTipData, block); break;
        case Setter::Group: StoreAs(record, &CZuCvGrpNodeRec::SetZuCvNodeGrpData, block); break;
        case Setter::SheetDisp: StoreAs(record, &CZuCvSheetDispRec::SetZuCvSheetDispData, block); break;
        case Setter::App: StoreAs(record, &CZuCvAppNodeRec::SetZuCvNodeAppData, block); break;
        // Node data has a setter on the record itself, so no typed copy is made. Bytes of the
        // block beyond the size of node are dropped; the dimension rows fill no more than the
        // first 12.
        case Setter::Node: {
            ZuCvNodeData node{};
            std::memcpy(&node, block, sizeof node);
            record.SetNodeData(&node);
            break;
        }
        case Setter::None: break;
    }
}

// The old block as its kind read it: the version word first, the value at byte 4 preset
// where the kind has one, the entry over them.
bool ReadOldBlock(const CZuCvRecord& record, const Row& row, std::uint8_t* old) {
    // Defaults go in first and the stored entry over them, so an entry that is too short leaves
    // the defaults in its missing part. No row copies bytes 0 to 3, so the version word itself
    // does not reach the new block.
    std::memcpy(old, &row.versionWord, sizeof row.versionWord);
    if (row.preset == Preset::DoubleOne) {
        const double one = 1.0;
        std::memcpy(old + 4, &one, sizeof one);
    } else if (row.preset == Preset::MinusOne) {
        const std::int32_t minusOne = -1;
        std::memcpy(old + 4, &minusOne, sizeof minusOne);
    }
    // False only when the entry is missing. One of 4 bytes still counts as found, and for type 102
    // the preset 1.0 is then what gets copied.
    return GetZuCvRecData(record, row.oldName, old, row.oldSize) != 0;
}

// The loops below work mostly on copies, so a change reaches the database only through this call.
// A record without a database is left as it is in memory.
void WriteBack(CQoDtbRecord& record) {
    if (CQoDtbCtrl* ctrl = record.GetDtbCtrl()) ctrl->Update(record);
}

bool EntityProcIs(const CQoDtbRecord& record, const char* name) {
    CString proc;
    record.GetEntityProcName(proc);
    return proc == name;
}

// A clothoid's direction in [0, 360) when it was not negative, else in (0, 360].
double ClothoidAngleInRange(double a) {
    // 725 gives 725 - 360 * 2 = 5, and 360 gives 0.
    if (a >= 0) return a - 360.0 * std::trunc(a / 360.0);
    // -30 gives -30 + 360 = 330, and -725 gives -725 + 360 * 3 = 355. An exact -360 gives 360, not
    // 0, which is why this range is closed at the top.
    if (a < 0) return a + 360.0 * (1.0 + std::trunc(-a / 360.0));
    // Reached only by a value that is not a number, as both comparisons are false for it; it is
    // returned unchanged.
    return a;
}

// Plain function for DtbLoopRead, with the converter's address passed in data. The result of
// MigrateRecord is not needed: 0 only means that the record had no old base information.
int MigrateLoop(std::uint32_t, CQoDtbRecord* record, long data) {
    if (record == nullptr) return 0;
    CZuCvRecord work(*record);
    reinterpret_cast<CZuCvFigConvQVX*>(data)->MigrateRecord(work);
    return 0;
}

// Undefined SXF symbols become converter points; a text spacing below 0 (or no number)
// becomes 0.
int RepairPointAndTextLoop(std::uint32_t, CQoDtbRecord* record, long) {
    if (record == nullptr) return 0;
    const int etype = record->GetEtype();
    if ((etype & kEtypePoint) != 0 && EntityProcIs(*record, "CQoSxfUndefSymbolProc")) {
        CZuCvRecord work(*record);
        // A symbol that is already a converter record is passed over, so a second run changes
        // nothing here.
        if (work.IsZuCvRecord() == 0) {
            work.ConvertToCarrowby();
            WriteBack(work);
        }
    }
    if ((etype & kEtypeChar) != 0) {
        DPoint base{};
        ChrInfo info{};
        int style = 0;
        // Written as a negated >= so that a spacing that is not a number is caught too; a plain <
        // 0 would let it through.
        if (record->GetDtChar(&base, &info, &style) != 0 && !(info.Space >= 0.0)) {
            info.Space = 0.0;
            record->SetDtChar(&base, &info, style);
            WriteBack(*record);
        }
    }
    return 0;
}

int RepairClothoidLoop(std::uint32_t, CQoDtbRecord* record, long) {
    if (record == nullptr) return 0;
    CWardleRec work(*record);
    // Type 9 is the clothoid row of the table. Older records get their data type from
    // MigrateBaseInfo, so the migration has to come before this loop.
    if (work.IsZuCvRecord() == 0 || work.GetZuCvDataType() != 9) return 0;
    DtZuClothoid clothoid{};
    if (work.GetDtClothoid(&clothoid) == 0) return 0;
    clothoid.Angle = ClothoidAngleInRange(clothoid.Angle);
    work.SetDtClothoid(&clothoid);
    WriteBack(work);
    return 0;
}

}  // namespace

int GetZuCvRecData(const CQoDtbRecord& record, const char* name, void* buffer, std::uint32_t size) {
    std::uint32_t stored = 0;
    const void* data = record.GetSubExAttr(name, &stored);
    if (data == nullptr || buffer == nullptr) return 0;
    // The shorter of the two lengths bounds the copy, so it neither overruns the buffer nor reads
    // past the stored entry.
    std::memcpy(buffer, data, std::min(stored, size));
    return 1;
}

int CZuCvFigConvQVX::FileVersion(CQoFig& fig) {
    auto* blocks = ZuCvCast<CZuCvExtraDataCtrl>(fig.GetExtraDataCtrl());
    // A drawing whose extra data is not the converter's kind is treated like one without a header.
    if (blocks == nullptr || blocks->IsZuCvHeaderDataExist() == 0) return kNoVersion;
    CZuCvHeaderExtraData* header = blocks->GetZuCvHeaderDataEx();
    return header != nullptr ? header->GetFileVersion() : kNoVersion;
}

int CZuCvFigConvQVX::CanConvert(CQoFig& fig, CQoConverter* converter) {
    if (IsConverterExt(converter, ".QVX") == 0) return 0;
    const int version = FileVersion(fig);
    // The test for kNoVersion cannot be dropped: -1 / 1000 is 0 in integer division and would pass
    // the limit. 350999 gives 350 and is taken, 351000 gives 351 and is refused.
    return version != kNoVersion && version / 1000 <= 350 ? 1 : 0;
}

int CZuCvFigConvQVX::DoSaveConvert(const char*, CQoFig& fig, CQoConverter&) {
    auto* blocks = ZuCvCast<CZuCvExtraDataCtrl>(fig.GetExtraDataCtrl());
    // DoLoadConvert chooses its steps by this number, so the stamp tells the next load which
    // upgrades the records have already been through.
    if (blocks != nullptr && blocks->IsZuCvHeaderDataExist() != 0)
        blocks->GetZuCvHeaderDataEx()->SetFileVersion(kZuCvFileVersion);
    return 1;
}

int CZuCvFigConvQVX::DoLoadConvert(CQoFig& fig) {
    // Read once, before any step changes the drawing. Without a header it is -1, which lies below
    // each threshold, so such a drawing goes through the full upgrade.
    const int version = FileVersion(fig);
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    int result = 1;
    if (version <= kLineStyle15Named) {
        CQoLineStyleCtrl* styles = fig.GetLineStyleCtrl();
        // The style at index 6 takes the name numbered 15; the count is tested first, so a shorter
        // table is left alone.
        if (CQoLineStyle* style = styles != nullptr && styles->GetCount() > 6 ? styles->GetAt(6) : nullptr)
            style->SetName(GetZuCvLineStyleName(15));
    }
    // Below 115150 area-control hatchings would get their fill colour from the road rule's
    // colours, which this build does not have yet; they keep the colours they were saved with.
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(&fig);
    // The two branches exclude each other: below 250000 the display order database is created,
    // from 250000 to 250010 an existing one only gets order 4, and later versions need neither.
    if (version < kDisplayOrderDtb) {
        SetDrawOrderRecords(fig);
        if (sheets != nullptr) sheets->CreateDispOrderDtb();
        if (auto* blocks = ZuCvCast<CZuCvExtraDataCtrl>(fig.GetExtraDataCtrl())) blocks->ConvertVer_Under250000();
    } else if (version <= kDisplayOrderFour) {
        if (CZuCvSheet* order = sheets != nullptr ? sheets->GetZuCvDispOrderDtb() : nullptr) order->SetOrder(4);
    }
    // This has to run before the two repairs, which rely on the data types and converter records
    // it leaves. A file of version 300005 skips it and still gets both repairs.
    if (version < kCurrentRecords) result &= MigrateRecords(fig);
    if (version < kPointTextRepaired) RepairPointsAndTexts(fig);
    if (version < kClothoidAngles) RepairClothoids(fig);
    // Packing comes last, after the steps that delete entries and update records, and is skipped
    // when the drawing reports no change.
    if (fig.IsModified() != 0) {
        if (dtbs != nullptr) dtbs->Pack(-1);
        CQoArrangeCtrl(&fig).Pack();
    }
    return result;
}

void CZuCvFigConvQVX::RepairPointsAndTexts(CQoFig& fig) {
    if (CQoDtbCtrl* dtbs = fig.GetDtbCtrl()) dtbs->DtbLoopRead(kAllDtbs, kAllRecords, RepairPointAndTextLoop, 0);
}

void CZuCvFigConvQVX::RepairClothoids(CQoFig& fig) {
    if (CQoDtbCtrl* dtbs = fig.GetDtbCtrl()) dtbs->DtbLoopRead(kAllDtbs, kAllRecords, RepairClothoidLoop, 0);
}

int CZuCvFigConvQVX::MigrateRecords(CQoFig& fig) {
    if (fig.GetFigInt()->GetLCID() == 0) fig.GetFigInt()->SetLCID(platform::win::locale::GetThreadLocale(), 1);
    auto* dtbs = ZuCvCast<CZuCvDtbCtrl>(fig.GetDtbCtrl());
    // Without a converter database there is nothing to migrate, which counts as success. The
    // return stands before StopDisplayAll, so the stop and the start remain a pair.
    if (dtbs == nullptr) return 1;
    dtbs->StopDisplayAll();
    dtbs->DtbLoopRead(kAllDtbs, kAllRecords, MigrateLoop, reinterpret_cast<long>(this));
    dtbs->StartDisplayAll();
    return 1;
}

int CZuCvFigConvQVX::MigrateBaseInfo(CZuCvRecord& record) {
    ZuCvBaseInfo_Old old{};
    // The old information is copied out before anything is deleted. A record without it is
    // returned untouched, so records that are already current pass through unchanged.
    if (record.GetZuCvBaseInfoOld(&old) == 0) return 0;
    record.DeleteSubExAttr(kZuCvBaseInfoEntity);
    record.InitZuCvBaseInfo();
    record.SetZuCvDataType(old.BaseInfo.Word[3]);
    // Read back after the data type was set, so that storing info again keeps the type and
    // replaces only the three words.
    ZuCvBaseInfo info{};
    if (record.GetZuCvBaseInfo(&info) != 0) {
        // Bytes 0, 20 and 8: words 0, 5 and 2, which belong to the record kinds.
        for (const int word : {0, 5, 2}) info.Word[word] = old.BaseInfo.Word[word];
        record.SetZuCvBaseInfo(&info);
    }
    // Set after SetZuCvBaseInfo, so that storing the whole structure cannot overwrite the sheet
    // number.
    record.SetSheetNo(old.BaseInfo.Word[4]);
    // Type 109 is corrected to 108 when the entity's procedure name says so. It has to happen
    // here, before MigrateRecord looks for the row, because the table has one for 108 and none for
    // 109.
    if (record.GetZuCvDataType() == 109 && EntityProcIs(record, "CZuCvDimALSerialEntityProc"))
        record.SetZuCvDataType(108);
    return 1;
}

int CZuCvFigConvQVX::MigrateRecord(CZuCvRecord& record) {
    if (MigrateBaseInfo(record) == 0) return 0;
    const Row* row = FindRow(record.GetZuCvDataType());
    // Zeroed, so the part of an old block that a short entry does not fill is carried over as 0
    // unless the row presets it.
    std::uint8_t old[kLargestOldBlock] = {};
    // A kind whose old block is missing keeps its entries.
    if (row != nullptr && (row->oldName == nullptr || ReadOldBlock(record, *row, old))) {
        // Clearing is possible only now that the old block is in the local buffer. The dimension
        // rows do not clear; they lose just the entries named in the row.
        if (row->oldName != nullptr && row->clear) record.ClearExAttr();
        for (const char* name : row->deleted)
            if (name != nullptr) record.DeleteSubExAttr(name);
        if (row->oldName != nullptr) {
            // Bytes that no copy reaches stay 0: type 103 fills only bytes 0 and 1 of the 56.
            std::uint8_t block[kNewBlock] = {};
            for (const Copy& c : row->copies)
                if (c.length != 0) std::memcpy(block + c.to, old + c.from, c.length);
            // Stored after the clearing and deleting, which could otherwise take the new block
            // away again.
            StoreNewBlock(record, row->setter, block);
        }
    }
    // Done even when no row or old block was found, because the base information has changed by
    // then.
    WriteBack(record);
    return 1;
}
