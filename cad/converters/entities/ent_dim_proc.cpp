/*
 * Gives eight kinds of dimension their behaviour in the converter kernel from one row of names,
 * codes and attribute size per kind, which the shared methods reach through Kind(). An element
 * process keeps the kind's attribute in step with zooms, makes dimension objects, and in Resolve
 * hands the stored bytes to the kernel's process. The sub-entity processes of the serial and text
 * kinds rescale the same attribute on placement changes, finding it under the element process's
 * name. Collecting and updating pens must visit the parts in one order, since pens are matched to
 * parts by position.
 */
#include "cad/converters/entities/ent_dim_proc.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_dim_parts.h"
#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_alserial.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"
#include "cad/kernel/dimension/qo_dim_aserial.h"
#include "cad/kernel/dimension/qo_dim_balloon.h"
#include "cad/kernel/dimension/qo_dim_diameter.h"
#include "cad/kernel/dimension/qo_dim_leader.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

// The base named here is the nearest one with a run-time class. The abstract kind classes in
// between declare none, so they cannot stand in this chain.
VT_IMPLEMENT_DYNCREATE(CZuCvDimLSerialEntityProc, CZuCvDimensionProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimASerialEntityProc, CZuCvDimensionProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimRadiusEntityProc, CZuCvDimensionProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimDiameterEntityProc, CZuCvDimensionProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimLeaderEntityProc, CZuCvDimensionProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimBalloonEntityProc, CZuCvDimensionProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimALSerialEntityProc, CZuCvDimensionProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimArcLenEntityProc, CZuCvDimensionProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimLSerialSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimASerialSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimALSerialSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimSubRadiusEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimDiameterSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimLeaderSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimBalloonSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimArcLenSubEntityProc, CCarrowbySubEntityProc)

