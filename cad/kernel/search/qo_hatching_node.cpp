// The hatching node tree: the node with its block, the attribute group that mirrors the
// hatch attributes as hidden lines, the pattern placement, and the first block layout.
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/search/qo_hatching_internal.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/path_util.h"
#include "cad/kernel/view/qo_view_ctrl.h"

using namespace qo_hatching;

namespace {

// Stores a hatching as a node in a database and reads its children back. Build writes the node
// with the parameter block attached, then, while the node is open, the attribute group and for
// patterns a placement linked to the definition. On reading, the children win over the block: pen,
// colour and style come from the group's lines and the pattern number from the placement's link.
// TranslateRecord brings a block of the first layout to the present one by patching it from its
// children, replaying it into a fresh hatching and storing the block that hatching creates.
constexpr char kAttrGroup[] = "BaseModule::Group::Attr";
constexpr char kSymbolPrefix[] = "BaseModule::Symbol::Hatching::";
constexpr std::uint32_t kHatchNodeFlags = 0x80000040;
// Figures of this version or later already hold the present block layout, so TranslateRecord
// leaves them alone.
constexpr std::uint32_t kFirstLayoutEnd = 0x1360000;

bool IsPattern(std::uint32_t type) { return type == CQoHatching::Pattern || type == CQoHatching::Pattern2; }

// The attributes the group mirrors: one per SXF family, else the kind record's.
int AttrSlots(_HatchInfo* info, _HatchAttr** slots) {
    // The slots point into the caller's record, so a write through them changes that record's
    // attributes. Their order must stay the same for writing and reading, because the group's
    // lines are matched to them by position.
    _HatchParam& p = info->Param;
    switch (p.Type) {
    case CQoHatching::Line2: {
        // A stored count indexes four families: clamp it.
        const int n = std::min(p.SxfLine.nLine, 4);
        for (int i = 0; i < n; ++i) slots[i] = &p.SxfLine.Line[i].Attr;
        // A negative stored count fills no slot and is reported as 0.
        return std::max(n, 0);
    }
    case CQoHatching::Fill:
    case CQoHatching::AreaControl:
        slots[0] = &p.Fill.Attr;
        return 1;
    case CQoHatching::Line:
        slots[0] = &p.Line.Attr;
        return 1;
    case CQoHatching::Pattern:
    case CQoHatching::Pattern2:
        slots[0] = &p.Pattern.Attr;
        return 1;
    default:
        return 0;
    }
}

bool IsAttrGroup(const CQoDtbRecord* record) {
    if (record == nullptr || record->IsNodeType() == 0) return false;
    const char* name = record->GetDtNode();
    return name != nullptr && std::strcmp(name, kAttrGroup) == 0;
}

struct AttrWalk {
    _HatchAttr* slots[4];
    int count;
    int index;
    bool update;
};

// Pairs the n-th child of the group with the n-th slot and copies one way or the other: slot to
// child when updating, child to slot when reading. Returning -1 ends the walk.
int VisitAttr(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* w = reinterpret_cast<AttrWalk*>(data);
    if (w->index >= w->count) return -1;
    _HatchAttr a;
    std::memcpy(&a, w->slots[w->index], sizeof a);
    if (w->update) {
        child->SetPen(a.Pen);
        child->SetColorNo(a.ColorNo);
        child->SetLineStyle(a.Style);
        // A child that belongs to no database is changed in memory only.
        if (CQoDtbCtrl* ctrl = child->GetDtbCtrl()) ctrl->Update(*child);
    } else {
        a.Pen = static_cast<std::uint8_t>(child->GetPen());
        a.ColorNo = static_cast<std::uint16_t>(child->GetColorNo());
        a.Style = static_cast<std::uint8_t>(child->GetLineStyle());
        std::memcpy(w->slots[w->index], &a, sizeof a);
    }
    ++w->index;
    // Stops once the last slot is served, so surplus children are ignored. With fewer children
    // than slots, the remaining slots keep the values the block had.
    return w->index >= w->count ? -1 : 0;
}

int WalkAttr(const CQoDtbRecord* record, _HatchInfo* info, bool update) {
    // The 0 means that this record is not an attribute group, which VisitChild uses to go on and
    // test the child as a placement. A group whose kind has no slots still answers 1.
    if (!IsAttrGroup(record) || info == nullptr) return 0;
    AttrWalk w{};
    w.count = AttrSlots(info, w.slots);
    w.update = update;
    if (w.count > 0) record->LoopChildLink(0, VisitAttr, reinterpret_cast<long>(&w));
    return 1;
}

struct ChildWalk {
    _HatchInfo* info;
    int flag;
    bool attrDone;
    bool failed;
};

int VisitChild(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* w = reinterpret_cast<ChildWalk*>(data);
    // Only the first attribute group is taken; ReadAttr both tests the child and copies its
    // values.
    if (w->flag != 0 && !w->attrDone && CQoHatching::ReadAttr(child, w->info) != 0) {
        w->attrDone = true;
        return 0;
    }
    if (IsPattern(w->info->Param.Type)) {
        if (const _ArrangeExAttr* a = CQoArrangeProc::GetArrangeExAttr(child)) {
            // A placement that links to nothing fails the whole reading, since the pattern would
            // have no definition.
            if (a->Link == 0) {
                w->failed = true;
                return -1;
            }
            // The walk goes on after this, so with several placements the last one sets the
            // pattern number.
            w->info->Param.Pattern.PatternNo = static_cast<std::int32_t>(a->Link);
        }
    }
    return 0;
}

}  // namespace

