/*
 * Keeps one element database's settings, condition bits, open-node stack and deletion marks on top
 * of the cell storage it inherits. GetPtr and GetCPtr turn 1-based record numbers into storage
 * indexes, and the other methods reach cells through them. Opening a node finds the ends of its
 * child and attribute chains once and keeps them in a stack entry, which the node-info methods
 * read, replace or drop. Deletion marks cells along the same kind of chains, so numbers and links
 * stay as they were. Colour and condition overlap: display and highlight tests ask both.
 */
#include "cad/kernel/dtb/qo_dtb.h"

#include <cstring>

#include "cad/kernel/util/time_print.h"
#include "platform/win/system/handle_table.h"

VT_IMPLEMENT_DYNCREATE(CQoDtb, CQoVirtualMem)

CQoDtb::CQoDtb() : CQoVirtualMem(kCellSize, kCellsPerStep) {
    Construct();
}

CQoDtb::CQoDtb(const char* name) : CQoVirtualMem(kCellSize, kCellsPerStep) {
    Construct();
    m_strName = name;
}

CQoDtb::~CQoDtb() {
    // Dropped here so that an id still held in record bytes does not lead FromHandleId to a freed
    // database.
    platform::win::UnregisterHandle(m_dwHandleId);
    m_aNodeInfo.clear();
}

std::uint32_t CQoDtb::GetHandleId() const {
    if (m_dwHandleId == 0)
        m_dwHandleId = platform::win::RegisterHandle(this, platform::win::kHandleElementDatabase);
    return m_dwHandleId;
}

CQoDtb* CQoDtb::FromHandleId(std::uint32_t id) {
    return static_cast<CQoDtb*>(platform::win::FindHandle(id, platform::win::kHandleElementDatabase));
}

void CQoDtb::Construct() {
    m_iDtbNo = -1;
    m_iColorNo = -1;
    m_dwRecordCount = 0;
    m_dwCondition = 0;
    m_iSleep = 0;
    m_dwSaveCondition = 0;
    m_bLogElmNo = 0;
    std::memset(m_dwReserve, 0, sizeof(m_dwReserve));
    m_ArrangeParam.Init(nullptr, nullptr, nullptr);
    m_Attr.RemoveAll();
}

// The handle id is left out, so ids already given out for either database keep leading to the same
// object. The database number is copied, which suits a copy put into the same slot of another
// table.
CQoDtb& CQoDtb::operator=(const CQoDtb& other) {
    if (this == &other) return *this;
    CQoVirtualMem::operator=(other);
    m_strName = other.m_strName;
    m_iDtbNo = other.m_iDtbNo;
    m_dwRecordCount = other.m_dwRecordCount;
    m_iColorNo = other.m_iColorNo;
    m_dwCondition = other.m_dwCondition;
    m_iOrder = other.m_iOrder;
    m_aNodeInfo = other.m_aNodeInfo;
    m_bLogElmNo = other.m_bLogElmNo;
    m_aLogElmNo = other.m_aLogElmNo;
    m_iSleep = other.m_iSleep;
    m_dwSaveCondition = other.m_dwSaveCondition;
    m_ArrangeParam = other.m_ArrangeParam;
    m_Attr = other.m_Attr;
    return *this;
}

void CQoDtb::SetColorNo(int c) {
    m_iColorNo = c;
    // -1 has every bit set, 0x40000 included, so without this return it would turn the highlight
    // on.
    if (c == -1) return;
    if (c == -2) m_dwCondition |= kDtbHidden;
    if ((c & 0x40000) != 0) m_dwCondition |= kDtbHilite;
}

int CQoDtb::SetOrder(int order) {
    // Groups 0 to 7 are the ones the controller's display-order walk visits; for any other value
    // the old order stays.
    if (order < 0 || order > 7) return 0;
    m_iOrder = order;
    return 1;
}

int CQoDtb::IsDisplay() const {
    return m_iColorNo != -2 && (m_dwCondition & (kDtbHidden | kDtbStopDisplay)) == 0;
}
int CQoDtb::IsRecog() const {
    return IsDisplay() && (m_dwCondition & kDtbNotRecog) == 0;
}
int CQoDtb::IsWorkDtb() const {
    return (m_dwCondition & kDtbWork) != 0;
}
int CQoDtb::IsHilite() const {
    // Both values are negative and so have bit 0x40000 set; they must be sorted out before the bit
    // test.
    if (m_iColorNo == -1 || m_iColorNo == -2) return 0;
    if ((m_iColorNo & 0x40000) != 0) return 1;
    return (m_dwCondition & kDtbHilite) != 0;
}