namespace {

// The values follow the field order of EntDimKind. For this row 13038 is the text id of the name,
// 102 the converter type and 130 the attribute size. The names are lookup keys for stored
// attributes and companion processes, so each must match its registered class letter for letter.
constexpr EntDimKind kLSerial{"CZuCvDimLSerialEntityProc", "CZuCvDimLSerialSubEntityProc",
                              "CZuCvDimLSerialPropertyEntityProc", "CZuCvDimLSerialStdCheckEntityProc",
                              "CQoDimLSerialProc", 13038, 102, 130};
constexpr EntDimKind kASerial{"CZuCvDimASerialEntityProc", "CZuCvDimASerialSubEntityProc",
                              "CZuCvDimASerialPropertyEntityProc", "CZuCvDimASerialStdCheckEntityProc",
                              "CQoDimASerialProc", 13032, 103, 130};
// The sub-entity name has its words in another order than in the other rows; it matches the class
// as declared, and the lookup depends on that.
constexpr EntDimKind kRadius{"CZuCvDimRadiusEntityProc", "CZuCvDimSubRadiusEntityProc",
                             "CZuCvDimRadiusPropertyEntityProc", "CZuCvDimRadiusStdCheckEntityProc",
                             "CQoDimRadiusProc", 13062, 104, 86};
constexpr EntDimKind kDiameter{"CZuCvDimDiameterEntityProc", "CZuCvDimDiameterSubEntityProc",
                               "CZuCvDimDiameterPropertyEntityProc", "CZuCvDimDiameterStdCheckEntityProc",
                               "CQoDimDiameterProc", 13034, 105, 86};
constexpr EntDimKind kLeader{"CZuCvDimLeaderEntityProc", "CZuCvDimLeaderSubEntityProc",
                             "CZuCvDimLeaderPropertyEntityProc", "CZuCvDimLeaderStdCheckEntityProc",
                             "CQoDimLeaderProc", 13036, 106, 94};
constexpr EntDimKind kBalloon{"CZuCvDimBalloonEntityProc", "CZuCvDimBalloonSubEntityProc",
                              "CZuCvDimBalloonPropertyEntityProc", "CZuCvDimBalloonStdCheckEntityProc",
                              "CQoDimBalloonProc", 13033, 107, 94};
constexpr EntDimKind kALSerial{"CZuCvDimALSerialEntityProc", "CZuCvDimALSerialSubEntityProc",
                               "CZuCvDimALSerialPropertyEntityProc", "CZuCvDimALSerialStdCheckEntityProc",
                               "CQoDimALSerialProc", 13030, 108, 130};
constexpr EntDimKind kArcLen{"CZuCvDimArcLenEntityProc", "CZuCvDimArcLenSubEntityProc", "",
                             "CZuCvDimArcLenStdCheckEntityProc", "CQoDimArcLenProc", 13031, 132, 58};

// The first length lies at offset 84. Five doubles in a row put the last one at 84 + 4 * 8 = 116,
// which the assertion in ScaleLengths checks against the struct.
constexpr std::size_t kLengthsAt = offsetof(DimLSerialAttr, TextGapL);
constexpr int kLengthCount = 5;
constexpr std::uint32_t kSerialBytes = sizeof(DimLSerialAttr);
constexpr std::uint32_t kTextBytes = 86;
constexpr char kArcLenBlock[] = "CZuCvDimArcLenSubEntityProc";

bool IsUnit(double q) { return ZERO(q - 1.0); }

// The five lengths of a serial attribute stored under name, multiplied by factor and
// stored again; false without the attribute.
bool ScaleLengths(CQoDtbRecord* rec, const char* name, double factor) {
    // An attribute of any other size is left untouched, because its bytes could not be read as
    // this struct. The lengths are changed in a local copy and go back under the same name, so the
    // remaining fields survive as they were. With factor 2 a gap of 1.5 becomes 3.
    std::uint32_t size = 0;
    const void* stored = rec->GetExAttr(name, &size);
    if (stored == nullptr || size != kSerialBytes) return false;
    DimLSerialAttr attr{};
    std::memcpy(&attr, stored, sizeof attr);
    attr.TextGapL *= factor;
    attr.ELExtension *= factor;
    attr.ELOffset *= factor;
    attr.DLExtension *= factor;
    attr.DLOffset *= factor;
    static_assert(offsetof(DimLSerialAttr, DLOffset) == kLengthsAt + (kLengthCount - 1) * sizeof(double));
    return rec->SetExAttr(name, &attr, kSerialBytes) != 0;
}

// The text of an 86-byte attribute zoomed in place and its character style dropped.
bool ZoomText(CQoDtbRecord* rec, const char* name, const DPoint& factors) {
    // Works for radius and diameter alike, since both attributes are 86 bytes long and are read
    // through the same leading struct. The whole attribute is copied first and just its head is
    // replaced, so the bytes after the head are written back unchanged.
    std::uint32_t size = 0;
    const void* stored = rec->GetExAttr(name, &size);
    if (stored == nullptr || size != kTextBytes) return false;
    std::uint8_t bytes[kTextBytes];
    std::memcpy(bytes, stored, kTextBytes);
    DimSettingsHead head{};
    std::memcpy(&head, bytes, sizeof head);
    qoZoomCharInfo(&factors, &head.CharInfo);
    head.StyleNo = 0;
    std::memcpy(bytes, &head, sizeof head);
    return rec->SetExAttr(name, bytes, kTextBytes) != 0;
}

// Takes ownership of made. A null record gives the object back unbound, while a record it cannot
// bind to deletes it and gives null, so callers have nothing to free after a failure.
CQoDimEntity* BindTo(CQoDimEntity* made, const CQoDtbRecord* rec) {
    if (rec != nullptr && made->SetDtbRecord(*rec) == 0) {
        delete made;
        return nullptr;
    }
    return made;
}

// The GetMaxRect walk: the plain parts of every node below the copy.
struct ExtentWalk {
    const ArrangeParam* Arrange;
    int Mode;
    CQoElemMask* Mask;
    DRect* Rect;
};

// Called for each child link, with the address of the ExtentWalk passed as the long context. A
// nested node is walked with the same context, so parts at every depth add to one rectangle; a
// negative answer is handed up so that PlainExtent can fail as a whole.
int ExtendByPart(std::uint32_t, CQoDtbRecord* rec, long context) {
    auto* walk = reinterpret_cast<ExtentWalk*>(context);
    if (rec == nullptr) return 0;
    if (rec->IsNodeType()) return rec->LoopChildLink(1024, ExtendByPart, context) < 0 ? -1 : 0;
    const std::uint32_t condition = rec->GetCondition();
    // With the entity process bit off the record is measured as a plain element and not through
    // its process. The saved condition is put back right after the measurement, so the record
    // leaves the callback as it came.
    rec->ConditionOFF(kElemEntityProc);
    // Starts inverted in x, from 1 to -1, which marks it as empty. It is merged into the shared
    // rectangle when the measurement succeeds, so these starting values never widen the result.
    DRect local{{1.0, 0.0}, {-1.0, 0.0}};
    const int got = rec->GetMaxRect(&local, walk->Mode, 1, walk->Mask, walk->Arrange);
    rec->SetCondition(condition);
    if (got != 0) {
        qoComPmnx(walk->Rect, &local.Min);
        qoComPmnx(walk->Rect, &local.Max);
    }
    return 0;
}

int PlainExtent(CQoDtbRecord* rec, const ArrangeParam* arrange, int mode, CQoElemMask* mask, DRect* rect) {
    if (rec == nullptr || rect == nullptr) return 0;
    // The attributes are cleared on a copy, so the caller's record keeps its own.
    CQoDtbRecord copy(*rec);
    copy.ClearExAttr();
    ExtentWalk walk{arrange, mode, mask, rect};
    if (copy.LoopChildLink(1024, ExtendByPart, reinterpret_cast<long>(&walk)) < 0) return 0;
    // The caller's rectangle is extended and not reset, so it should come in inverted if an empty
    // dimension is to be noticed: 1 to -1 with no measurable part stays inverted and gives 0. A
    // width of zero within tolerance, as for a vertical line, still counts as an extent.
    return rect->Min.x <= rect->Max.x || ZERO(rect->Min.x - rect->Max.x) ? 1 : 0;
}

// The number format of a kind from its node data and its attribute of the kind's size.
template <class Rec, class Data, class Attr>
int NumberFormat(CQoDtbRecord* rec, const char* name, std::uint32_t bytes, _ZuNumStrFormat* format) {
    if (format == nullptr || rec == nullptr) return 0;
    ZuCvNodeData node{};
    if (CZuCvRecord::View(*rec).GetNodeData(&node) == 0) return 0;
    // The size is checked twice: here for the record's attribute as a whole, which also raises a
    // debug assertion, and below for the attribute found under the kind's name. Both must hold
    // before the bytes are copied into the struct.
    if (rec->GetExAttrSize() != bytes) {
        DebugAssert(0, "GetDimNumStrFormat: the attribute is not of the kind's size");
        return 0;
    }
    std::uint32_t size = 0;
    const void* stored = rec->GetExAttr(name, &size);
    if (stored == nullptr || size != bytes) return 0;
    Data data{};
    Attr attr{};
    // Keeps the copy of the node data below from reading past the node's byte buffer if a kind's
    // data struct grows.
    static_assert(sizeof(Data) <= sizeof node.Bytes);
    std::memcpy(&data, node.Bytes, sizeof data);
    std::memcpy(&attr, stored, sizeof attr);
    return Rec::GetDimNumStrFormat(&data, &attr, format) != 0 ? 1 : 0;
}

// The pen entries of a dimension, in the order both pen operations visit them: each
// body's text, then its visible lines.
struct PenEntry {
    // Part belongs to the dimension it was found in, so an entry must not outlive that object.
    // Entries are made just for parts that have a record, which lets both pen operations use it
    // without a test.
    CQoDimEntity* Part;
    bool Text;
};

std::vector<PenEntry> PenEntries(CQoDimension* body) {
    std::vector<PenEntry> out;
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    if (CQoDimEntity* text = rule->FindZuCvDimText(body); text != nullptr && text->GetDtbRecord() != nullptr)
        out.push_back({text, true});
    // The rule fixes the order of the lines. Hidden lines and lines without a record take no place
    // in the list, so a line whose visibility changes between collecting and updating would shift
    // the pens of those after it.
    for (int i = 0; i < rule->GetDimLineFlagCount(); ++i) {
        CQoDimEntity* line = rule->FindZuCvDimLine(body, i);
        if (line != nullptr && line->IsVisible() != 0 && line->GetDtbRecord() != nullptr) out.push_back({line, false});
    }
    return out;
}

}  // namespace