int qo_hatching::ReadChildren(const CQoDtbRecord* record, _HatchInfo* info, int flag) {
    // A record outside a database or without children is no failure: info simply keeps what the
    // block said.
    if (record->GetDtbCtrl() == nullptr || record->GetLinkChild() == 0) return 1;
    if (flag == 0 && !IsPattern(info->Param.Type)) return 1;
    ChildWalk w{info, flag, false, false};
    record->LoopChildLink(0, VisitChild, reinterpret_cast<long>(&w));
    return w.failed ? 0 : 1;
}

int CQoHatching::ReadAttr(const CQoDtbRecord* record, _HatchInfo* info) { return WalkAttr(record, info, false); }

int CQoHatching::UpdateAttr(const CQoDtbRecord* record, _HatchInfo* info) { return WalkAttr(record, info, true); }

int CQoHatching::WriteAttr(CQoDtbCtrl* ctrl, int dtbNo, const _HatchInfo* info) {
    if (ctrl == nullptr || info == nullptr) return 0;
    // AttrSlots hands out writable pointers, so it works on a copy of the const block.
    _HatchInfo copy;
    std::memcpy(&copy, info, sizeof copy);
    _HatchAttr* slots[4];
    const int count = AttrSlots(&copy, slots);
    // A kind without slots, such as Line2 with a count of 0, returns before any node is opened;
    // Build takes this 0 as a failure.
    if (count <= 0) return 0;
    std::uint32_t group = 0;
    if (ctrl->WriteNodeBegin(dtbNo, 0xffff, kAttrGroup, 2, &group) <= 0) return 0;
    // Each line has the same geometry and merely carries an attribute: VisitAttr reads back the
    // pen, colour and style, not the points.
    const DtLine hidden{{-1, -1}, {1, 1}};
    for (int i = 0; i < count; ++i) {
        _HatchAttr a;
        std::memcpy(&a, slots[i], sizeof a);
        const LinAttr attr{a.Pen, a.ColorNo, a.Style, 0, 0, 0};
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeLine);
        rec.SetDtLine(&hidden);
        rec.SetLineAttr(&attr);
        rec.SetLayNo(static_cast<int>(copy.Param.Layer));
        rec.SetCondition(2);
        if (ctrl->Write(dtbNo, rec) <= 0) {
            // A group left open would take every later write as its child.
            ctrl->WriteNodeEnd(dtbNo, -1);
            ctrl->Delete(dtbNo, group);
            return 0;
        }
    }
    ctrl->WriteNodeEnd(dtbNo, -1);
    return 1;
}