int CQoDtb::Sleep() {
    if (m_iSleep != 0) return 0;
    // The whole word is saved before the two bits go in, so a database that was already hidden is
    // still hidden after Resume. A second Sleep is refused above because it would save the
    // sleeping word over the real one.
    m_dwSaveCondition = m_dwCondition;
    m_iSleep = 1;
    m_dwCondition |= kDtbHidden | kDtbNotRecog;
    return 1;
}

int CQoDtb::Resume() {
    if (m_iSleep == 0) return 0;
    // The saved word replaces all the bits, so changes made to the condition during the sleep do
    // not survive.
    m_dwCondition = m_dwSaveCondition;
    m_iSleep = 0;
    return 1;
}

int CQoDtb::RemoveAll() {
    if (GetRecordCount() == 0) return 1;
    if (GetPtr(1) == nullptr) return 0;
    // The open entries hold record numbers that end with the count. The cells stay in the storage,
    // and the next append is record 1 again.
    m_aNodeInfo.clear();
    m_dwRecordCount = 0;
    return 1;
}

CellRecord* CQoDtb::GetPtr(std::uint32_t n) {
    // Number 0 means no record; passed on, it would become index -1.
    if (n == 0) return nullptr;
    return static_cast<CellRecord*>(CQoVirtualMem::GetPtr(static_cast<long>(n) - 1));
}

const CellRecord* CQoDtb::GetCPtr(std::uint32_t n) const {
    if (n == 0) return nullptr;
    return static_cast<const CellRecord*>(CQoVirtualMem::GetCPtr(static_cast<long>(n) - 1));
}

int CQoDtb::GetArrangeParam(ArrangeParam* out) const {
    if (out == nullptr) return 0;
    *out = m_ArrangeParam;
    return 1;
}

int CQoDtb::SetArrangeParam(const ArrangeParam* p) {
    if (p == nullptr) {
        m_ArrangeParam.Init(nullptr, nullptr, nullptr);
        return 1;
    }
    static_cast<ArrangeParam&>(m_ArrangeParam) = *p;
    if (!IsPlaced()) return 1;
    // Only a real placement touches the records. Status 0 limits the clearing of Segmap to live
    // first cells, leaving continuation and deleted cells alone.
    const std::uint32_t count = GetRecordCount();
    for (std::uint32_t n = 1; n <= count; ++n) {
        CellRecord* cell = GetPtr(n);
        if (cell != nullptr && cell->Head.Status == 0) cell->First.Rec.Segmap = 0;
    }
    return 1;
}

int CQoDtb::RemoveAttr(const char* name) {
    if (name == nullptr) {
        m_Attr.RemoveAll();
        return 1;
    }
    return m_Attr.RemoveAt(name);
}

// --- the open-node stack ---

int CQoDtb::BeginNode(std::uint32_t n) {
    // A number past the count is refused even though its old cell may still lie in the storage, as
    // after RemoveAll.
    const CellRecord* cell = n <= GetRecordCount() ? GetCPtr(n) : nullptr;
    if (cell == nullptr || (cell->Head.Status & (kCellNext | kCellDeleted)) != 0 ||
        cell->First.Rec.Etype != kEtypeNode) {
        return 0;
    }
    NodeInfo info;
    info.Level = cell->First.Rec.Level + 1;
    info.Condition = cell->First.Rec.Condition;
    info.LinkFather = n;
    const CellNode& node = cell->First.Kind.Node;
    // The name may fill its field with no closing zero, so the length is bounded by
    // kNodeNameBytes.
    info.Name = CString(node.Name, static_cast<int>(strnlen(node.Name, kNodeNameBytes)));
    info.LastChild = LastLink(node.LinkChild, false);
    info.LastAttr = LastLink(node.LinkAttr, true);
    m_aNodeInfo.push_back(std::move(info));
    return static_cast<int>(m_aNodeInfo.size());
}

// Closing entry i closes the deeper ones with it: at depth 3, i = 2 keeps only entry 1. -1 closes
// the top and -2 the whole stack; with nothing open, -1 becomes 0 and is refused.
int CQoDtb::DelNodeInfo(int i) {
    const int depth = GetNodeBeginLevel();
    if (i == -2) {
        m_aNodeInfo.clear();
        return 1;
    }
    if (i == -1) i = depth;
    if (i < 1 || i > depth) return 0;
    m_aNodeInfo.resize(static_cast<std::size_t>(i - 1));
    return 1;
}