// --- the element processes ------------------------------------------------------------------

int CZuCvDimKindEntityProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                       unsigned long flags) {
    // The base zooms the record first, and the attribute follows when that succeeded. What
    // ZoomAttr answers is dropped: a record without a fitting attribute still counts as zoomed.
    const int result = CZuCvDimEntityProc::ZoomRecord(rec, centre, factors, flags);
    if (result != 0 && rec != nullptr && factors != nullptr) ZoomAttr(rec, *factors, flags);
    return result;
}

int CZuCvDimSerialKindEntityProc::ZoomAttr(CQoDtbRecord* rec, const DPoint& factors, unsigned long) {
    // Only the horizontal factor counts: the lengths are drawing lengths along the line.
    return ScaleLengths(rec, Kind().Proc, factors.x) ? 1 : 0;
}

int CZuCvDimTextKindEntityProc::ZoomAttr(CQoDtbRecord* rec, const DPoint& factors, unsigned long flags) {
    // The text is scaled when flag bit 0 asks for it and at least one factor differs from 1.
    // Factors (1, 1) return early and so keep the character style, which ZoomText would drop; (2,
    // 1) goes on.
    if ((flags & 1) == 0 || (IsUnit(factors.x) && IsUnit(factors.y))) return 0;
    return ZoomText(rec, Kind().Proc, factors) ? 1 : 0;
}