// Returns the new node's record number, or -1. The pattern definition is settled first, while no
// node is open and a plain return is enough; once WriteNodeBegin has succeeded, a failure has to
// go through abandon.
long CQoHatching::Build(CQoDtbCtrl* ctrl, int dtbNo, int draw, int withAttr) const {
    if (ctrl == nullptr) return -1;
    int size = 0;
    _HatchInfo* block = CreateInfo(&size);
    if (block == nullptr) return -1;
    // CreateInfo returns an array of bytes under a record pointer, so it is freed as bytes, and
    // the guard does so on every return below.
    struct Free {
        _HatchInfo* p;
        ~Free() { delete[] reinterpret_cast<std::uint8_t*>(p); }
    } free{block};
    const std::uint32_t type = block->Param.Type;
    const char* suffix = KindSuffix(type);
    if (suffix == nullptr) return -1;
    std::string placementName = kSymbolPrefix;
    _ArrangeExAttr placement{};
    std::uint32_t definition = 0;
    // A pattern comes either from an attached figure, which may have to be added as a definition,
    // or from the definition number already in the block.
    if (IsPattern(type) && m_pPatternFig != nullptr && m_nPatternDtbNo >= 0) {
        // The pattern figure's database becomes a definition named after its file, unless
        // one of that name is there already and not older than the file.
        CQoDtbCtrl* src = m_pPatternFig->GetDtbCtrl();
        if (src == nullptr || src->GetRecordCount(m_nPatternDtbNo) < 1) return -1;
        const char* path = m_pPatternFig->GetPathName();
        char title[256] = {};
        if (path != nullptr && path[0] != 0) qoSplitPath(path, nullptr, nullptr, title, nullptr);
        // Without a path the title stays empty and the name is the bare prefix.
        placementName += title;
        placement.Pos = m_PatternBase;
        placement.Zoom = DPoint{1, 1};
        platform::win::SYSTEMTIME time{};
        const bool timed = path != nullptr && path[0] != 0 && CQoPathString(path).GetSystemTime(1, &time, 1) != 0;
        if (path != nullptr && path[0] != 0) {
            placement.Time = time;
            // The record was zeroed and its last byte is left out of the copy, so a longer path is
            // cut but still terminated.
            std::strncpy(placement.Path, path, sizeof placement.Path - 1);
        }
        CQoArrangeCtrl arrange(ctrl->GetFig());
        // When the file's time cannot be read, null is passed and there is no time to compare
        // with.
        std::uint32_t d = arrange.ExistData(placementName.c_str(), timed ? &time : nullptr);
        // Nothing found by name and the figure not present either: add it as a new definition.
        if (d == 0 && arrange.ExistData(m_pPatternFig, 1) == 0) {
            d = arrange.Add(m_pPatternFig, m_nPatternDtbNo, 0xffff, placementName.c_str(), 0, &placement, nullptr);
        } else if (m_bPatternReplace != 0) {
            // With the replace flag set a fresh definition is added even if a usable one was
            // found, and the old number is then replaced by the new one.
            arrange.ReplaceData(m_pPatternFig, 1);
            const std::uint32_t e =
                arrange.Add(m_pPatternFig, m_nPatternDtbNo, 0xffff, placementName.c_str(), 0, &placement, nullptr);
            if (d != 0 && e != 0) arrange.Replace(d, e);
            // A failed Add leaves 0 here, which makes Build return -1 below.
            d = e;
        } else if (d == 0) {
            // The figure is present but the timed search found nothing, and replacing is not
            // wanted, so the definition is taken by name whatever its time.
            d = arrange.Find(placementName.c_str());
        }
        if (d == 0) return -1;
        definition = d;
    } else if (IsPattern(type)) {
        // The definition is the one the block names.
        const std::int32_t no = block->Param.Pattern.PatternNo;
        if (no <= 0) return -1;
        CQoArrangeCtrl arrange(ctrl->GetFig());
        CQoDtbRecord def;
        if (ctrl->Read(arrange.GetDtbNo(), static_cast<std::uint32_t>(no), &def) < 0) return -1;
        if (def.IsNodeType() != 0 && def.GetDtNode() != nullptr) placementName = def.GetDtNode();
        const _ArrangeExAttr* a = CQoArrangeProc::GetArrangeExAttr(&def);
        if (a == nullptr) return -1;
        // Copied by value, because the attribute belongs to def, which ends with this block.
        placement = *a;
        definition = static_cast<std::uint32_t>(no);
    }
    const int layer = static_cast<int>(block->Param.Layer);
    std::uint32_t node = 0;
    const std::string name = std::string(GetNodeName()) + suffix;
    // The kind shows in the node name through its suffix, and the block is attached under the
    // class name by which TranslateRecord looks blocks up. The node stays open, so the writes that
    // follow become its children.
    if (ctrl->WriteNodeBegin(dtbNo, layer, name.c_str(), kHatchNodeFlags, &node, GetEntityClassName(), block,
                             static_cast<std::uint32_t>(size)) < 1)
        return -1;
    auto abandon = [&]() {
        // The node is closed and removed so that later writes do not land inside it.
        ctrl->WriteNodeEnd(dtbNo, -1);
        ctrl->Delete(dtbNo, node);
        return -1L;
    };
    if (withAttr != 0 && WriteAttr(ctrl, dtbNo, block) == 0) return abandon();
    if (IsPattern(type)) {
        // This placement serves to link the definition: shift and zoom are neutral, because the
        // pattern's own base, zoom and angle stay in the block.
        placement.Pos = DPoint{0, 0};
        placement.Base = DPoint{0, 0};
        placement.Zoom = DPoint{1, 1};
        // Both branches above have refused 0, the value VisitChild treats as a broken pattern.
        placement.Link = definition;
        CQoArrangeCtrl arrange(ctrl->GetFig());
        if (arrange.WriteBegin(dtbNo, layer, placementName.c_str(), 2, &placement, nullptr) == 0) return abandon();
        arrange.WriteEnd(dtbNo);
    }
    ctrl->WriteNodeEnd(dtbNo, -1);
    if (CQoFig* fig = ctrl->GetFig()) {
        if (CQoViewCtrl* views = fig->GetViewCtrl()) {
            views->PutUndoRec(0, dtbNo, static_cast<int>(node), 0x10000);
            views->PutUndoRec(1, dtbNo, static_cast<int>(node), -1);
        }
    }
    // Drawn after the node is closed, when its children are complete.
    if (draw != 0 && ctrl->IsDisplay(dtbNo) != 0) ctrl->DrawElem(dtbNo, node, 1);
    return static_cast<long>(node);
}

