// Writing new records into a database: the record itself, typed geometry, element arrays,
// arc-line chains, nodes and attribute records. A record written while nodes are open
// becomes the last child (or attribute) of the node on top of the open-node stack.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/dtb_record_proc.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_dtb_undo_enabled.h"
#include "cad/kernel/dtb/qo_dtb_undo_rec.h"
#include "cad/kernel/dtb/qo_dtb_views.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/util/time_print.h"

namespace {

constexpr char kUnionPrefix[] = "BaseModule::Union::";
constexpr char kUnionProc[] = "CQoUnionProc";

// The record, bound for the moment to a database and number, and bound back afterwards.
class TemporaryBinding {
public:
    TemporaryBinding(CQoDtbRecord& rec, CQoDtb* dtb, std::uint32_t n)
        : m_rec(rec), m_dtb(rec.GetDtb()), m_no(rec.GetElemNo()) {
        m_rec.SetDtb(dtb);
        m_rec.SetElemNo(n);
    }
    ~TemporaryBinding() {
        m_rec.SetDtb(m_dtb);
        m_rec.SetElemNo(m_no);
    }
    TemporaryBinding(const TemporaryBinding&) = delete;
    TemporaryBinding& operator=(const TemporaryBinding&) = delete;

private:
    CQoDtbRecord& m_rec;
    CQoDtb* m_dtb;
    std::uint32_t m_no;
};

}  // namespace

int CQoDtbCtrl::CallWrite(CQoDtbRecord& rec) {
    return CallProcs(rec, &CQoSubEntityProc::DtbWrite, false);
}
int CQoDtbCtrl::CallUpdate(CQoDtbRecord& rec) {
    return CallProcs(rec, &CQoSubEntityProc::DtbUpdate, true);
}
int CQoDtbCtrl::CallDelete(CQoDtbRecord& rec) {
    return CallProcs(rec, &CQoSubEntityProc::DtbDelete, true);
}

namespace {

// Links before writing: a top-level record, or the next child of the open node. Inline
// for the write of every record, which most often has no node open.
[[gnu::always_inline]] inline void LinkBefore(DtbRecord* r, int level, std::uint32_t father) {
    if (level <= 0) {
        r->Rec.Level = 0;
        r->Rec.Link.Father = 0;
    } else {
        r->Rec.Level = static_cast<std::uint8_t>(std::min(level, 255));
        r->Rec.Link.Father = father;
    }
    r->Rec.Link.Next = 0;
    if (r->Rec.Etype == kEtypeNode) {
        r->Kind.Node.LinkChild = 0;
        r->Kind.Node.LinkAttr = 0;
    }
}

}  // namespace

void CQoDtbCtrl::SetLinkBefor(DtbRecord* r, const NodeInfo& entry) {
    LinkBefore(r, entry.Level, entry.LinkFather);
}

// Links after writing: record n follows the open node's last child (or attribute), or
// becomes its first. At top level (no node open) nothing is linked.
void CQoDtbCtrl::SetLinkAfter(CQoDtb* dtb, NodeInfo& entry, std::uint16_t etype, std::uint32_t n) {
    if (entry.LinkFather == 0) return;
    const bool attr = etype == kEtypeAttr;
    std::uint32_t& last = attr ? entry.LastAttr : entry.LastChild;
    CQoDtbRecord linked;
    linked.SetDtbCtrl(this);
    if (last != 0) {
        if (dtb->GetRecord(last, linked.GetDtbRecordPtr()) < 0) {
            qoDebugPrint(attr ? "qoDtbWrite: 属性リンクエラー(Level=%d 兄不明=%d)"
                              : "qoDtbWrite: 子リンクエラー(Level=%d 兄不明=%d)",
                         entry.Level, static_cast<int>(last));
            return;
        }
        linked.GetDtbRecordPtr()->Rec.Link.Next = n;
        linked.SetDtb(dtb);
        linked.SetElemNo(last);
    } else {
        if (dtb->GetRecord(entry.LinkFather, linked.GetDtbRecordPtr()) < 0 ||
            linked.GetDtbRecordPtr()->Rec.Etype != kEtypeNode) {
            if (attr)
                qoDebugPrint("CQoDtb::SetLinkAfter: 属性リンクエラー(Level=%d Father=%d)",
                             entry.Level, static_cast<int>(entry.LinkFather));
            return;
        }
        DtbRecNode& node = linked.GetDtbRecordPtr()->Kind.Node;
        if (attr)
            node.LinkAttr = n;
        else
            node.LinkChild = n;
        linked.SetDtb(dtb);
        linked.SetElemNo(entry.LinkFather);
    }
    UpdateLinkRecord(linked, 0);
    last = n;
}