// Rewrites a dimension by reading it as a whole, deleting it and writing it again in its old
// place. The answer is 1 on every path, also when nothing was done.
int CZuCvDimKindEntityProc::ChangeEasyNode(CQoDtbRecord* rec) {
    CQoDtbCtrl* ctrl = rec != nullptr ? rec->GetDtbCtrl() : nullptr;
    CQoFig* fig = rec != nullptr ? rec->GetFig() : nullptr;
    if (ctrl == nullptr || fig == nullptr) return 1;
    const int dtbNo = rec->GetDtbNo();
    const int top = qoGetTopLevelDimNode(ctrl, dtbNo, static_cast<int>(rec->GetElemNo()));
    // Acts for the top node of a dimension alone. A part or an inner node is left to the call for
    // its top, otherwise one dimension would be rewritten several times.
    if (top <= 0 || static_cast<std::uint32_t>(top) != rec->GetElemNo()) return 1;
    CZuCvDimUnknownRec unknown(fig);
    unknown.SetSkipflag(1);
    unknown.SetMultiflag(1);
    // A failed read returns before the deletion, so the stored dimension is not lost.
    if (unknown.Read(ctrl, dtbNo, rec->GetElemNo()) < 0) return 1;
    const int layer = unknown.GetLayNo();
    // Father and layer are fetched while the old dimension still exists, because the new one has
    // to go under the same node and onto the same layer.
    const std::uint32_t father = rec->GetLinkFather();
    unknown.Delete(ctrl, 0);
    // Opening the father makes it the node that receives the rewritten dimension. A father number
    // of 0 means there is none to open, and NodeEnd runs only for a node that was really opened.
    const int opened = father != 0 ? ctrl->NodeBegin(dtbNo, father) : -1;
    unknown.ZuCvWrite(ctrl, dtbNo, layer);
    if (father != 0 && opened >= 0) ctrl->NodeEnd(dtbNo, opened);
    return 1;
}