// ---- the first block layout ----

namespace {

// The fixed head of an old block: the kind at byte 0, loop flag at 4, layer at 8, boundary
// attribute at 12, kind record at 51, loop count at 295 and fixed-size flag at 307. The element
// counts of the loops follow at 339, then the elements.
constexpr std::uint32_t kOldHead = 339;

// Sizes include the 4-byte kind in front of the body: kind 1 takes 36 bytes, 4 + 32. With the
// fixed flag each element takes 68, whatever its kind.
int OldElemSize(std::uint32_t kind, bool fixed) {
    if (fixed) return 68;
    switch (kind) {
    case 1:
        return 36;
    case 2:
        return 46;
    case 4:
        return 62;
    default:
        return 68;
    }
}

_HatchAttr OldAttr(const std::uint8_t* p) {
    _HatchAttr a{};
    a.Pen = p[0];
    // The old colour number is a single byte and is widened here; fields not set stay zero.
    a.ColorNo = p[1];
    a.Style = p[2];
    return a;
}

std::uint32_t FigureVersion(const CQoDtbRecord* record) {
    const CQoDtbCtrl* ctrl = record->GetDtbCtrl();
    const CQoFig* fig = ctrl != nullptr ? ctrl->GetFig() : nullptr;
    // An unknown version counts as 0, so a record without a figure is treated as the first layout.
    if (fig == nullptr || fig->GetFigInt() == nullptr) return 0;
    return fig->GetFigInt()->GetVersion(1);
}

struct OldChildWalk {
    std::uint8_t* block;
    bool attrDone;
    bool failed;
};

// Writes the children's values into the old block itself, before TranslateRecord parses it, so
// that they take precedence as they do in the present layout.
int VisitOldChild(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* w = reinterpret_cast<OldChildWalk*>(data);
    std::uint32_t kind = 0;
    std::memcpy(&kind, w->block, 4);
    if (!w->attrDone && IsAttrGroup(child)) {
        w->attrDone = true;
        if (kind == 4) return 0;
        struct Fill {
            std::uint8_t* block;
            std::uint32_t kind;
            int nLine;
            int index;
        } f{w->block, kind, 0, 0};
        // Byte 71 is 20 bytes into the kind record at 51, the place from which TranslateRecord
        // reads the family count.
        std::memcpy(&f.nLine, w->block + 71, 4);
        child->LoopChildLink(
            0,
            [](std::uint32_t, CQoDtbRecord* attr, long d) {
                auto* f = reinterpret_cast<Fill*>(d);
                const int max = f->kind == 3 ? std::min(f->nLine, 4) : 1;
                if (f->index >= max) return -1;
                // Kind 3 keeps its families from byte 75 in steps of 31, so the second starts at
                // 106. The other kinds have one attribute, 4 bytes into the kind record at 51.
                std::uint8_t* at = f->kind == 3 ? f->block + 75 + 31 * f->index : f->block + 55;
                at[0] = static_cast<std::uint8_t>(attr->GetPen());
                at[1] = static_cast<std::uint8_t>(attr->GetColorNo());
                at[2] = static_cast<std::uint8_t>(attr->GetLineStyle());
                ++f->index;
                return 0;
            },
            reinterpret_cast<long>(&f));
        return 0;
    }
    if (kind == 2 || kind == 4) {
        if (const _ArrangeExAttr* a = CQoArrangeProc::GetArrangeExAttr(child)) {
            if (a->Link == 0) {
                w->failed = true;
                return -1;
            }
            // Byte 62 lies inside the kind record at 51, so copyKind later carries the link over
            // with the rest.
            std::memcpy(w->block + 62, &a->Link, 4);
        }
    }
    return 0;
}

}  // namespace