long CQoDtbCtrl::WriteRecord(CQoDtb* dtb, CQoDtbRecord& rec, int processes) {
    if (dtb == nullptr) return -1;
    // Looked up once for the question and the entry; the record's processes may bind
    // another figure state, so after them the entry asks again.
    CQoUndoCtrl* undo = dtb_undo::Recorder(*this, dtb);
    const std::uint32_t n = dtb->GetRecordCount() + 1;
    // Most records are written with no node open: they take no copy of a node's entry.
    const int top = dtb->GetNodeBeginLevel();
    std::optional<NodeInfo> open;
    if (top != 0) dtb->GetNodeInfo(top, &open.emplace());
    DtbRecord* r = rec.GetDtbRecordPtr();
    // The packed head is saved and put back as its bytes: field by field it takes a load
    // and a store for each of its eleven fields.
    RecHead savedHead;
    std::memcpy(&savedHead, &r->Rec, sizeof savedHead);
    const std::uint32_t savedChild = r->Kind.Node.LinkChild;
    const std::uint32_t savedAttr = r->Kind.Node.LinkAttr;
    const auto restore = [&] {
        std::memcpy(&r->Rec, &savedHead, sizeof savedHead);
        if (r->Rec.Etype == kEtypeNode) {
            r->Kind.Node.LinkChild = savedChild;
            r->Kind.Node.LinkAttr = savedAttr;
        }
    };
    if (open)
        LinkBefore(r, open->Level, open->LinkFather);
    else
        LinkBefore(r, 0, 0);
    r->Rec.Segmap = SegmapSet(r, dtb);
    // A record without processes is neither bound nor handed to them.
    if (processes != 0 && !dtb_procs::NoneFor(*r)) {
        TemporaryBinding bound(rec, dtb, n);
        CallWrite(rec);
        if (undo != nullptr) undo = GetUndoCtrl();
    }
    if (dtb->SetRecord(n, r) == 0) {
        restore();
        return -2;
    }
    if (open) {
        SetLinkAfter(dtb, *open, r->Rec.Etype, n);
        dtb->SetNodeInfo(top, *open);
    }
    if (undo != nullptr)
        CCadUndoRec::PutNewRec(*undo, GetFigHost(), dtb->GetDtbNo(), n,
                               static_cast<int>(dtb->GetRecordCount() - n + 1));
    restore();
    if (dtb->IsWorkDtb() == 0) SetModifiedFlag(1);
    return n;
}

long CQoDtbCtrl::Write(int no, CQoDtbRecord& rec) {
    const long n = WriteRecord(GetPtr(no), rec, 1);
    // The draw's answer is not looked at, and without a view to draw on it draws nothing:
    // a figure read without a window (every converter's) then takes no second look-up of
    // the database for each record.
    if (n > 0 && dtb_views::DrawnViews(*this) != nullptr)
        DrawElem(no, static_cast<std::uint32_t>(n), 1);
    return n;
}

long CQoDtbCtrl::Write(int no, CQoDtbRecord* rec) {
    if (rec == nullptr) return -1;
    CQoDtb* dtb = GetPtr(no);
    const long n = WriteRecord(dtb, *rec, 1);
    if (n > 0) {
        rec->SetDtbCtrl(this);
        rec->SetDtb(dtb);
        rec->SetElemNo(static_cast<std::uint32_t>(n));
        DrawElem(*rec);
    }
    return n;
}

CQoDtbRecord& CQoDtbCtrl::TypedRecord(int layer, const char* exName, const void* data,
                                      std::uint32_t size) {
    if (!m_pRecord) m_pRecord = std::make_unique<CQoDtbRecord>();
    m_pRecord->Clear();
    m_pRecord->GetDtbRecordPtr()->Rec.Etype = 0;
    m_pRecord->SetLayNo(layer);
    if (exName != nullptr) m_pRecord->SetExAttr(exName, data, size);
    return *m_pRecord;
}

long CQoDtbCtrl::Write(int no, int layer, const DPoint& point, const PntAttr& attr,
                       const char* exName, const void* data, std::uint32_t size) {
    CQoDtbRecord& rec = TypedRecord(layer, exName, data, size);
    rec.SetDtPoint(&point);
    rec.SetPointAttr(&attr);
    return Write(no, rec);
}