const char* CZuCvDimKindEntityProc::GetName(CQoDtbRecord*) const { return GetEntString(Kind().Name); }

// Turns a converter dimension into a kernel one: the attribute changes its process name, the
// converter's sub-entity data is removed, and the kernel object then brings the record up to date.
// It answers 0 for a null record or controller and 1 otherwise, so 1 does not tell that anything
// was converted.
int CZuCvDimKindEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    if (rec == nullptr || ctrl == nullptr) return 0;
    const EntDimKind& kind = Kind();
    std::uint32_t size = 0;
    const void* stored = rec->GetExAttr(kind.Proc, &size);
    // Without its attribute the record is no dimension of the kind: it stays as it is.
    if (stored == nullptr || size != kind.Bytes) return 1;
    // The bytes move to the kernel's process as they are.
    const std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(stored),
                                          static_cast<const std::uint8_t*>(stored) + size);
    // From here on the pointer into the old attribute must not be used, since the attribute goes
    // away; the copy in bytes replaces it.
    rec->DelEntityProc(kind.Proc);
    for (const char* sub : {"CCarrowbyDataEntity", kind.Sub, kind.Check, kind.Property})
        if (*sub != 0) rec->DelSubEntityProc(sub);
    rec->SetEntityProc(kind.Kernel, bytes.data(), kind.Bytes);
    std::unique_ptr<CQoDimension> dim(NewKernel());
    dim->Init(rec->GetFig());
    // On a failed bind the record already carries the kernel's process and attribute, but nothing
    // has been written to the database.
    if (dim->SetDtbRecord(*rec) == 0) return 1;
    // The kernel object can update the stored dimension when the target is the record's own
    // database. For any other target the record resolves itself, now through the kernel process it
    // has just been given.
    if (ctrl == rec->GetDtbCtrl() && dtbNo == rec->GetDtbNo()) {
        dim->Update(ctrl);
        // The kernel object rewrites its attribute from what it holds, which lacks the
        // parts it was not read with: the stored bytes stand as they were.
        CQoDtbRecord stored;
        if (ctrl->Read(dtbNo, rec->GetElemNo(), &stored) >= 0) {
            stored.SetEntityProc(kind.Kernel, bytes.data(), kind.Bytes);
            // The corrected record is written and then copied to the caller, whose own copy would
            // otherwise miss what the kernel's update changed.
            ctrl->UpdateRecord(stored, 0, 0);
            *rec = stored;
        }
    } else {
        rec->Resolve(ctrl, dtbNo, arrange);
    }
    return 1;
}

int CZuCvDimLSerialEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl,
                                       int dtbNo) {
    // The father is read first because the shared Resolve may replace the whole record.
    const std::uint32_t father = rec != nullptr ? rec->GetLinkFather() : 0;
    const int result = CZuCvDimKindEntityProc::Resolve(rec, arrange, ctrl, dtbNo);
    // A result other than 0 also proves that ctrl is not null, which the code below relies on.
    // Nested placements, with a level other than 0, skip the re-opening.
    if (result == 0 || arrange == nullptr || arrange->Level != 0) return result;
    // The node open for writing must learn of the rewritten child.
    if (CQoDtb* dtb = ctrl->GetPtr(dtbNo)) {
        NodeInfo open;
        // Ending and beginning the node again is right only when the open node is this record's
        // father. With another node open, closing it would send later writes to the wrong place.
        if (father != 0 && dtb->GetNodeInfo(-1, &open) != 0 && open.LinkFather == father) {
            dtb->EndNode(-1);
            dtb->BeginNode(father);
        }
    }
    return result;
}

CCarrowbySubEntityProc* CZuCvDimKindEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>(Kind().Sub);
}