// Returns 1 when the record needs no translation or has been translated, and 0 when it is deleted,
// is no hatching node, or its block is malformed or cannot be stored.
int CQoHatching::TranslateRecord(CQoDtbRecord* record) {
    if (record == nullptr) return 0;
    if (FigureVersion(record) >= kFirstLayoutEnd) return 1;
    if (record->IsDelete() != 0 || record->IsNodeTypeHat() == 0) return 0;
    std::uint32_t size = 0;
    auto* block = static_cast<std::uint8_t*>(const_cast<void*>(record->GetExAttr(GetEntityClassName(), &size)));
    if (block == nullptr || size <= kOldHead - 1) return 0;
    const std::uint32_t layer = record->GetLayNo();
    // The layer of the record overrides the one stored in the block.
    std::memcpy(block + 8, &layer, 4);
    if (record->GetDtbCtrl() != nullptr && record->GetLinkChild() != 0) {
        OldChildWalk w{block, false, false};
        record->LoopChildLink(0, VisitOldChild, reinterpret_cast<long>(&w));
        if (w.failed) return 0;
    }
    std::int32_t loops = 0;
    std::uint32_t fixed = 0;
    std::memcpy(&loops, block + 295, 4);
    std::memcpy(&fixed, block + 307, 4);
    std::vector<std::int32_t> counts;
    std::uint64_t at = kOldHead;
    if (loops > 0) {
        // Computed in 64 bits so that a huge loop count cannot wrap round. A block of 400 bytes
        // has room for at most (400 - 339) / 4 = 15 counts.
        if (static_cast<std::uint64_t>(kOldHead) + 4ULL * static_cast<std::uint64_t>(loops) > size) return 0;
        counts.resize(static_cast<std::size_t>(loops));
        std::memcpy(counts.data(), block + kOldHead, 4 * counts.size());
        at += 4ULL * counts.size();
    }
    // Every element's kind and body must lie within the block before anything is copied.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> elems;
    for (std::int32_t n : counts) {
        if (n < 0) return 0;
        // One loop of four kind 1 elements without the fixed flag starts at 339 + 4 = 343 and ends
        // at 343 + 4 * 36 = 487, so the block needs at least 487 bytes. An excessive count is
        // refused as soon as an element passes the end.
        for (std::int32_t i = 0; i < n; ++i) {
            if (at + 4 > size) return 0;
            std::uint32_t kind = 0;
            std::memcpy(&kind, block + at, 4);
            const std::uint64_t len = static_cast<std::uint64_t>(OldElemSize(kind, fixed != 0));
            if (at + len > size) return 0;
            elems.emplace_back(kind, at);
            at += len;
        }
    }

    CQoHatching h;
    _HatchParam param{};
    std::uint32_t kind = 0;
    std::uint32_t loopFlag = 0;
    std::memcpy(&kind, block, 4);
    std::memcpy(&loopFlag, block + 4, 4);
    param.Type = kind;
    param.Layer = layer;
    const std::uint8_t* old = block + 51;
    // Copies the kind record whole, then overwrites the attribute 4 bytes in, whose old form has a
    // one-byte colour. The order matters, since the whole copy would put the old bytes back.
    auto copyKind = [&](std::size_t bytes) {
        std::memcpy(param.Kind, old, bytes);
        const _HatchAttr a = OldAttr(old + 4);
        std::memcpy(param.Kind + 4, &a, sizeof a);
    };
    switch (kind) {
    case Fill:
    case AreaControl:
        copyKind(sizeof(_HatchFill));
        break;
    case Line:
        copyKind(sizeof(_HatchLine));
        break;
    case Pattern:
    case Pattern2:
        copyKind(sizeof(_HatchPattern));
        break;
    case Line2: {
        _HatchSxfLine& s = param.SxfLine;
        std::memcpy(&s.Option, old, 4);
        std::memcpy(&s.Base, old + 4, sizeof s.Base);
        std::int32_t n = 0;
        std::memcpy(&n, old + 20, 4);
        // The count is kept as stored; the loop below and AttrSlots each limit it to the four
        // families there is room for.
        s.nLine = n;
        for (int i = 0; i < std::min(n, 4); ++i) {
            const std::uint8_t* f = old + 24 + 31 * i;
            _HatchSxfAttr a{};
            a.Attr = OldAttr(f);
            double dir = 0;
            std::memcpy(&a.Pitch, f + 7, 8);
            std::memcpy(&a.Angle, f + 15, 8);
            std::memcpy(&dir, f + 23, 8);
            // The old layout holds a direction in degrees, the present one a unit vector: 90
            // becomes (0, 1) up to rounding.
            a.Offset = DPoint{std::cos(dir * std::numbers::pi / 180.0), std::sin(dir * std::numbers::pi / 180.0)};
            std::memcpy(&s.Line[i], &a, sizeof a);
        }
        break;
    }
    default:
        break;
    }
    h.SetParam(&param);
    std::size_t e = 0;
    for (std::int32_t n : counts) {
        for (std::int32_t i = 0; i < n; ++i, ++e) {
            const auto [k, off] = elems[e];
            DtElement el{};
            el.Kind = static_cast<std::int32_t>(k);
            const int len = OldElemSize(k, fixed != 0) - 4;
            std::memcpy(&el.Elem, block + off + 4, static_cast<std::size_t>(std::min(len, 64)));
            // Elements of other kinds were measured above to find the ones after them, but are not
            // carried over.
            if (k == 1 || k == 2 || k == 4) h.AddLoop(&el, 1, -1, -1);
        }
        // Ends each loop, including one that contributed no element.
        h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    }
    const _HatchAttr boundary = OldAttr(block + 12);
    h.SetLoopAttr(-1, &boundary, loopFlag & 1);
    int newSize = 0;
    _HatchInfo* info = h.CreateInfo(&newSize);
    if (info == nullptr) return 0;
    const int stored = record->SetEntityProc(GetEntityClassName(), info, static_cast<std::uint32_t>(newSize));
    // The array is freed here whether or not the record accepted it.
    delete[] reinterpret_cast<std::uint8_t*>(info);
    return stored != 0 ? 1 : 0;
}