long CQoDtbCtrl::Write(int no, int layer, const DtLine& line, const LinAttr& attr,
                       const char* exName, const void* data, std::uint32_t size) {
    CQoDtbRecord& rec = TypedRecord(layer, exName, data, size);
    rec.SetDtLine(&line);
    rec.SetLineAttr(&attr);
    return Write(no, rec);
}

long CQoDtbCtrl::Write(int no, int layer, const DtArc& arc, const LinAttr& attr, const char* exName,
                       const void* data, std::uint32_t size) {
    CQoDtbRecord& rec = TypedRecord(layer, exName, data, size);
    rec.SetDtArc(&arc);
    rec.SetLineAttr(&attr);
    return Write(no, rec);
}

long CQoDtbCtrl::Write(int no, int layer, const DtEllipse& ellipse, const LinAttr& attr,
                       const char* exName, const void* data, std::uint32_t size) {
    CQoDtbRecord& rec = TypedRecord(layer, exName, data, size);
    rec.SetDtEllipse(&ellipse);
    rec.SetLineAttr(&attr);
    return Write(no, rec);
}

long CQoDtbCtrl::Write(int no, int layer, const DtPolyLine& polyline, const LinAttr& attr,
                       const char* exName, const void* data, std::uint32_t size) {
    CQoDtbRecord& rec = TypedRecord(layer, exName, data, size);
    if (rec.SetDtPolyLine(&polyline) == 0) return -1;
    rec.SetLineAttr(&attr);
    return Write(no, rec);
}

long CQoDtbCtrl::Write(int no, int layer, const DPoint& base, const ChrInfo& info, const char* text,
                       const char* exName, const void* data, std::uint32_t size) {
    CQoDtbRecord& rec = TypedRecord(layer, exName, data, size);
    rec.SetDtChar(&base, &info, 0);
    rec.SetDtCharString(text);
    return Write(no, rec);
}

long CQoDtbCtrl::Write(int no, int layer, const DPoint& base, int styleNo, const char* text,
                       const char* exName, const void* data, std::uint32_t size) {
    const FigHost* fig = GetFigHost();
    ChrInfo info{};
    if (fig == nullptr || fig->GetCharStyleInfo(styleNo, &info) == 0) return -1;
    CQoDtbRecord& rec = TypedRecord(layer, exName, data, size);
    rec.SetDtChar(&base, &info, styleNo);
    rec.SetDtCharString(text);
    return Write(no, rec);
}

// Records of element arrays and chains go into an overlay as its own records.
long CQoDtbCtrl::WriteElem(int no, CQoDtbRecord& rec) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb != nullptr && dtb->IsWorkDtb() != 0 && dtb->IsKindOf(VT_RUNTIME_CLASS(CQoDtbTemp)))
        return static_cast<CQoDtbTemp*>(dtb)->Write(&rec, -1, 0, 0);
    return Write(no, rec);
}

// Element arrays: one record per element. With kElemOwnAttr every element keeps its own
// attribute; otherwise a point takes the figure's current point attribute (a line
// attribute says nothing of points) and the rest the line attribute given.
long CQoDtbCtrl::Write(int no, int layer, const CQoElemArray& elems, const LinAttr* attr) {
    long firstNo = 0;
    for (int i = 0; i < elems.GetCount(); ++i) {
        CQoElem elem;
        long param = 0;
        if (elems.GetElem(i, &elem, &param) == 0) continue;
        ElemAttr own{};
        std::memcpy(&own, &param, sizeof own);
        CQoDtbRecord& rec = TypedRecord(layer, nullptr, nullptr, 0);
        if (elem.GetType() == kDtElemPoint) {
            rec.SetDtPoint(static_cast<const DPoint*>(elem));
            PntAttr point = own;
            if (const FigHost* fig = GetFigHost(); attr != kElemOwnAttr && fig != nullptr) fig->GetPointAttr(&point);
            rec.SetPointAttr(&point);
        } else {
            if (rec.SetDtElem(&elem, attr == kElemOwnAttr ? &own : nullptr) == 0) continue;
            if (attr != kElemOwnAttr && attr != nullptr) rec.SetLineAttr(attr);
        }
        const long n = WriteElem(no, rec);
        if (n > 0 && firstNo == 0) firstNo = n;
    }
    return firstNo;
}