// A kind whose row names no property process gives null without a lookup.
CZuCvPropertyEntityProc* CZuCvDimKindEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return *Kind().Property != 0 ? EntFindCompanion<CZuCvPropertyEntityProc>(Kind().Property) : nullptr;
}

CZuCvCustomStdCheckEntityProc* CZuCvDimKindEntityProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvCustomStdCheckEntityProc>(Kind().Check);
}

int CZuCvDimKindEntityProc::ChangeZoomLook(CQoDtbRecord* rec, DPoint scale) {
    // Every step runs, whatever the one before answered.
    int any = 0;
    // Just the serial kinds answer true to ZoomsInfo; for the rest the character and tip steps are
    // all there is. The result is 1 if at least one step reported a change.
    if (ZoomsInfo()) any |= ZoomDimInfo(rec, scale, 1) != 0 ? 1 : 0;
    any |= ZoomDimChar(rec, scale) != 0 ? 1 : 0;
    any |= ZoomDimTip(rec, scale) != 0 ? 1 : 0;
    return any;
}

CQoDimEntity* CZuCvDimKindEntityProc::CreateDimObject(const CQoDtbRecord* rec) {
    // A record that has not loaded its attribute is completed in place despite the const, since
    // binding needs the attribute. The caller owns the object returned; it is null if the record
    // does not bind, and an unbound object for a null record.
    if (rec != nullptr && rec->GetExAttrSize() == 0) ReadExAttr(const_cast<CQoDtbRecord*>(rec));
    return BindTo(NewRecord(rec != nullptr ? rec->GetFig() : nullptr), rec);
}

// --- the kinds ----------------------------------------------------------------------------

#define ENT_DIM_KIND(cls, kind, rec, kernel)                                              \
    const EntDimKind& cls::Kind() const { return kind; }                                  \
    CQoDimEntity* cls::NewRecord(CQoFig* fig) const { return new rec(fig); }              \
    CQoDimension* cls::NewKernel() const { return new kernel; }

// Each line ties a kind's row to two classes: the converter record that CreateDimObject makes and
// the kernel dimension that Resolve makes. A new kind needs its line here as well as its row.
ENT_DIM_KIND(CZuCvDimLSerialEntityProc, kLSerial, CZuCvDimLSerialRec, CQoDimLSerial)
ENT_DIM_KIND(CZuCvDimASerialEntityProc, kASerial, CZuCvDimASerialRec, CQoDimASerial)
ENT_DIM_KIND(CZuCvDimRadiusEntityProc, kRadius, CZuCvDimRadiusRec, CQoDimRadius)
ENT_DIM_KIND(CZuCvDimDiameterEntityProc, kDiameter, CZuCvDimDiameterRec, CQoDimDiameter)
ENT_DIM_KIND(CZuCvDimLeaderEntityProc, kLeader, CZuCvDimLeaderRec, CQoDimLeader)
ENT_DIM_KIND(CZuCvDimBalloonEntityProc, kBalloon, CZuCvDimBalloonRec, CQoDimBalloon)
ENT_DIM_KIND(CZuCvDimALSerialEntityProc, kALSerial, CZuCvDimALSerialRec, CQoDimALSerial)
ENT_DIM_KIND(CZuCvDimArcLenEntityProc, kArcLen, CZuCvDimArcLenRec, CQoDimArcLen)
#undef ENT_DIM_KIND

int CZuCvDimLSerialEntityProc::ZuCvRead(CQoDimEntity* dim, CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    // The cast guards against an object of another kind, for which the answer is 0 and nothing is
    // read.
    auto* own = dynamic_cast<CZuCvDimLSerialRec*>(dim);
    return own != nullptr ? own->ZuCvRead(ctrl, dtbNo, elemNo) : 0;
}

int CZuCvDimASerialEntityProc::ZuCvRead(CQoDimEntity* dim, CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    auto* own = dynamic_cast<CZuCvDimASerialRec*>(dim);
    return own != nullptr ? own->ZuCvRead(ctrl, dtbNo, elemNo) : 0;
}