// The answer is the real 1-based index, so -1 with a null out just asks for the depth; 0 means
// there is no such entry.
int CQoDtb::GetNodeInfo(int i, NodeInfo* out) const {
    const int depth = GetNodeBeginLevel();
    if (i == -1) i = depth;
    if (i < 1 || i > depth) return 0;
    if (out != nullptr) *out = m_aNodeInfo[static_cast<std::size_t>(i - 1)];
    return i;
}

int CQoDtb::SetNodeInfo(int i, const NodeInfo& info) {
    const int depth = GetNodeBeginLevel();
    // Here -1 pushes a new entry, whereas GetNodeInfo takes it as the top one; to replace the top,
    // give its own index.
    if (i == -1 || i == depth + 1) {
        m_aNodeInfo.push_back(info);
        return depth + 1;
    }
    if (i < 1 || i > depth) return 0;
    m_aNodeInfo[static_cast<std::size_t>(i - 1)] = info;
    return i;
}

std::uint32_t CQoDtb::GetNodeInfoLinkFather(int i) const {
    NodeInfo info;
    return GetNodeInfo(i, &info) != 0 ? info.LinkFather : 0;
}

// Follows Link.Next to the end of a chain. With attrOnly, records of other kinds are stepped over
// but not returned. Deleted records count like live ones, since they stay linked. A break yields
// the last record accepted before it, and an empty chain yields 0.
std::uint32_t CQoDtb::LastLink(std::uint32_t first, bool attrOnly) const {
    const std::uint32_t count = GetRecordCount();
    std::uint32_t last = 0;
    // A damaged chain may loop: no chain is longer than the records.
    for (std::uint32_t n = first, steps = 0; n != 0 && n <= count && steps < count; ++steps) {
        const CellRecord* cell = GetCPtr(n);
        if (cell == nullptr || (cell->Head.Status & kCellNext) != 0) break;
        if (!attrOnly || cell->First.Rec.Etype == kEtypeAttr) last = n;
        n = cell->First.Rec.Link.Next;
    }
    return last;
}

std::uint32_t CQoDtb::GetLastChildLink(const DtbRecord* node) const {
    return node != nullptr && node->Rec.Etype == kEtypeNode
               ? LastLink(node->Kind.Node.LinkChild, false)
               : 0;
}

std::uint32_t CQoDtb::GetLastAttrLink(const DtbRecord* node) const {
    return node != nullptr && node->Rec.Etype == kEtypeNode
               ? LastLink(node->Kind.Node.LinkAttr, true)
               : 0;
}

// --- deletion ---

int CQoDtb::DelRecord(std::uint32_t n) {
    // Marks n and, for a node, what hangs below it; the siblings after n are untouched. For node 2
    // with children 3 and 4 and attribute 5, the attribute chain is popped first and the log reads
    // 2, 5, 3, 4. A broken chain returns 0 and the marks made so far stay.
    const std::uint32_t count = GetRecordCount();
    CellRecord* cell = n <= count ? GetPtr(n) : nullptr;
    if (cell == nullptr || (cell->Head.Status & kCellNext) != 0) return 0;
    if ((cell->Head.Status & kCellDeleted) != 0) return 1;
    // Chains to mark, walked without recursion: a damaged file may nest or loop them.
    std::vector<std::uint32_t> pending;
    std::uint32_t steps = 0;
    auto mark = [&](std::uint32_t no, CellRecord* c) {
        // A record marked earlier is not logged twice and its own chains are not queued again, but
        // the walk still goes on to its Next.
        if ((c->Head.Status & kCellDeleted) != 0) return;
        if (m_bLogElmNo != 0) m_aLogElmNo.push_back(no);
        c->Head.Status |= kCellDeleted;
        if (c->First.Rec.Etype == kEtypeNode) {
            pending.push_back(c->First.Kind.Node.LinkChild);
            pending.push_back(c->First.Kind.Node.LinkAttr);
        }
    };
    mark(n, cell);
    while (!pending.empty()) {
        std::uint32_t no = pending.back();
        pending.pop_back();
        while (no != 0) {
            // The step count is shared by all the chains, so one deletion visits at most count
            // linked records in total.
            if (no > count || ++steps > count) return 0;
            CellRecord* c = GetPtr(no);
            if (c == nullptr || (c->Head.Status & kCellNext) != 0) return 0;
            mark(no, c);
            no = c->First.Rec.Link.Next;
        }
    }
    return 1;
}
