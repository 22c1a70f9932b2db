/*
 * Raises figures stored in older layouts to the current one: settings, line ends, character
 * styles, layers and element databases. Translate(CQoFig*) runs the steps and sets DataVersion
 * last, because the steps before it decide by the old version. For each database, GetRecord30
 * decodes the old cells, the records are written to a work database, translated there and copied
 * back over the original. Record numbers can change on the way, so the arrange definitions are
 * listed beforehand and the links of placed parts and hatchings are mended afterwards.
 */
#include "cad/kernel/figure/qo_version_modify.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/mem_file.h"
#include "cad/kernel/util/time_print.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNCREATE(CQoVersionModify, CObject)
VT_IMPLEMENT_DYNCREATE(CQoConvLoad, CQoVirtualMem)

namespace {

constexpr std::uint32_t kVersionOldCells = 0x1900000;
constexpr std::uint32_t kVersionGridSeparators = 0x30002;
constexpr std::uint32_t kVersionUnit = 0x1360000;
constexpr std::uint32_t kDtbUpgrading = 0x200;
constexpr char kDtbExInfo[] = "CQoDtbCtrl::ExInfo";
constexpr char kLayerExInfo[] = "CQoLayerCtrl::ExInfo";
constexpr char kWorkName[] = "Dtb40";
// The processes whose extended attribute names a definition of the arrange database.
constexpr char kArrangeProc[] = "CQoArrangeProc";
constexpr char kHatchingProc[] = "CQoHatchingProc";
// Byte offsets into the extended attribute. The link is four bytes wide, so an arrange attribute
// needs at least 64 bytes and a hatching attribute at least 70 before it may be touched.
constexpr std::uint32_t kArrangeLinkOffset = 60;
constexpr std::uint32_t kHatchKindOffset = 4;
constexpr std::uint32_t kHatchLinkOffset = 66;
constexpr std::uint32_t kHatchKindPart = 2;

template <class T>
T Get(const std::uint8_t* p) {
    // Copied rather than read through a cast pointer, since old fields lie at unaligned places,
    // such as the 32-bit text length at byte 86 of a cell.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void Put(std::uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Only versions 0 and 1 hold attributes in the packed byte form. Later data below kVersionOldCells
// still needs its cells converted, but not its attributes.
bool IsOldAttrVersion(std::uint32_t version) { return version == 0 || version == 1; }

std::uint32_t DataVersion(const CQoFig* fig) {
    // Without a figure or its settings the answer is kVersionOldCells, the lowest version the
    // callers treat as needing no cell conversion, so nothing is converted.
    return fig != nullptr && fig->GetFigInt() != nullptr ? fig->GetFigInt()->GetVersion(1) : kVersionOldCells;
}

// ---- Old extension blocks ----

// 128 bytes that must be there but say nothing.
void SkipReserve(CArchive& ar, const char* what) {
    std::uint8_t reserve[128];
    if (ar.Read(reserve, sizeof reserve) != sizeof reserve) throw CArchiveException(CArchiveException::endOfFile, what);
}

// data holds raw bytes that may include zeros, so it must be passed on with its size and not as a
// C string.
struct OldAttr {
    CString name;
    std::string data;
};

OldAttr ReadOldAttr(CArchive& ar) {
    std::uint32_t ignored = 0;
    ar >> ignored;
    SkipReserve(ar, "COldAttr");
    OldAttr attr;
    ar >> attr.name;
    std::uint32_t size = 0;
    ar >> size;
    // The size comes from the file, so it is checked against the rest of the archive before memory
    // is taken for it.
    ar.CheckRemaining(size, 1);
    attr.data.resize(size);
    if (size != 0 && ar.Read(attr.data.data(), size) != size) throw CArchiveException(CArchiveException::endOfFile, "COldAttr");
    return attr;
}

std::vector<OldAttr> ReadOldAttrs(CArchive& ar) {
    std::uint32_t count = 0;
    ar >> count;
    std::vector<OldAttr> attrs;
    // No room is reserved from count: the list grows as records are read, so a false count runs
    // into the end of the archive instead of asking for a huge block.
    for (std::uint32_t i = 0; i < count; ++i) attrs.push_back(ReadOldAttr(ar));
    return attrs;
}

// Reads the named extra data through an archive and removes it; what was read before an
// archive error stays applied.
template <class Read>
int ReadExInfo(CQoFig* fig, const char* name, Read read) {
    CQoExtraDataCtrl* extra = fig != nullptr ? fig->GetExtraDataCtrl() : nullptr;
    CQoExtraData* block = extra != nullptr ? extra->GetData(name) : nullptr;
    // 0 means there was no such block; once a block was found the answer is 1, even if reading it
    // broke off.
    if (block == nullptr) return 0;
    try {
        CQoMemFile file(block);
        CArchive ar(&file, CArchive::load);
        read(ar);
        ar.Close();
        file.Detach();
    } catch (const CArchiveException&) {
    } catch (const CFileException&) {
    } catch (const CMemoryException&) {
    }
    // Reached after a caught error as well, so a damaged block is dropped and not met again.
    extra->Remove(extra->GetIndex(name));
    return 1;
}

// ---- Old cells ----

struct Chain {
    // count serves twice: as the highest valid cell number and as the limit on steps along a
    // chain, which stops the walk when damaged links form a ring.
    const CQoDtb* dtb;
    std::uint32_t count;
};

const std::uint8_t* Cell(const Chain& c, std::uint32_t n) {
    // Cell numbers start at 1, and 0 in a link field means that there is no cell.
    if (n == 0 || n > c.count) return nullptr;
    return reinterpret_cast<const std::uint8_t*>(c.dtb->GetCPtr(n));
}
bool IsNext(const std::uint8_t* cell) { return (Get<std::uint16_t>(cell) & kCellNext) != 0; }
std::uint32_t NextOf(const std::uint8_t* cell) { return Get<std::uint32_t>(cell + 4); }

// Collects want bytes: the first piece, then 92 bytes of each continuation cell from
// `next` on. False when a cell of the chain is missing or is no continuation cell.
bool CollectChain(const Chain& c, const std::uint8_t* first, std::size_t firstBytes, std::uint32_t next,
                  std::uint8_t* out, std::size_t want) {
    // For want = 200 and firstBytes = 18 this takes 18 bytes here, 92 from the first continuation
    // cell and 90 from the second. When the first piece is enough, next is not looked at, so it
    // may be 0.
    std::size_t done = std::min(want, firstBytes);
    if (done != 0) std::memcpy(out, first, done);
    for (std::uint32_t steps = 0; done < want; ++steps) {
        const std::uint8_t* cell = steps < c.count ? Cell(c, next) : nullptr;
        if (cell == nullptr || !IsNext(cell)) return false;
        const std::size_t k = std::min<std::size_t>(want - done, kCellDataSize);
        std::memcpy(out + done, cell + kCell30NextData, k);
        done += k;
        next = NextOf(cell);
    }
    return true;
}

// Room in a record buffer: an owned one grows to `want`, a caller's takes what fits.
// -4 when memory fails.
int Fit(DtbBuffer& b, std::size_t want, std::size_t* room) {
    if ((b.Flags & kDtbBufOwned) != 0 && b.Capacity < want) {
        // Kept in a separate pointer because a failed realloc leaves the old block allocated; b
        // then still describes it correctly.
        void* grown = std::realloc(b.Ptr, want);
        if (grown == nullptr) return -4;
        b.Ptr = static_cast<char*>(grown);
        b.Capacity = static_cast<std::uint32_t>(want);
    }
    *room = b.Ptr != nullptr ? std::min<std::size_t>(want, b.Capacity) : 0;
    return 0;
}

int Fail(const char* line, int code) {
    qoDebugPrint("%s", line);
    return code;
}

// The link word of a record that names a definition of the arrange database: the
// arrange attribute's at byte 60, or a part-referring hatching's at byte 66.
std::uint8_t* DefinitionLink(DtbRecord* rec) {
    // The pointer returned leads into the record's own buffer, so writing through it changes only
    // the record in memory; the caller has to store the record afterwards. Null means that the
    // record carries no such link.
    const std::uint32_t length = rec->ExAttr.Length;
    auto* data = reinterpret_cast<std::uint8_t*>(rec->ExAttr.Ptr);
    if (data == nullptr) return nullptr;
    if (std::strcmp(rec->ExAttrName, kArrangeProc) == 0 && length >= kArrangeLinkOffset + 4)
        return data + kArrangeLinkOffset;
    if (std::strcmp(rec->ExAttrName, kHatchingProc) == 0 && length >= kHatchLinkOffset + 4 &&
        Get<std::uint32_t>(data + kHatchKindOffset) == kHatchKindPart)
        return data + kHatchLinkOffset;
    return nullptr;
}

// Writes a u32 into the extended attribute of an old record, in its cells.
void PatchOldExAttr(CQoDtb* dtb, std::uint32_t no, std::uint32_t offset, std::uint32_t value) {
    const std::uint32_t count = dtb->GetRecordCount();
    // The cell is used untested, so `no` must be a record that has just been read successfully;
    // only the links leading on from it are checked.
    auto* cell = reinterpret_cast<std::uint8_t*>(dtb->GetPtr(no));
    std::uint32_t n = Get<std::uint32_t>(cell + 8);
    auto* at = n != 0 && n <= count ? reinterpret_cast<std::uint8_t*>(dtb->GetPtr(n)) : nullptr;
    // The first attribute cell keeps its data from byte 52, behind the name and the size. Later
    // cells start at kCell30NextData and hold kCellDataSize bytes, so both values change after the
    // first step.
    std::size_t first = 52;
    std::size_t room = kExAttrHeadBytes;
    for (std::uint32_t steps = 0; at != nullptr && steps <= count; ++steps) {
        if (offset + 4 <= room) {
            Put<std::uint32_t>(at + first + offset, value);
            return;
        }
        // A value across two cells is left as it is: the writer never splits one.
        if (offset < room) return;
        // From here offset counts from the start of the next cell's data.
        offset -= static_cast<std::uint32_t>(room);
        n = NextOf(at);
        at = n != 0 && n <= count ? reinterpret_cast<std::uint8_t*>(dtb->GetPtr(n)) : nullptr;
        first = kCell30NextData;
        room = kCellDataSize;
    }
}

std::uint8_t* ArrangeExAttr(DtbRecord* rec) {
    // Gives the start of the attribute and not the link, but only when the attribute is long
    // enough to hold the link, so callers may read it without another length test.
    if (std::strcmp(rec->ExAttrName, kArrangeProc) != 0 || rec->ExAttr.Length < kArrangeLinkOffset + 4) return nullptr;
    return reinterpret_cast<std::uint8_t*>(rec->ExAttr.Ptr);
}

// ---- Record translation over the copied database ----

int TranslateProcs(CQoDtbRecord* rec);

// Loop callback around TranslateProcs. The two call each other, which is how nodes inside nodes
// are reached.
int TranslateEach(std::uint32_t, CQoDtbRecord* rec, long) {
    TranslateProcs(rec);
    return 0;
}

int TranslateProcs(CQoDtbRecord* rec) {
    // The plain elements keep their attributes in the old layout unless the kind
    // conversion runs for them: the processes add what only they know.
    int changed = CQoVersionModify::TranslateRecord(rec);
    CQoSubEntityProc* proc = rec->GetQoEntityProc(0);
    // A record without a process of its own is given to the general one from the registry.
    if (proc == nullptr) proc = qoGetEntityProcRegistry().GetEntityProc("CQoEntityProc");
    if (proc != nullptr && proc->TranslateRecord(rec) != 0) changed = 1;
    // The basic conversion and the main process share one write. It comes before the sub processes
    // run, and each of those writes again only if it changed something.
    if (changed != 0 && rec->GetDtbCtrl() != nullptr) rec->GetDtbCtrl()->UpdateRecord(*rec, 0, 1);
    std::vector<CQoSubEntityProc*> subs;
    rec->GetSubEntityProcs(subs);
    for (CQoSubEntityProc* sub : subs) {
        if (sub->TranslateRecord(rec) != 0 && rec->GetDtbCtrl() != nullptr) rec->GetDtbCtrl()->UpdateRecord(*rec, 0, 1);
    }
    // Children follow after the node itself has been stored.
    if (rec->IsNodeType() != 0) rec->LoopChildLink(kLoopFullRead, TranslateEach, 0);
    return 0;
}

}  // namespace

// ---- Attributes ----

int CQoVersionModify::Translate(std::uint32_t version, const void* old, PntAttr* attr) {
    if (!IsOldAttrVersion(version) || old == nullptr || attr == nullptr) return 0;
    // The old bytes go into a local array first because callers pass the same address as source
    // and target; writing Pen straight away could overwrite bytes still to be read.
    std::uint8_t b[4];
    std::memcpy(b, old, sizeof b);
    attr->Pen = b[0];
    attr->ColorNo = b[1];
    attr->Style = b[2];
    return 1;
}

int CQoVersionModify::Translate(std::uint32_t version, const void* old, LinAttr* attr) {
    if (!IsOldAttrVersion(version) || old == nullptr || attr == nullptr) return 0;
    std::uint8_t b[8];
    std::memcpy(b, old, sizeof b);
    attr->Pen = b[0];
    attr->ColorNo = b[1];
    attr->Style = b[2];
    attr->Tips = b[3];
    attr->Tipe = b[4];
    // Not taken from the old bytes, of which only the first five are used.
    attr->FillNo = 0;
    return 1;
}

int CQoVersionModify::Translate(std::uint32_t version, const void* old, ChrAttr* attr) {
    if (!IsOldAttrVersion(version) || old == nullptr || attr == nullptr) return 0;
    std::uint8_t b[8];
    std::memcpy(b, old, sizeof b);
    attr->Pen = b[0];
    attr->ColorNo = b[1];
    attr->Vbase = b[2];
    attr->Hbase = b[3];
    attr->Hline = b[4];
    attr->FontNo = b[5];
    attr->Option = b[6];
    return 1;
}

int CQoVersionModify::Translate(std::uint32_t version, const void* old, ChrInfo* info) {
    if (!IsOldAttrVersion(version) || old == nullptr || info == nullptr) return 0;
    // Source and target may overlap, hence memmove. The attribute is then converted in place,
    // which works because that overload buffers its input.
    if (old != info) std::memmove(info, old, sizeof(ChrInfo));
    return Translate(version, &info->Attr, &info->Attr);
}

int CQoVersionModify::Translate(std::uint32_t version, const void* old, tagDtGrid* grid) {
    // The grid has a limit of its own: data of version 2, whose attributes are already current,
    // still gets its separators here.
    if (version >= kVersionGridSeparators || old == nullptr || grid == nullptr) return 0;
    if (old != grid) std::memmove(grid, old, sizeof(tagDtGrid));
    grid->SeparatorX = 5;
    grid->SeparatorY = 5;
    return 1;
}

// ---- Settings, line ends, styles, layers ----

int CQoVersionModify::Translate(FigCtrl* ctrl) {
    if (ctrl == nullptr) return 0;
    auto* bytes = reinterpret_cast<std::uint8_t*>(ctrl);
    const std::uint32_t v = ctrl->DataVersion;
    int changed = 0;
    if (v == 0) {
        // Half of the value at 2440 goes to 2448, so 3.0 gives 1.5. The line-end step later reads
        // 2448 as the circle size, so this has to be in the settings before that step runs.
        Put<float>(bytes + 2448, Get<float>(bytes + 2440) * 0.5f);
        changed = 1;
    }
    if (v < 2) {
        ctrl->MakerUsedFlag = 63;
        changed = 1;
    }
    if (v < kVersionUnit) ctrl->Info.Unit = 1.0;
    // The |= form makes each conversion run; a short-circuiting || would stop at the first one
    // that reported a change.
    changed |= Translate(v, &ctrl->PntAttr, &ctrl->PntAttr);
    changed |= Translate(v, &ctrl->LinAttr, &ctrl->LinAttr);
    changed |= Translate(v, &ctrl->ChrInfo, &ctrl->ChrInfo);
    changed |= Translate(v, &ctrl->DimInfo.LineAttr, &ctrl->DimInfo.LineAttr);
    changed |= Translate(v, &ctrl->DimInfo.CharInfo, &ctrl->DimInfo.CharInfo);
    changed |= Translate(v, &ctrl->Grid, &ctrl->Grid);
    // Not tied to a version: a zero flag in newer data is replaced too and counts as a change.
    if (ctrl->MakerUsedFlag == 0) {
        ctrl->MakerUsedFlag = 63;
        return 1;
    }
    return changed;
}

int CQoVersionModify::Translate(CQoTipInfoCtrl* ctrl) {
    if (ctrl == nullptr || ctrl->GetFigInt() == nullptr) return 0;
    CQoFigInt* settings = ctrl->GetFigInt();
    if (settings->GetVersion(1) >= 2) return 0;
    auto* block = reinterpret_cast<std::uint8_t*>(settings->RefFigCtrl());
    // The raw copy comes first, since the assignments below replace some of the fields it fills.
    std::memcpy(&ctrl->m_Header, block + 2440, sizeof ctrl->m_Header);
    const double length = Get<float>(block + 2440);
    constexpr double kArrowAngle = 15.0 * 3.14159265358979323846 / 180.0;
    ctrl->m_Header.SysUsed = Get<std::uint32_t>(block + 2444);
    // The old data held only a length; the header wants two extents. With an angle of 15 degrees
    // and a length of 10, ArrowX becomes about 9.66 and ArrowY about 5.18.
    ctrl->m_Header.ArrowX = static_cast<float>(std::cos(kArrowAngle) * length);
    ctrl->m_Header.ArrowY = static_cast<float>(2.0 * std::sin(kArrowAngle) * length);
    ctrl->m_Header.Circle = Get<float>(block + 2448);
    // Clears 48 bytes of the settings block. It stands last because everything needed from the
    // block has been read by then.
    std::memset(block + 2472, 0, 2520 - 2472);
    return 1;
}

int CQoVersionModify::Translate(CQoCharStyleCtrl* ctrl) {
    if (ctrl == nullptr || ctrl->GetFigInt() == nullptr) return 0;
    const std::uint32_t v = ctrl->GetFigInt()->GetVersion(1);
    if (v >= 2) return 0;
    for (int i = 0; i < ctrl->GetCount(); ++i) {
        CQoCharStyle* style = ctrl->GetAt(i);
        if (style == nullptr) continue;
        // The style is converted through a copy: read out, translated in place and set again. The
        // conversion cannot fail here, as v is 0 or 1.
        ChrInfo info{};
        style->GetChrInfo(&info, 0);
        Translate(v, &info, &info);
        style->SetChrInfo(&info, 0);
    }
    return 1;
}

int CQoVersionModify::Translate(CQoLayerCtrl* ctrl) {
    if (ctrl == nullptr || DataVersion(ctrl->GetFig()) >= kVersionOldCells) return 0;
    return ReadExInfo(ctrl->GetFig(), kLayerExInfo, [&](CArchive& ar) {
        std::uint32_t ignored = 0;
        ar >> ignored;
        SkipReserve(ar, "CLayAttr");
        std::uint32_t count = 0;
        ar >> count;
        for (std::uint32_t i = 0; i < count; ++i) {
            CString name;
            ar >> name;
            SkipReserve(ar, "CLayAttr");
            const std::vector<OldAttr> attrs = ReadOldAttrs(ar);
            CQoLayer* layer = ctrl->GetLayer(name.GetString());
            // A layer unknown to the figure is skipped only after its attributes were read, so the
            // archive already stands at the next layer.
            if (layer == nullptr) continue;
            layer->RemoveAttr(nullptr);
            for (const OldAttr& a : attrs) layer->SetAttr(a.name, a.data.data(), a.data.size());
        }
    });
}

int CQoVersionModify::Translate(CQoFig* fig) {
    if (fig == nullptr) return 0;
    CQoFigInt* settings = fig->GetFigInt();
    // Data that is already current counts as success, not as a failure to convert.
    if (settings == nullptr || settings->GetVersion(1) >= kVersionOldCells) return 1;
    FigCtrl copy;
    settings->GetFigCtrl(&copy);
    Translate(&copy);
    *settings->RefFigCtrl() = copy;
    Translate(fig->GetLayerCtrl());
    // Needs the settings already written back, because it reads the line-end values straight from
    // that block.
    Translate(fig->GetTipInfoCtrl());
    Translate(fig->GetCharStyleCtrl());
    Translate(fig->GetDtbCtrl());
    // Must stay behind all the steps above; raised earlier, the version would make them take the
    // figure for current and do nothing.
    settings->RefFigCtrl()->DataVersion = kDataVersionCurrent;
    return 1;
}

// ---- Element databases ----

int CQoVersionModify::GetRecord30(CQoDtb* dtb, std::uint32_t no, DtbRecord* rec) {
    // The result is -2 for a missing cell or broken chain, -3 for a continuation cell or unknown
    // element type, and -4 when memory fails. Otherwise bit 0 marks a deleted record and bit 1 an
    // extended attribute, so 3 means both. Lengths are cleared first so that a reused record shows
    // nothing of the one before.
    rec->Text.Length = 0;
    rec->Points.Count = 0;
    rec->ExAttr.Length = 0;
    rec->ExAttrName[0] = 0;
    const Chain chain{dtb, dtb->GetRecordCount()};
    const std::uint8_t* cell = Cell(chain, no);
    if (cell == nullptr) return -2;
    if (IsNext(cell)) return -3;
    std::memcpy(&rec->Cell, cell, sizeof(CellHead));
    const std::uint8_t* head = cell + kCell30RecHead;
    // The old head is taken apart field by field. Link.Reserve has no source in it and is set to
    // 0.
    rec->Rec.Condition = Get<std::uint32_t>(head);
    rec->Rec.Etype = Get<std::uint16_t>(head + 4);
    rec->Rec.Level = head[6];
    rec->Rec.Reserve = head[7];
    rec->Rec.LayNo = Get<std::uint16_t>(head + 8);
    rec->Rec.Segmap = Get<std::uint16_t>(head + 10);
    rec->Rec.Link.Father = Get<std::uint32_t>(head + 12);
    rec->Rec.Link.Next = Get<std::uint32_t>(head + 16);
    rec->Rec.Link.Reserve = 0;
    const std::uint8_t* kind = cell + kCell30Kind;
    const std::uint32_t next = NextOf(cell);
    auto* k = reinterpret_cast<std::uint8_t*>(&rec->Kind);
    // A kind answers here for the whole function, or with nullopt goes on below.
    if (const std::optional<int> answer =
            DispatchEtype(rec->Rec.Etype, [&](auto tag) -> std::optional<int> {
                using Tag = decltype(tag);
                if constexpr (IsEtype<Tag, kEtypePoint>) {
                    // This count and those of the next kinds are sizes in the old layout. The
                    // attributes come over unconverted; TranslateRecord changes them later.
                    std::memcpy(k, kind, 20);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeLine>) {
                    std::memcpy(k, kind, 40);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeArc>) {
                    std::memcpy(k, kind, 50);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
                    std::memcpy(k, kind, 66);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeChar>) {
                    DtbRecChar& c = rec->Kind.Char;
                    std::memcpy(&c.Base, kind, sizeof(DPoint));
                    // The six measures were 32-bit floats.
                    c.Info.Height = Get<float>(cell + 52);
                    c.Info.Width = Get<float>(cell + 56);
                    c.Info.Space = Get<float>(cell + 60);
                    c.Info.Slope = Get<float>(cell + 64);
                    c.Info.Slant = Get<float>(cell + 68);
                    c.Info.LineSpace = Get<float>(cell + 72);
                    std::memcpy(&c.Info.Attr, cell + 76, sizeof(ChrAttr));
                    c.StyleNo = Get<std::uint16_t>(cell + 84);
                    const std::uint32_t length = Get<std::uint32_t>(cell + 86);
                    // A text can fill 18 bytes of its first cell and 92 of each further one, so a
                    // database of 100 cells cannot hold more than 9218 bytes. A greater length is
                    // damage and is refused before memory is taken.
                    if (static_cast<std::uint64_t>(length) >
                        18 + std::uint64_t{kCellDataSize} * chain.count)
                        return Fail("CQoVersionModify::GetRecord30 文字ネクストセルじゃない", -2);
                    std::size_t room = 0;
                    if (Fit(rec->Text, std::size_t{length} + 1, &room) != 0)
                        return Fail("CQoVersionModify::GetRecord30 ヒープエラー", -4);
                    // One byte of the room is for the closing zero: a caller's buffer of 20 bytes
                    // receives at most 19 bytes of a longer text.
                    const std::size_t take =
                        room == 0 ? 0 : std::min<std::size_t>(length, room - 1);
                    // Gathered in full even when the buffer takes less, so a broken chain is
                    // reported whatever the buffer size, and rec->Text.Length stays 0 in that
                    // case.
                    std::string text(length, '\0');
                    if (!CollectChain(chain, cell + 90, 18, next,
                                      reinterpret_cast<std::uint8_t*>(text.data()), length))
                        return Fail("CQoVersionModify::GetRecord30 文字ネクストセルじゃない", -2);
                    if (room != 0) {
                        std::memcpy(rec->Text.Ptr, text.data(), take);
                        rec->Text.Ptr[take] = 0;
                    }
                    rec->Text.Length = static_cast<std::uint32_t>(take);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
                    DtbRecPolyLine& p = rec->Kind.PolyLine;
                    std::memcpy(&p.Attr, kind, sizeof(LinAttr));
                    std::memcpy(&p.Rect, cell + 44, sizeof(DRect));
                    const std::uint32_t points = Get<std::uint32_t>(cell + 76);
                    p.PolyLine.Count = static_cast<std::int32_t>(points);
                    p.PolyLine.Condition = Get<std::uint16_t>(cell + 80);
                    if (static_cast<std::uint64_t>(points) >
                        std::uint64_t{kPolyPointsPerCell} * chain.count)
                        return Fail("CQoVersionModify::GetRecord30 文字ネクストセルじゃない", -2);
                    // The former points are not needed, so the array is replaced instead of grown.
                    // Capacity drops to 0 if the allocation fails, in step with the null pointer.
                    if (rec->Points.Capacity < points) {
                        delete[] rec->Points.Ptr;
                        rec->Points.Ptr = new (std::nothrow) DPoint[points];
                        rec->Points.Capacity = rec->Points.Ptr != nullptr ? points : 0;
                        if (rec->Points.Ptr == nullptr)
                            return Fail("CQoVersionModify::GetRecord30 ヒープエラー", -4);
                    }
                    p.PolyLine.Points = rec->Points.Ptr;
                    std::uint32_t n = next;
                    // CollectChain does not fit here: it packs bytes without gaps, while each of
                    // these cells holds whole points, kPolyPointsPerCell at most. Points.Count
                    // grows cell by cell and ends the loop.
                    for (std::uint32_t steps = 0; rec->Points.Count < points; ++steps) {
                        const std::uint8_t* c = steps < chain.count ? Cell(chain, n) : nullptr;
                        if (c == nullptr || !IsNext(c))
                            return Fail("CQoVersionModify::GetRecord30 文字ネクストセルじゃない",
                                        -2);
                        const std::uint32_t take =
                            std::min<std::uint32_t>(points - rec->Points.Count, kPolyPointsPerCell);
                        std::memcpy(rec->Points.Ptr + rec->Points.Count, c + kCell30NextData,
                                    take * sizeof(DPoint));
                        rec->Points.Count += take;
                        n = NextOf(c);
                    }
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeAttr>) {
                    const std::uint32_t size = Get<std::uint32_t>(kind);
                    if (static_cast<std::uint64_t>(size) >
                        28 + std::uint64_t{kCellDataSize} * chain.count)
                        return Fail("CQoVersionModify::GetRecord30 属性ネクストセルじゃない", -2);
                    std::size_t room = 0;
                    if (Fit(rec->Text, size, &room) != 0)
                        return Fail("CQoVersionModify::GetRecord30 ヒープエラー", -4);
                    std::string data(size, '\0');
                    if (!CollectChain(chain, cell + 40, 28, next,
                                      reinterpret_cast<std::uint8_t*>(data.data()), size))
                        return Fail("CQoVersionModify::GetRecord30 属性ネクストセルじゃない", -2);
                    // Raw data, so no closing zero is added, and a caller's smaller buffer is
                    // simply filled to its end.
                    if (room != 0) std::memcpy(rec->Text.Ptr, data.data(), room);
                    rec->Text.Length = static_cast<std::uint32_t>(room);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeNode>) {
                    DtbRecNode& node = rec->Kind.Node;
                    node.LinkChild = Get<std::uint32_t>(kind);
                    node.LinkAttr = Get<std::uint32_t>(kind + 4);
                    // Without a continuation cell the name is at most the 60 bytes of the first.
                    std::uint32_t length = next != 0 ? Get<std::uint32_t>(cell + 104) : 60;
                    if (next != 0 && static_cast<std::uint64_t>(length) >
                                         60 + std::uint64_t{kCellDataSize} * chain.count)
                        return Fail("CQoVersionModify::GetRecord30 ノードネクストセルじゃない", -2);
                    std::string name(length, '\0');
                    if (!CollectChain(chain, cell + 44, 60, next,
                                      reinterpret_cast<std::uint8_t*>(name.data()), length))
                        return Fail("CQoVersionModify::GetRecord30 ノードネクストセルじゃない", -2);
                    // The stored length may cover padding, and the 60 bytes of a single cell need
                    // not be full, so the name ends at its first zero.
                    name.resize(strnlen(name.data(), name.size()));
                    std::size_t room = 0;
                    if (Fit(rec->Text, name.size() + 1, &room) != 0)
                        return Fail("CQoDtbCtrl::Read ヒープエラー", -4);
                    if (room != 0) {
                        const std::size_t take = std::min(name.size(), room - 1);
                        std::memcpy(rec->Text.Ptr, name.data(), take);
                        rec->Text.Ptr[take] = 0;
                        // Here the length includes the closing zero, unlike that of a text
                        // element: a name of 5 bytes gives 6.
                        rec->Text.Length = static_cast<std::uint32_t>(take + 1);
                    }
                    // Points into rec->Text, so it holds only until the next read into the same
                    // record. Keep a copy to use the name longer.
                    node.Name = rec->Text.Ptr;
                    return std::nullopt;
                } else {
                    char line[128];
                    std::snprintf(
                        line, sizeof line,
                        "CQoVersionModify::GetRecord30 要素タイプエラー(ElemNo=%u Etype=%u)", no,
                        static_cast<unsigned>(rec->Rec.Etype));
                    return Fail(line, -3);
                }
            }))
        return *answer;
    // A deleted record is still decoded in full; leaving it out is up to the caller, who tests bit
    // 0.
    int result = (Get<std::uint16_t>(cell) & kCellDeleted) != 0 ? 1 : 0;
    const std::uint32_t exNo = Get<std::uint32_t>(cell + 8);
    if (exNo != 0) {
        const std::uint8_t* ex = Cell(chain, exNo);
        if (ex == nullptr) return Fail("CQoVersionModify::GetRecord30 付加情報１セルエラー", -2);
        if (!IsNext(ex)) return Fail("CQoVersionModify::GetRecord30 付加情報１セルじゃない", -2);
        std::memcpy(rec->ExAttrName, ex + 16, kExAttrNameBytes);
        // A name that fills the whole field has no terminator of its own, and later code compares
        // it with strcmp.
        rec->ExAttrName[kExAttrNameBytes - 1] = 0;
        const std::uint32_t size = Get<std::uint32_t>(ex + 48);
        if (static_cast<std::uint64_t>(size) > kExAttrHeadBytes + std::uint64_t{kCellDataSize} * chain.count)
            return Fail("CQoVersionModify::GetRecord30 付加情報２セルエラー", -2);
        std::size_t room = 0;
        if (Fit(rec->ExAttr, size, &room) != 0) return Fail("CQoVersionModify::GetRecord30 ヒープエラー", -4);
        std::string data(size, '\0');
        if (!CollectChain(chain, ex + 52, kExAttrHeadBytes, NextOf(ex), reinterpret_cast<std::uint8_t*>(data.data()),
                          size))
            return Fail("CQoVersionModify::GetRecord30 付加情報２セルエラー", -2);
        if (room != 0) std::memcpy(rec->ExAttr.Ptr, data.data(), room);
        rec->ExAttr.Length = static_cast<std::uint32_t>(room);
        result |= 2;
    }
    return result;
}

namespace {

struct CopyContext {
    CQoDtbCtrl* ctrl;
    CQoDtb* old;
    CQoDtb* fresh;
};

int WriteOld(const CopyContext& c, std::uint32_t no, CQoDtbRecord& rec, std::uint32_t* next);

// Writes the chain of records that starts at `first`, nodes with their contents.
void WriteChain(const CopyContext& c, std::uint32_t first, bool stopAtError) {
    const std::uint32_t count = c.old->GetRecordCount();
    CQoDtbRecord rec;
    for (std::uint32_t n = first, steps = 0; n != 0 && steps < count; ++steps) {
        // WriteOld sets this only when the record could be read; otherwise it stays 0 and the walk
        // ends there.
        std::uint32_t next = 0;
        const int r = WriteOld(c, n, rec, &next);
        if (r < 0 && stopAtError) return;
        n = next;
    }
}

// One record of the old database into the new one; the record's old next link in *next.
int WriteOld(const CopyContext& c, std::uint32_t no, CQoDtbRecord& rec, std::uint32_t* next) {
    DtbRecord* r = rec.GetDtbRecordPtr();
    const int got = CQoVersionModify::GetRecord30(c.old, no, r);
    if (got < 0) return got;
    *next = r->Rec.Link.Next;
    // Tested after the next link was passed out, so a deleted record is dropped without cutting
    // the chain behind it.
    if ((got & 1) != 0) return 0;
    const bool node = r->Rec.Etype == kEtypeNode;
    // These are numbers in the old database, so they serve for reading from c.old and mean nothing
    // in c.fresh.
    const std::uint32_t child = node ? r->Kind.Node.LinkChild : 0;
    const std::uint32_t attr = node ? r->Kind.Node.LinkAttr : 0;
    rec.SetElemNo(no);
    const long written = c.ctrl->WriteRecord(c.fresh, rec, 0);
    // When a node could not be written, its contents are not copied either, since there is no node
    // to put them under.
    if (written <= 0 || !node) return 0;
    const int level = c.fresh->BeginNode(static_cast<std::uint32_t>(written));
    // Runs between BeginNode and EndNode so that the records written are taken as contents of this
    // node. It comes back to WriteOld for each of them, so nesting is followed by recursion.
    CQoVersionModify::TranslateCell40Child(c.ctrl, c.old, c.fresh, child, attr);
    c.fresh->EndNode(level);
    return 0;
}

}  // namespace

int CQoVersionModify::TranslateCell40(CQoDtbCtrl* ctrl, CQoDtb* old, CQoDtb* fresh) {
    const CopyContext c{ctrl, old, fresh};
    const Chain chain{old, old->GetRecordCount()};
    CQoDtbRecord rec;
    // Goes by cell number and not by links, so one unreadable record does not hide those after it.
    // The next link is fetched but not used for the same reason.
    for (std::uint32_t n = 1; n <= chain.count; ++n) {
        const std::uint8_t* cell = Cell(chain, n);
        // Only top-level first cells start a walk.
        if (cell == nullptr || IsNext(cell) || cell[kCell30RecHead + 6] != 0) continue;
        std::uint32_t next = 0;
        WriteOld(c, n, rec, &next);
    }
    return 1;
}

int CQoVersionModify::TranslateCell40Child(CQoDtbCtrl* ctrl, CQoDtb* old, CQoDtb* fresh, std::uint32_t child,
                                           std::uint32_t attr) {
    const CopyContext c{ctrl, old, fresh};
    // Children and attributes hang on two separate chains of the old node, and both are written
    // under the node currently open.
    WriteChain(c, child, true);
    WriteChain(c, attr, false);
    return 1;
}

int CQoVersionModify::CopyRecord(CQoDtb* target, CQoDtb* source) {
    target->RemoveAll();
    target->GetPtr(source->GetRecordCount() + 1);
    // The casts select the assignment of CQoVirtualMem, which carries the cells but not the
    // members that CQoDtb adds. The record count is therefore set on its own.
    static_cast<CQoVirtualMem&>(*target) = static_cast<const CQoVirtualMem&>(*source);
    target->SetRecordCount(source->GetRecordCount());
    return 1;
}

int CQoVersionModify::BuildPacInfo(CQoDtbCtrl*, CQoDtb* arrange, std::vector<_ArrangeDtbPackInfo>& entries,
                                   std::vector<CString>& names) {
    entries.clear();
    names.clear();
    if (arrange == nullptr) return 0;
    CQoDtbRecord rec;
    DtbRecord* r = rec.GetDtbRecordPtr();
    std::vector<std::uint32_t> numbers;
    const std::uint32_t count = arrange->GetRecordCount();
    // Ascending cell numbers give entries in ascending OldNo, which the binary search in
    // ModifyPacInfo relies on.
    for (std::uint32_t n = 1; n <= count; ++n) {
        const int got = GetRecord30(arrange, n, r);
        if (got < 0 || (got & 1) != 0 || r->Rec.Level != 0) continue;
        std::uint8_t* ex = ArrangeExAttr(r);
        if (ex == nullptr || r->Rec.Etype != kEtypeNode || r->Kind.Node.Name == nullptr || r->Kind.Node.Name[0] == 0) {
            cad::util::DebugOutput("CQoArrangeCtrl::Pack() Warning ! → ArrangeDTB TopLevelに異常なデータが存在する\n");
            continue;
        }
        const std::uint32_t link = Get<std::uint32_t>(ex + kArrangeLinkOffset);
        if (link != 0) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "CQoArrangeCtrl::Pack() Warning ! → ArrangeDTB TopLevelにリンクが付いている pExAttr->Link=%u  ",
                          link);
            cad::util::DebugOutput(line);
            // Cleared in the decoded record and, on the next line, in the old cells too, because
            // TranslateCell40 will read those cells again.
            Put<std::uint32_t>(ex + kArrangeLinkOffset, 0);
            PatchOldExAttr(arrange, n, kArrangeLinkOffset, 0);
        }
        const char* name = r->Kind.Node.Name;
        // Copied because the name lies in the buffer of r, which the next GetRecord30 fills again.
        names.emplace_back(name);
        numbers.push_back(n);
    }
    // A separate pass, since each entry keeps a pointer to its string: names must have stopped
    // growing first, and it has to outlive the entries unchanged. NewNo starts at 0 until
    // SetNewNoPacInfo fills it.
    for (std::size_t i = 0; i < names.size(); ++i)
        entries.push_back({names[i].GetString(), {0, 0}, numbers[i], 0});
    return static_cast<int>(entries.size());
}