int CZuCvDimLSerialEntityProc::GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* arrange, int mode,
                                          CQoElemMask* mask, DRect* rect) {
    // Measures the parts below the node one by one, leaving out the processes of the parts, and
    // extends rect by what they cover.
    return PlainExtent(rec, arrange, mode, mask, rect);
}

int CZuCvDimASerialEntityProc::GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* arrange, int mode,
                                          CQoElemMask* mask, DRect* rect) {
    return PlainExtent(rec, arrange, mode, mask, rect);
}

int CZuCvDimLSerialEntityProc::GetDimNumStrFormat(CQoDtbRecord* rec, _ZuNumStrFormat* format) {
    return NumberFormat<CZuCvDimLSerialRec, ZuCv_DimLSerialData, DimLSerialAttr>(rec, Kind().Proc, kSerialBytes,
                                                                                  format);
}

int CZuCvDimALSerialEntityProc::GetDimNumStrFormat(CQoDtbRecord* rec, _ZuNumStrFormat* format) {
    // This kind reads its attribute as DimASerialAttr, but under its own process name and with the
    // size shared by the serial kinds.
    return NumberFormat<CZuCvDimALSerialRec, ZuCv_DimALSerialData, DimASerialAttr>(rec, Kind().Proc, kSerialBytes,
                                                                                    format);
}

int CZuCvDimRadiusEntityProc::GetDimNumStrFormat(CQoDtbRecord* rec, _ZuNumStrFormat* format) {
    return NumberFormat<CZuCvDimRadiusRec, ZuCv_DimRadiusData, DimRadiusAttr>(rec, Kind().Proc, kTextBytes, format);
}

int CZuCvDimDiameterEntityProc::GetDimNumStrFormat(CQoDtbRecord* rec, _ZuNumStrFormat* format) {
    return NumberFormat<CZuCvDimDiameterRec, ZuCv_DimDiameterData, DimDiameterAttr>(rec, Kind().Proc, kTextBytes,
                                                                                     format);
}

int CZuCvDimArcLenEntityProc::GetDataVersion(CQoDtbRecord* rec) {
    std::uint32_t size = 0;
    const void* block = rec != nullptr ? rec->GetSubExAttr(kArcLenBlock, &size) : nullptr;
    // A block shorter than the four bytes of the version is treated like a missing one.
    if (block == nullptr || size < 4) return -1;
    std::int32_t version = 0;
    std::memcpy(&version, block, 4);
    return version;
}

// --- the record sub-entity processes ----------------------------------------------------------

int CZuCvDimKindSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    if (list == nullptr) return 1;
    // The object lives for this call alone, and the entries point into it. A record that makes no
    // dimension adds no pens and still answers 1.
    std::unique_ptr<CQoDimension> dim(CreateDimTop(rec));
    if (!dim) return 1;
    for (CQoDimension* body : EntDimBodies(dim.get()))
        for (const PenEntry& entry : PenEntries(body)) EntGetPenColorArray(entry.Part->GetDtbRecord(), list);
    return 1;
}

// Hands pens out in the order GetPenColorArray collected them, with index running on across bodies
// and, through the caller, across records. Each body then gets the new pens in its settings too,
// so that these agree with its parts.
int CZuCvDimKindSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    if (list == nullptr || index == nullptr) return 1;
    std::unique_ptr<CQoDimension> dim(CreateDimTop(rec));
    if (!dim) return 1;
    for (CQoDimension* body : EntDimBodies(dim.get())) {
        // Stays -1 until a part of that sort took a pen, which keeps 0 usable as a pen number.
        // With several lines the last one updated decides the pen for the settings.
        int textPen = -1;
        int linePen = -1;
        for (const PenEntry& entry : PenEntries(body)) {
            CQoDtbRecord* part = entry.Part->GetDtbRecord();
            // Skipping the entry keeps the count in step: if the second of three lines fails, the
            // third still meets the third entry and not the second.
            if (EntUpdatePen(part, list, index) == 0) {
                ++*index;  // the entry is used up even when the list runs short
                continue;
            }
            (entry.Text ? textPen : linePen) = part->GetPen();
        }
        if (textPen < 0 && linePen < 0) continue;
        DimInfo info{};
        if (body->GetDimInfo(&info) == 0) continue;
        if (textPen >= 0) info.CharInfo.Attr.Pen = static_cast<std::uint8_t>(textPen);
        if (linePen >= 0) info.LineAttr.Pen = static_cast<std::uint8_t>(linePen);
        body->SetDimInfo(&info);
        // Setting the values alone does not mark the dimension for writing.
        body->SetModifiedFlag(1, 0);
        if (rec->GetDtbCtrl() != nullptr) body->Update(rec->GetDtbCtrl());
    }
    return 1;
}