// Arc-line chains: consecutive arcs that bind into one are written as one arc. Only the
// record holding the chain's first segment keeps the start shape, only the one holding
// its last the end shape.
long CQoDtbCtrl::Write(int no, int layer, const CDtArcLine& chain, const LinAttr* attr,
                       int* count) {
    const LinAttr base = attr != nullptr ? *attr : LinAttr{};
    long firstNo = 0;
    int written = 0;
    bool pending = false;
    CDtArc arc;
    int arcFlags = 0;
    const auto emit = [&](bool isArc, const DtArc* a, const DtLine* l, int flags) {
        LinAttr la = base;
        if ((flags & 0x10) == 0) la.Tips = 0;
        if ((flags & 0x20) == 0) la.Tipe = 0;
        CQoDtbRecord& rec = TypedRecord(layer, nullptr, nullptr, 0);
        if (isArc)
            rec.SetDtArc(a);
        else
            rec.SetDtLine(l);
        rec.SetLineAttr(&la);
        const long n = WriteElem(no, rec);
        if (n < 1) return false;
        if (firstNo == 0) firstNo = n;
        ++written;
        return true;
    };
    bool ok = true;
    for (int i = 0; ok && i < chain.GetCount(); ++i) {
        DtArc next;
        const int flags = chain.GetDtArc(i, &next);
        if (flags != 0) {
            if (pending && arc.Bind2(&next, 0) != 0) {
                arcFlags |= flags & 0x20;
                continue;
            }
            if (pending) ok = emit(true, &arc, nullptr, arcFlags);
            static_cast<DtArc&>(arc) = next;
            arcFlags = flags;
            pending = true;
            continue;
        }
        DtLine line;
        const int lineFlags = chain.GetDtLine(i, &line);
        if (lineFlags == 0) continue;
        if (pending) {
            ok = emit(true, &arc, nullptr, arcFlags);
            pending = false;
        }
        if (ok) ok = emit(false, nullptr, &line, lineFlags);
    }
    if (ok && pending) emit(true, &arc, nullptr, arcFlags);
    if (count != nullptr) *count = written;
    return firstNo;
}

long CQoDtbCtrl::WriteNode(int no, int layer, const char* nodeName, std::uint32_t condition,
                           const char* exName, const void* data, std::uint32_t size) {
    CQoDtbRecord& rec = TypedRecord(layer, nullptr, nullptr, 0);
    rec.SetDtNode(nodeName);
    rec.SetCondition(condition);
    if (exName != nullptr) {
        if ((condition & kElemEntityProc) != 0)
            rec.SetEntityProc(exName, data, size);
        else
            rec.SetExAttr(exName, data, size);
    }
    const long n = Write(no, rec);
    return n > 0 ? n : 0;
}

long CQoDtbCtrl::WriteNode(int no, const char* nodeName, std::uint32_t condition,
                           const char* exName, const void* data, std::uint32_t size) {
    return WriteNode(no, 0xFFFF, nodeName, condition, exName, data, size);
}

int CQoDtbCtrl::WriteNodeBegin(int no, int layer, const char* nodeName, std::uint32_t condition,
                               std::uint32_t* recNo, const char* exName, const void* data,
                               std::uint32_t size) {
    if (GetPtr(no) == nullptr) return -1;
    const long n = WriteNode(no, layer, nodeName, condition, exName, data, size);
    if (recNo != nullptr) *recNo = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    if (n <= 0) return 0;
    const int depth = NodeBegin(no, static_cast<std::uint32_t>(n));
    return depth > 0 ? depth : 0;
}

int CQoDtbCtrl::WriteNodeBegin(int no, const char* nodeName, std::uint32_t condition,
                               std::uint32_t* recNo, const char* exName, const void* data,
                               std::uint32_t size) {
    return WriteNodeBegin(no, 0xFFFF, nodeName, condition, recNo, exName, data, size);
}

int CQoDtbCtrl::WriteUnionNodeBegin(int no, int layer, const char* name, int pen, int color, int,
                                    std::uint32_t* recNo) {
    // The union block: u32 10, pen, colour, -1, -1, 16 zero bytes.
    std::uint8_t block[36] = {};
    const std::int32_t words[5] = {10, pen, color, -1, -1};
    std::memcpy(block, words, sizeof words);
    const CString nodeName = CString(kUnionPrefix) + (name != nullptr ? name : "");
    return WriteNodeBegin(no, layer, nodeName, kElemEntityProc, recNo, kUnionProc, block,
                          sizeof block);
}

long CQoDtbCtrl::WriteAttr(int no, const void* data, std::uint32_t size) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return -1;
    if (dtb->GetNodeBeginLevel() == 0) return -3;
    CQoDtbRecord& rec = TypedRecord(0xFFFF, nullptr, nullptr, 0);
    rec.SetDtAttr(data, size);
    rec.SetLayNo(0xFFFF);
    return Write(no, rec);
}