int CQoVersionModify::SetNewNoPacInfo(CQoDtbCtrl* ctrl, CQoDtb* arrange, _ArrangeDtbPackInfo* entries, int count) {
    if (ctrl == nullptr || arrange == nullptr) return 0;
    struct Numbers {
        _ArrangeDtbPackInfo* entries;
        int count;
        int at;
    } state{entries, count, 0};
    // The entries stand for the definitions only: records without an arrange attribute
    // or a name were passed over when they were collected, and are passed over here.
    ctrl->LoopRead(arrange->GetDtbNo(), kLoopTopLevel | kLoopFullRead, [](std::uint32_t, CQoDtbRecord* rec, long data) {
        auto* s = reinterpret_cast<Numbers*>(data);
        if (s->at >= s->count) return -1;
        DtbRecord* r = rec->GetDtbRecordPtr();
        if (ArrangeExAttr(r) == nullptr || r->Rec.Etype != kEtypeNode || rec->GetDtNode() == nullptr ||
            rec->GetDtNode()[0] == 0)
            return 0;
        s->entries[s->at++].NewNo = rec->GetElemNo();
        return 0;
    }, reinterpret_cast<long>(&state));
    return 1;
}

int CQoVersionModify::ModifyPacInfo(CQoDtbCtrl* ctrl, const _ArrangeDtbPackInfo* entries, int count) {
    if (ctrl == nullptr || count <= 0) return 0;
    struct Repair {
        CQoDtbCtrl* ctrl;
        const _ArrangeDtbPackInfo* entries;
        int count;
    } state{ctrl, entries, count};
    ctrl->DtbLoopRead(kDtbLoopNotRecog | kDtbLoopHidden, kLoopFullRead, [](std::uint32_t, CQoDtbRecord* rec, long data) {
        const auto* s = reinterpret_cast<const Repair*>(data);
        DtbRecord* r = rec->GetDtbRecordPtr();
        std::uint8_t* link = DefinitionLink(r);
        if (link == nullptr) return 0;
        const std::uint32_t old = Get<std::uint32_t>(link);
        if (old == 0) return 0;
        // The entries are in ascending old number.
        const _ArrangeDtbPackInfo* end = s->entries + s->count;
        // With old numbers 3, 8 and 20, a link of 8 finds its entry, while a link of 9 lands on
        // 20, fails the comparison below and stays as it is.
        const _ArrangeDtbPackInfo* e = std::lower_bound(
            s->entries, end, old, [](const _ArrangeDtbPackInfo& a, std::uint32_t n) { return a.OldNo < n; });
        if (e == end || e->OldNo != old) return 0;
        const char* name = r->Rec.Etype == kEtypeNode ? r->Kind.Node.Name : nullptr;
        // A hatching names the definition by number only; a placed part also by name.
        const bool hatching = std::strcmp(r->ExAttrName, kHatchingProc) == 0;
        // A placed part whose name differs from the definition's keeps its link, so an equal
        // number alone does not redirect it.
        if (!hatching && (name == nullptr || std::strcmp(name, e->Name) != 0)) return 0;
        if (e->NewNo == old) return 0;
        // link lies in the buffer of rec, so the Update that follows is what stores the new
        // number.
        Put<std::uint32_t>(link, e->NewNo);
        s->ctrl->Update(*rec);
        return 0;
    }, reinterpret_cast<long>(&state));
    return 1;
}