int CZuCvDimSerialKindSubEntityProc::ChangeArrangeParam(CQoDtbRecord* rec, const ArrangeParam* from,
                                                        const ArrangeParam* to, unsigned long flags) {
    const int base = CCarrowbySubEntityProc::ChangeArrangeParam(rec, from, to, flags);
    if (rec == nullptr || from == nullptr || to == nullptr) return base;
    // Both scales are tested, the old one as the divisor and the new one because a factor of 0
    // would wipe the lengths for good. Going from scale 2 to scale 5 multiplies them by 2.5.
    if (ZERO(to->Zoom.x) || ZERO(from->Zoom.x)) return base;
    ScaleLengths(rec, ProcName(), to->Zoom.x / from->Zoom.x);
    return base;
}

int CZuCvDimSerialKindSubEntityProc::ZuCvMoveLook(CQoDtbRecord* rec, const ArrangeParam* from,
                                                  const ArrangeParam* to) {
    // The scaling does not look at the flags, so passing 0 still changes the lengths; the 0
    // returned says nothing about it.
    ChangeArrangeParam(rec, from, to, 0);
    return 0;
}

int CZuCvDimTextKindSubEntityProc::ChangeArrangeParam(CQoDtbRecord* rec, const ArrangeParam* from,
                                                      const ArrangeParam* to, unsigned long flags) {
    const int base = CCarrowbySubEntityProc::ChangeArrangeParam(rec, from, to, flags);
    if (rec == nullptr || from == nullptr || to == nullptr || (flags & 1) == 0) return base;
    if (ZERO(from->Zoom.x) || ZERO(from->Zoom.y)) return base;
    // Each axis has its own ratio: from (1, 1) to (2, 1) gives (2, 1), which widens the text
    // alone. A ratio of 1 on both axes stops below, so the character style is kept.
    const DPoint ratio{to->Zoom.x / from->Zoom.x, to->Zoom.y / from->Zoom.y};
    if (IsUnit(ratio.x) && IsUnit(ratio.y)) return base;
    ZoomText(rec, ProcName(), ratio);
    return base;
}

std::vector<CQoDimension*> EntDimBodies(CQoDimension* dim) {
    std::vector<CQoDimension*> out;
    // The first entry decides: if it is itself a dimension, the object is a chain and its
    // sub-dimensions are the bodies. The pointers stay owned by dim and are valid as long as it
    // is.
    if (dynamic_cast<CQoDimension*>(dim->GetEntHead()) == nullptr) {
        out.push_back(dim);
        return out;
    }
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;)
        if (auto* body = dynamic_cast<CQoDimension*>(dim->GetEntNext(pos))) out.push_back(body);
    return out;
}

// --- parts in converter form ----------------------------------------------------------------

CQoDimEntity* EntMakeDimPart(CQoEntityProc* proc, const CQoDtbRecord* rec) {
    // A process that is no converter dimension process, or a null one, gives null. Otherwise the
    // new object belongs to the caller.
    auto* ours = dynamic_cast<CZuCvDimEntityProc*>(proc);
    return ours != nullptr ? ours->CreateDimObject(rec) : nullptr;
}