int CQoVersionModify::Translate(CQoDtbCtrl* ctrl) {
    if (ctrl == nullptr) return 0;
    CQoFig* fig = ctrl->GetFig();
    CQoUndoCtrl* undo = fig != nullptr ? fig->GetUndoCtrl() : nullptr;
    const int undoWas = undo != nullptr ? undo->Enable(0) : 0;
    // Puts the former undo state back on each way out, including the early returns and an
    // exception.
    struct Restore {
        CQoUndoCtrl* undo;
        int was;
        ~Restore() {
            if (undo != nullptr) undo->Enable(was);
        }
    } restore{undo, undoWas};
    if (DataVersion(fig) >= kVersionOldCells) return 0;

    ReadExInfo(fig, kDtbExInfo, [&](CArchive& ar) {
        std::uint32_t ignored = 0;
        ar >> ignored;
        SkipReserve(ar, "CDtbAttr");
        CString active;
        ar >> active;
        std::uint32_t count = 0;
        ar >> count;
        for (std::uint32_t i = 0; i < count; ++i) {
            CString name;
            ar >> name;
            SkipReserve(ar, "CDtbAttr");
            std::uint8_t param[84];
            if (ar.Read(param, sizeof param) != sizeof param) throw CArchiveException(CArchiveException::endOfFile, "CDtbAttr");
            const std::vector<OldAttr> attrs = ReadOldAttrs(ar);
            CQoDtb* dtb = ctrl->GetPtr(name.GetString());
            // An unknown database is passed over only here, after its parameters and attributes
            // were consumed, so that the next entry is read from the right place.
            if (dtb == nullptr) continue;
            std::memcpy(dtb->GetArrangeParam(), param, sizeof param);
            dtb->RemoveAttr(nullptr);
            for (const OldAttr& a : attrs) dtb->SetAttr(a.name, a.data.data(), a.data.size());
        }
        // The active database is stored by name and looked up again; if no database has that name,
        // the present choice stays.
        const int no = ctrl->FindName(active.GetString());
        if (no >= 0) ctrl->SetActiveDtbNo(no);
    });

    CString workName;
    const int work = ctrl->CreateWork(-2, kDtbUpgrading, &workName);
    if (work < 0) return 1;
    CQoDtb* dtb40 = ctrl->GetPtr(work);
    dtb40->SetName(kWorkName);

    const int arrangeNo = ctrl->FindName(kArrangeDtbName);
    CQoDtb* arrange = arrangeNo >= 0 ? ctrl->GetPtr(arrangeNo) : nullptr;
    std::vector<_ArrangeDtbPackInfo> entries;
    std::vector<CString> names;
    // Has to run before the loop below, which overwrites the old cells of the arrange database
    // along with the others.
    BuildPacInfo(ctrl, arrange, entries, names);

    for (int no = ctrl->GetNextDtbNo(-1); no >= 0; no = ctrl->GetNextDtbNo(no)) {
        CQoDtb* dtb = ctrl->GetPtr(no);
        if (dtb == nullptr || dtb == dtb40 || dtb->IsWorkDtb() != 0) continue;
        // One work database serves all turns, so it is emptied before each.
        dtb40->RemoveAll();
        dtb40->GetPtr(dtb->GetRecordCount() + 1);
        const std::uint32_t condition = dtb->GetCondition();
        // The flag is set only while this database is converted; the saved condition goes back
        // once the new cells are in place.
        dtb->SetCondition(condition | kDtbUpgrading);
        TranslateCell40(ctrl, dtb, dtb40);
        // Translation works on the fresh cells, after the whole database has been copied, so nodes
        // are met together with their contents.
        ctrl->LoopRead(work, kLoopTopLevel | kLoopFullRead, TranslateEach, 0);
        CopyRecord(dtb, dtb40);
        dtb->SetCondition(condition);
    }
    ctrl->Destroy(work);

    // Waits until every database is through: the new definition numbers exist only then, and links
    // to them may sit in databases converted earlier than the arrange one.
    if (arrange != nullptr && !entries.empty()) {
        SetNewNoPacInfo(ctrl, arrange, entries.data(), static_cast<int>(entries.size()));
        ModifyPacInfo(ctrl, entries.data(), static_cast<int>(entries.size()));
    }
    return 1;
}

int CQoVersionModify::TranslateRecord(CQoDtbRecord* rec) {
    if (rec == nullptr || rec->GetDtbRecordPtr() == nullptr) return 0;
    DtbRecord* r = rec->GetDtbRecordPtr();
    CQoFig* fig = rec->GetFig();
    // A record without a figure of its own takes that of its controller, so that the right data
    // version is found.
    if (fig == nullptr && rec->GetDtbCtrl() != nullptr) fig = rec->GetDtbCtrl()->GetFig();
    const std::uint32_t v = DataVersion(fig);
    return DispatchEtype(r->Rec.Etype, [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypePoint>) {
            return Translate(v, &r->Kind.Point.Attr, &r->Kind.Point.Attr);
        } else if constexpr (IsEtype<Tag, kEtypeLine>) {
            return Translate(v, &r->Kind.Line.Attr, &r->Kind.Line.Attr);
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            return Translate(v, &r->Kind.Arc.Attr, &r->Kind.Arc.Attr);
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            return Translate(v, &r->Kind.Ellipse.Attr, &r->Kind.Ellipse.Attr);
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            return Translate(v, &r->Kind.PolyLine.Attr, &r->Kind.PolyLine.Attr);
        } else if constexpr (IsEtype<Tag, kEtypeChar>) {
            // Only the attribute is left to do for a text; GetRecord30 has already widened the
            // measures from 32-bit floats.
            return Translate(v, &r->Kind.Char.Info.Attr, &r->Kind.Char.Info.Attr);
        } else if constexpr (IsEtype<Tag, kEtypeNode>) {
            const char* name = rec->GetDtNode();
            if (name == nullptr) return 0;
            std::string text(name);
            bool changed = false;
            // Unlike the other kinds this does not ask for the version. The search goes on behind
            // the two colons just written, so "A::::B" becomes "A::B" and a run of eight colons
            // becomes four.
            for (std::size_t at = text.find("::::"); at != std::string::npos; at = text.find("::::", at + 2)) {
                text.replace(at, 4, "::");
                changed = true;
            }
            if (!changed) return 0;
            rec->SetDtNode(text.c_str());
            return 1;
        } else {
            return 0;
        }
    });
}

// ---- Loader base ----

CQoConvLoad::CQoConvLoad(const char* path, CQoFig* fig) : CQoVirtualMem(path, 1, 0, 0, 0), m_pFig(fig) {}

CQoConvLoad& CQoConvLoad::operator=(const CQoConvLoad& other) {
    if (this == &other) return *this;
    CQoVirtualMem::operator=(other);
    // Only the pointer is copied, so both loaders then refer to the same figure.
    m_pFig = other.m_pFig;
    return *this;
}

const char* CQoConvLoad::GetFilePath() const { return GetPath().c_str(); }
