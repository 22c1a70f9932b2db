/*
 * Keeps one parametric operation as a byte block of typed values at offsets that depend on its
 * kind, the element numbers it acts on, a vertex list per target and the parameter items shown to
 * the user. Setters or an archive fill the block; before a run, ExtractParameter writes the item
 * values over it, and the executor reads the result back from the same offsets. The link to the
 * drawing is kept as marks on element records, named from the operation number, from which
 * TakeRecordMark rebuilds targets and vertices. That number must therefore be nonzero before such
 * marks are written or read. Targets and vertex lists are matched by index, and FindTargetIndex
 * pads the lists to keep them so.
 */
#include "cad/kernel/edit/qo_param_op_rec.h"

#include <cstdio>
#include <new>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_SERIAL(CQoParamOpRec, CObject, 0)

namespace {

// Block offsets by kind.
constexpr std::size_t kOffA = 8;    // start, centre, vector, radius, arc
// The value at 8 is a point of two doubles for most kinds, so the second value starts at 8 + 16 =
// 24.
constexpr std::size_t kOffB = 24;   // end, angle, factors, window
// Follows the two factors: 24 + 16 = 40.
constexpr std::size_t kZoomFlags = 40;
// Follows the window's four doubles: 24 + 32 = 56.
constexpr std::size_t kParmFlags = 56;
// A corner arc has only a radius before its flags, so they start at 8 + 8 = 16 and not behind a
// point.
constexpr std::size_t kCArcFlags = 16;
// The arc takes five doubles from 8 to 47 and a two-byte condition at 48, which puts the flags at
// 50. The points at 54 and 70 are therefore not aligned for doubles and have to be copied in and
// out, not reached through a pointer.
constexpr std::size_t kArcFlags = 50;
constexpr std::size_t kArcStart = 54;
constexpr std::size_t kArcEnd = 70;

// These four names carry no operation number, unlike those of GetSubExAttrID, so a record can hold
// just one mark of each name, whichever operation reads it.
const char* const kModifyTarget = "QoPrm::Rec::Modify::Target";
const char* const kModifyTip = "QoPrm::Rec::Modify::Tip";
const char* const kCArcTarget = "QoPrm::Rec::CArc::Target";
const char* const kCArcConnected = "QoPrm::Rec::CArc::Connected";

// GetParamItem builds a new item from a row, and ExtractParameter uses the same row to refuse an
// item whose kind is not the record's. A code added to the table also needs a case in
// ExtractParameter, whose default refuses it.
struct ParamCode {
    int code;
    std::uint32_t kind;  // 0: any kind
    const char* title;
    const char* suffix;  // null: the code itself
    int valueType;
    int editor;
};

constexpr ParamCode kCodes[] = {
    {1, 1, "移動量X", "DX", 4, 11},      {2, 1, "移動量Y", "DY", 4, 11},
    {21, 0, "中心点X", "CX", 4, 11},     {22, 0, "中心点Y", "CY", 4, 11},
    {23, 0, "回転角度", "ANG", 4, 11},   {41, 0, "基準点X", "BX", 4, 11},
    {42, 0, "基準点Y", "BY", 4, 11},     {43, 0, "スケール", "SC", 4, 11},
    {44, 0, "スケールX", "SCX", 4, 11},  {45, 0, "スケールY", "SCY", 4, 11},
    {46, 3, "フラグ", "FLG", 2, 0},      {61, 5, "長さ", "LN", 4, 11},
    {62, 5, "移動量X", "DX", 4, 11},     {63, 5, "移動量Y", "DY", 4, 11},
    {64, 5, "最小X", "MNX", 4, 11},      {65, 5, "最小Y", "MNY", 4, 11},
    {66, 5, "最大X", "MXX", 4, 11},      {67, 5, "最大Y", "MXY", 4, 11},
    {68, 5, "フラグ", "FLG", 2, 0},      {69, 5, "基準長さ", "BL", 4, 11},
    {70, 5, "基準点X", "BPX", 4, 11},    {71, 5, "基準点Y", "BPY", 4, 11},
    {81, 6, "半径", "R", 4, 11},         {82, 6, "フラグ", "FLG", 2, 0},
    {101, 7, "", nullptr, 4, 0},         {102, 7, "", nullptr, 4, 0},
    {103, 7, "", nullptr, 2, 0},         {121, 8, "削除", "DEL", 2, 31},
    {351, 9, "中心点X", "CX", 4, 11},    {352, 9, "中心点Y", "CY", 4, 11},
    {353, 9, "半径", "R", 4, 11},        {354, 9, "始角", "SA", 4, 11},
    {355, 9, "終角", "EA", 4, 11},       {356, 9, "方向", "DIR", 2, 0},
    {357, 9, "フラグ", "FLG", 2, 0},     {358, 9, "始点X", "SX", 4, 11},
    {359, 9, "始点Y", "SY", 4, 11},      {360, 9, "終点X", "EX", 4, 11},
    {361, 9, "終点Y", "EY", 4, 11},
};

// Linear search returning the first match, so a code must appear in only one row.
const ParamCode* FindCode(int code) {
    for (const ParamCode& c : kCodes) {
        if (c.code == code) return &c;
    }
    return nullptr;
}

// The value type decides which member holds the value: m_nValue for CHAR and INT, m_dValue for the
// rest.
double RealOf(const CQoParamPropItem& item) {
    return item.m_nValueType == QOPRM_TYPE_CHAR || item.m_nValueType == QOPRM_TYPE_INT
               ? static_cast<double>(item.m_nValue)
               : item.m_dValue;
}

// A floating value is cut toward zero, not rounded: 2.9 gives 2.
int IntOf(const CQoParamPropItem& item) {
    return item.m_nValueType == QOPRM_TYPE_FLOAT || item.m_nValueType == QOPRM_TYPE_DOUBLE
               ? static_cast<int>(item.m_dValue)
               : item.m_nValue;
}

// Copies a fixed-size value out of a record's attribute. On failure out is left as it was, and a
// null out turns the call into a test for presence.
template <class T>
int ReadAttr(const CQoDtbRecord* record, const char* name, T* out) {
    if (record == nullptr || record->IsSubExAttrEmpty()) return 0;
    std::uint32_t size = 0;
    const void* data = record->GetSubExAttr(name, &size);
    // A longer entry is accepted and only its first sizeof(T) bytes are used; a shorter one counts
    // as absent.
    if (data == nullptr || size < sizeof(T)) return 0;
    if (out != nullptr) std::memcpy(out, data, sizeof(T));
    return 1;
}

// Stores the raw bytes of value, so the type used here must have the size and layout that the
// matching ReadAttr call expects.
template <class T>
int WriteAttr(CQoDtbRecord* record, const char* name, const T& value) {
    if (record == nullptr) return 0;
    return record->SetSubExAttr(name, &value, sizeof(T)) != 0 ? 1 : 0;
}

// Reads the targets in order until test(record, number) says yes; the record found is
// copied to out.
template <class Test>
void FindTarget(const CDWordArray& targets, CQoDtbCtrl* dtbs, CQoDtb* dtb, CQoDtbRecord* out,
                Test test) {
    if (dtbs == nullptr || dtb == nullptr) return;
    for (INT_PTR i = 0; i < targets.GetSize(); ++i) {
        CQoDtbRecord rec;
        const std::uint32_t n = targets.GetAt(i);
        // A target that cannot be read or has been deleted is passed over, so stale numbers in the
        // list do not end the search.
        if (dtbs->Read(dtb->GetDtbNo(), n, &rec) < 0 || rec.IsDelete()) continue;
        if (!test(rec, n)) continue;
        if (out != nullptr) *out = rec;
        return;
    }
}

// Stored form of the base line mark (tip, segment) and the reference point mark (index, kind). The
// order and width of the fields are part of the saved data.
struct TwoInts {
    std::int32_t a;
    std::int32_t b;
};

}  // namespace

// Checks and unpacks a mark laid out as by CreateParamSubExData, with the indices from byte 16.
// Nothing is written to kind or indices unless the whole entry is accepted.
bool QoReadParamSubExData(const void* data, std::uint32_t size, std::uint32_t* kind,
                          std::vector<std::uint32_t>* indices) {
    if (data == nullptr || size < sizeof(ParamSubExData)) return false;
    ParamSubExData head{};
    std::memcpy(&head, data, sizeof(head));
    // The count comes from the file: it must fit the entry before any index is read.
    if (head.Length > size || head.Length < sizeof(ParamSubExData)) return false;
    // With Length 28, (28 - 16) / 4 allows 3 indices. Dividing the length, instead of multiplying
    // Count by 4, keeps a huge Count from wrapping round and passing.
    if (head.Count > (head.Length - 16) / 4) return false;
    if (kind != nullptr) *kind = head.Kind;
    if (indices != nullptr) {
        indices->resize(head.Count);
        if (head.Count > 0) {
            std::memcpy(indices->data(), static_cast<const std::uint8_t*>(data) + 16,
                        head.Count * 4u);
        }
    }
    return true;
}

CQoParamOpRec::CQoParamOpRec() = default;

// Assignment starts with Clear, so the members must already be constructed when it is called; the
// body runs after that.
CQoParamOpRec::CQoParamOpRec(const CQoParamOpRec& other) : CObject() {
    *this = other;
}

CQoParamOpRec& CQoParamOpRec::operator=(const CQoParamOpRec& other) {
    // Without this test Clear would empty the source before it is copied.
    if (this == &other) return *this;
    // Frees the lists and items owned so far, which the copies below would otherwise be added to.
    Clear();
    m_dwParamNo = other.m_dwParamNo;
    m_aTarget.Copy(other.m_aTarget);
    std::memcpy(m_Block, other.m_Block, kParamOpBlockBytes);
    for (INT_PTR i = 0; i < other.m_aVertex.GetSize(); ++i) {
        const CDWordArray* src = other.VertexList(i);
        CDWordArray* copy = nullptr;
        // A null list is copied as null, not skipped, so that each list keeps the index of its
        // target.
        if (src != nullptr) {
            copy = new CDWordArray;
            copy->Copy(*src);
        }
        m_aVertex.Add(copy);
    }
    for (INT_PTR i = 0; i < other.m_aItem.GetSize(); ++i) {
        const CQoParamPropItem* item = other.m_aItem.GetAt(i);
        m_aItem.Add(item != nullptr ? new CQoParamPropItem(*item) : nullptr);
    }
    return *this;
}

CQoParamOpRec::~CQoParamOpRec() {
    Clear();
}

// May return null, for a target without vertices. The cast relies on m_aVertex being given nothing
// but CDWordArray objects.
CDWordArray* CQoParamOpRec::VertexList(INT_PTR i) const {
    return static_cast<CDWordArray*>(m_aVertex.GetAt(i));
}

// Both arrays hold plain pointers that the record owns, so each object is deleted before the array
// is emptied. Null entries are harmless to delete.
void CQoParamOpRec::DeleteLists() {
    for (INT_PTR i = 0; i < m_aVertex.GetSize(); ++i) delete m_aVertex.GetAt(i);
    m_aVertex.RemoveAll();
    for (INT_PTR i = 0; i < m_aItem.GetSize(); ++i) delete m_aItem.GetAt(i);
    m_aItem.RemoveAll();
}

void CQoParamOpRec::Clear() {
    m_dwParamNo = 0;
    m_aTarget.RemoveAll();
    std::memset(m_Block, 0, kParamOpBlockBytes);
    DeleteLists();
}

// Reading must follow the order of writing exactly: tag, number, targets, block, vertex lists,
// items. The block goes out as raw bytes, so moving an offset changes the meaning of saved data.
void CQoParamOpRec::Serialize(CArchive& ar) {
    static constexpr const char* kTag = "@QoParamOpRec@";
    if (ar.IsStoring()) {
        QoParamStoreTag(ar, kTag, 1);
        ar << m_dwParamNo;
        m_aTarget.Serialize(ar);
        ar.Write(m_Block, kParamOpBlockBytes);
        m_aVertex.Serialize(ar);
        m_aItem.Serialize(ar);
        return;
    }
    QoParamLoadTag(ar, kTag, 1, "CQoParamOpRec");
    // Comes after the tag has been read and before the first member is, so loaded data never mixes
    // with old lists.
    Clear();
    ar >> m_dwParamNo;
    m_aTarget.Serialize(ar);
    // An archive that ends inside the block raises an exception, so a partly filled block is not
    // taken for a complete one.
    if (ar.Read(m_Block, kParamOpBlockBytes) != kParamOpBlockBytes) {
        throw CArchiveException(CArchiveException::badIndex, "CQoParamOpRec");
    }
    // Both lists are read before either is kept, so that a refusal in the second frees
    // the first.
    auto vertices = QoParamLoadObjects(ar, VT_RUNTIME_CLASS(CDWordArray), true);
    auto items = QoParamLoadObjects(ar, VT_RUNTIME_CLASS(CQoParamPropItem), true);
    // release() hands each object to the array, which from then on is what DeleteLists frees.
    for (std::unique_ptr<CObject>& ob : vertices) m_aVertex.Add(ob.release());
    // The base class Add is named because ob holds a CObject pointer; the runtime class passed to
    // the loader above is what states the item type.
    for (std::unique_ptr<CObject>& ob : items) m_aItem.CObArray::Add(ob.release());
}

// Items carry the number too and are kept in step. Keywords already made by GetParamItem keep the
// serial they were built with, and marks already on drawing records keep the old name.
void CQoParamOpRec::SetParamNo(std::uint32_t number) {
    m_dwParamNo = number;
    for (INT_PTR i = 0; i < m_aItem.GetSize(); ++i) {
        if (m_aItem.GetAt(i) != nullptr) m_aItem.GetAt(i)->m_dwParamNo = number;
    }
}

// With the start at the origin the end point is the displacement itself. Items 1 and 2 write only
// the end, so after SetPrll(5, -2) an item 1 of value 7 gives the move (7, -2).
int CQoParamOpRec::SetPrll(double dx, double dy) {
    return SetPrll(DPoint{0.0, 0.0}, DPoint{dx, dy});
}

int CQoParamOpRec::SetPrll(const DPoint& start, const DPoint& end) {
    SetKind(QOPRM_OP_PRLL);
    BlockPut(kOffA, start);
    BlockPut(kOffB, end);
    return 1;
}

int CQoParamOpRec::SetRote(const DPoint& centre, double angle) {
    SetKind(QOPRM_OP_ROTE);
    BlockPut(kOffA, centre);
    BlockPut(kOffB, angle);
    return 1;
}

int CQoParamOpRec::SetZoom(const DPoint& centre, double factor, std::uint32_t flags) {
    const DPoint factors{factor, factor};
    return SetZoom(centre, &factors, flags);
}

// Null factors stand for (1, 1), which leaves the size unchanged.
int CQoParamOpRec::SetZoom(const DPoint& centre, const DPoint* factors, std::uint32_t flags) {
    SetKind(QOPRM_OP_ZOOM);
    BlockPut(kOffA, centre);
    BlockPut(kOffB, factors != nullptr ? *factors : DPoint{1.0, 1.0});
    BlockPut(kZoomFlags, flags);
    return 1;
}

int CQoParamOpRec::SetParm(const DPoint& vector, const DRect* window, std::uint32_t flags) {
    SetKind(QOPRM_OP_PARM);
    BlockPut(kOffA, vector);
    // Without a window the block keeps the one it already has.
    if (window != nullptr) BlockPut(kOffB, *window);
    BlockPut(kParmFlags, flags);
    return 1;
}

// Sets the kind alone. The executor deletes only if the record also has an item of code 121 with
// the value 1.
int CQoParamOpRec::SetDelete() {
    SetKind(QOPRM_OP_DELETE);
    return 1;
}

void CQoParamOpRec::SetData(const CDWordArray& elements) {
    m_aTarget.Copy(elements);
}

// Index of the first target with this number, or -1. As a side effect it pads m_aVertex with nulls
// up to the number of targets, so VertexList can be called for every target index afterwards;
// PrepareStretch calls it with 0 just for this.
int CQoParamOpRec::FindTargetIndex(std::uint32_t elemNo) {
    while (m_aVertex.GetSize() < m_aTarget.GetSize()) m_aVertex.Add(nullptr);
    for (INT_PTR i = 0; i < m_aTarget.GetSize(); ++i) {
        if (m_aTarget.GetAt(i) == elemNo) return static_cast<int>(i);
    }
    return -1;
}

// Replaces the vertex list of an existing target with a copy, so the caller keeps its own array.
// Number 0, a null list or an element that is not a target is refused with 0.
int CQoParamOpRec::SetMoveTarget(std::uint32_t elemNo, const CDWordArray* vertices) {
    if (elemNo == 0 || vertices == nullptr) return 0;
    const int i = FindTargetIndex(elemNo);
    if (i < 0) return 0;
    CDWordArray* list = VertexList(i);
    if (list == nullptr) {
        list = new CDWordArray;
        m_aVertex.SetAt(i, list);
    }
    // The caller may pass the very list held here, which must not be copied onto itself.
    if (list != vertices) list->Copy(*vertices);
    return 1;
}

// Takes ownership: the item is later freed by DeleteLists and must not be deleted by the caller.
// Returns its index, or -1 for null.
int CQoParamOpRec::AddPropItem(CQoParamPropItem* item) {
    if (item == nullptr) return -1;
    item->m_dwParamNo = m_dwParamNo;
    return static_cast<int>(m_aItem.Add(item));
}

CQoParamPropItem* CQoParamOpRec::FindParamItem(const char* keyword) const {
    return m_aItem.FindItem(keyword);
}

// Finds the item of this code or creates it with a zero value, so a second call returns the same
// object. The record owns the result. Null means that the code is unknown or belongs to another
// kind.
CQoParamPropItem* CQoParamOpRec::GetParamItem(int code) {
    for (INT_PTR i = 0; i < m_aItem.GetSize(); ++i) {
        CQoParamPropItem* item = m_aItem.GetAt(i);
        if (item != nullptr && item->m_nParamCode == code) return item;
    }
    const ParamCode* c = FindCode(code);
    if (c == nullptr || (c->kind != 0 && c->kind != GetKind())) return nullptr;
    auto* item = new CQoParamPropItem;
    item->m_nParamCode = static_cast<std::int16_t>(code);
    item->m_nEditorKind = c->editor;
    item->m_strTitle = c->title;
    // Only the low 16 bits enter the keyword. Number 0x00010003 gives serial 3, so code 81 becomes
    // {A3_R}, and code 101, which has no suffix, {A3_101}.
    const unsigned serial = m_dwParamNo & 0xFFFFu;
    if (c->suffix != nullptr) {
        item->m_strKeyword.Format("{A%d_%s}", serial, c->suffix);
    } else {
        item->m_strKeyword.Format("{A%d_%d}", serial, code);
    }
    // Base length and base point are measured from the drawing, so they are shown as references
    // and closed to input.
    if (code >= 69 && code <= 71) item->m_dwFlags = QOPRM_ITEM_NOINPUT | QOPRM_ITEM_REF;
    // The executor acts on the value 1; the item starts at 0 below, so creating it does not yet
    // cause a deletion.
    if (code == 121) item->SetList("しない\nする");
    if (c->valueType == QOPRM_TYPE_INT) {
        item->SetValue(0);
    } else {
        item->SetValue(0.0);
    }
    AddPropItem(item);
    return item;
}

// Writes one item's value to its place in the block. The executor calls it for each item with a
// code, after computing expressions and before reading the block. Returns 0 for an unknown code or
// one of another kind, and 1 also for codes that write nothing.
int CQoParamOpRec::ExtractParameter(const CQoParamPropItem* item) {
    if (item == nullptr) return 0;
    const std::uint32_t kind = GetKind();
    const int code = item->m_nParamCode;
    const ParamCode* c = FindCode(code);
    if (c == nullptr) return 0;
    // The "any" codes still belong to one kind when they are written.
    const std::uint32_t own = c->kind != 0 ? c->kind : (code <= 23 ? QOPRM_OP_ROTE : QOPRM_OP_ZOOM);
    if (own != kind) return 0;
    const double v = RealOf(*item);
    const int n = IntOf(*item);
    // A point is two doubles, so Y lies 8 bytes after X. For the window's maximum Y, code 67, this
    // gives 24 + 16 + 8 = 48, the last double before the flags at 56.
    auto putX = [&](std::size_t off) { BlockPut(off, v); };
    auto putY = [&](std::size_t off) { BlockPut(off + 8, v); };
    switch (code) {
        case 1: putX(kOffB); break;
        case 2: putY(kOffB); break;
        case 21: case 41: putX(kOffA); break;
        case 22: case 42: putY(kOffA); break;
        case 23: putX(kOffB); break;
        case 43: putX(kOffB); putY(kOffB); break;
        case 44: putX(kOffB); break;
        case 45: putY(kOffB); break;
        // Only the low two bits are kept: 7 is stored as 3.
        case 46: BlockPut(kZoomFlags, static_cast<std::uint32_t>(n) & 3u); break;
        // Length and X movement share one place, so if a record has both items, the later one in
        // the list wins. When there is a usable base line, the executor takes the value as its new
        // length and derives the vector from it.
        case 61: case 62: putX(kOffA); break;
        case 63: putY(kOffA); break;
        case 64: putX(kOffB); break;
        case 65: putY(kOffB); break;
        case 66: putX(kOffB + 16); break;
        case 67: putY(kOffB + 16); break;
        case 68: BlockPut(kParmFlags, static_cast<std::uint32_t>(n) & 3u); break;
        case 69: case 70: case 71: break;  // read back from the drawing, never written
        case 81: putX(kOffA); break;
        case 82: BlockPut(kCArcFlags, static_cast<std::uint32_t>(n)); break;
        case 101: putX(kOffA); break;
        case 102: putX(kOffA + 8); break;
        case 103: BlockPut(kOffB, static_cast<std::int32_t>(n)); break;
        case 121: break;  // decides whether the delete runs
        // For this kind the executor first puts the arc found in the drawing into the block, so an
        // arc value without an item keeps what was drawn. Centre, radius and the two angles follow
        // one another from 8 to 47.
        case 351: putX(kOffA); break;
        case 352: putY(kOffA); break;
        case 353: putX(kOffA + 16); break;
        case 354: putX(kOffA + 24); break;
        case 355: putX(kOffA + 32); break;
        case 356: {
            // Only bit 0 of the condition carries the direction; the other bits are read first and
            // put back unchanged.
            std::uint16_t cond = BlockGet<std::uint16_t>(kOffA + 40);
            cond = n != 0 ? static_cast<std::uint16_t>(cond | 1u) : static_cast<std::uint16_t>(cond & ~1u);
            BlockPut(kOffA + 40, cond);
            break;
        }
        case 357: BlockPut(kArcFlags, static_cast<std::uint32_t>(n)); break;
        case 358: putX(kArcStart); break;
        case 359: putY(kArcStart); break;
        case 360: putX(kArcEnd); break;
        case 361: putY(kArcEnd); break;
        default: return 0;
    }
    return 1;
}

// Name of the operation's mark on a record: sub-index 0 for the main mark, 1 for the base line, 2
// for the reference point. Number 0x12 with sub-index 1 ends in ID=0x00000012::0001. Sub-indices
// outside 1 to 999 give the main name, and number 0 gives an empty string.
CString CQoParamOpRec::GetSubExAttrID(int subIndex) const {
    CString id;
    if (m_dwParamNo == 0) return id;
    if (subIndex <= 0 || subIndex > 999) {
        id.Format("%sID=0x%08lx", kQoPrmRecPrefix, static_cast<unsigned long>(m_dwParamNo));
    } else {
        id.Format("%sID=0x%08lx::%04x", kQoPrmRecPrefix, static_cast<unsigned long>(m_dwParamNo),
                  static_cast<unsigned>(subIndex));
    }
    return id;
}

// Builds the mark for one target, or returns null if the element is not a target. The caller must
// release it with DestroyParamSubExData.
ParamSubExData* CQoParamOpRec::CreateParamSubExData(CQoParamOpRec* op, std::uint32_t elemNo) {
    if (op == nullptr) return nullptr;
    const int i = op->FindTargetIndex(elemNo);
    if (i < 0) return nullptr;
    // Vertices are recorded for a stretch only; marks of other kinds have a count of 0.
    const CDWordArray* list = op->GetKind() == QOPRM_OP_PARM ? op->VertexList(i) : nullptr;
    const std::uint32_t count = list != nullptr ? static_cast<std::uint32_t>(list->GetSize()) : 0;
    // There is always room for one index: 0 or 1 vertices give 20 bytes, 3 give 16 + 12 = 28.
    const std::uint32_t length = count >= 2 ? 16 + 4 * count : 20;
    // Allocated as zeroed 32-bit words, so an unused index slot reads as 0. Word 4 is byte 16,
    // where the indices start.
    auto* words = new std::uint32_t[length / 4]();
    auto* data = reinterpret_cast<ParamSubExData*>(words);
    data->Length = length;
    data->Kind = op->GetKind();
    data->Count = count;
    for (std::uint32_t k = 0; k < count; ++k) words[4 + k] = list->GetAt(k);
    return data;
}

// The memory was allocated as an array of words and must be freed as that type.
void CQoParamOpRec::DestroyParamSubExData(ParamSubExData* data) {
    delete[] reinterpret_cast<std::uint32_t*>(data);
}

// The record's element must already be among the targets, since the mark is built from that
// target's entry.
int CQoParamOpRec::SetRecordSubExAttr(CQoDtbRecord* record) {
    if (record == nullptr || m_dwParamNo == 0) return 0;
    ParamSubExData* data = CreateParamSubExData(this, record->GetElemNo());
    if (data == nullptr) return 0;
    const int result = record->SetSubExAttr(GetSubExAttrID(0), data, data->Length) != 0 ? 1 : 0;
    DestroyParamSubExData(data);
    return result;
}

// Starts the operation's drawing data afresh from this one record. The number is needed to find
// the mark, and the items are kept, which is why neither Clear nor DeleteLists is used.
int CQoParamOpRec::GetRecordSubExAttr(CQoDtbRecord* record) {
    const std::uint32_t number = m_dwParamNo;
    m_aTarget.RemoveAll();
    std::memset(m_Block, 0, kParamOpBlockBytes);
    for (INT_PTR i = 0; i < m_aVertex.GetSize(); ++i) delete m_aVertex.GetAt(i);
    m_aVertex.RemoveAll();
    m_dwParamNo = number;
    return TakeRecordMark(record);
}

// Adds one marked record to the targets without dropping earlier ones, so calls for several
// records gather a whole operation.
int CQoParamOpRec::TakeRecordMark(const CQoDtbRecord* record) {
    if (record == nullptr || record->IsSubExAttrEmpty() || m_dwParamNo == 0) return 0;
    std::uint32_t size = 0;
    const void* raw = record->GetSubExAttr(GetSubExAttrID(0), &size);
    std::uint32_t kind = 0;
    std::vector<std::uint32_t> indices;
    if (raw == nullptr || !QoReadParamSubExData(raw, size, &kind, &indices)) return 0;
    // The mark supplies the kind only while the record has none; a kind already set is kept even
    // if the mark differs.
    if (GetKind() == QOPRM_OP_NONE) SetKind(kind);
    const bool stretch = GetKind() == QOPRM_OP_PARM;
    const std::uint32_t elemNo = record->GetElemNo();
    // The padding done by this call makes both arrays equally long, so the target and list added
    // below get the same index.
    int i = FindTargetIndex(elemNo);
    if (i < 0) {
        m_aTarget.Add(elemNo);
        m_aVertex.Add(stretch ? new CDWordArray : nullptr);
        i = static_cast<int>(m_aTarget.GetSize() - 1);
    }
    if (stretch) {
        CDWordArray* list = VertexList(i);
        if (list == nullptr) {
            list = new CDWordArray;
            m_aVertex.SetAt(i, list);
        }
        // Indices are appended to the list, so taking the mark of one element twice enters its
        // vertices twice.
        for (std::uint32_t v : indices) list->Add(v);
    }
    return 1;
}

int CQoParamOpRec::SetSubExAttrBaseLine(CQoDtbRecord* record, int tip, int segment) {
    if (m_dwParamNo == 0) return 0;
    return WriteAttr(record, GetSubExAttrID(1), TwoInts{tip, segment});
}

int CQoParamOpRec::GetSubExAttrBaseLine(const CQoDtbRecord* record, int* tip, int* segment) const {
    TwoInts v{};
    // The temporary name lives until the end of this full expression, long enough for the read.
    if (m_dwParamNo == 0 || !ReadAttr(record, GetSubExAttrID(1), &v)) return 0;
    if (tip != nullptr) *tip = v.a;
    if (segment != nullptr) *segment = v.b;
    return 1;
}

int CQoParamOpRec::SetSubExAttrRefPnt(CQoDtbRecord* record, int index, int kind) {
    if (m_dwParamNo == 0) return 0;
    return WriteAttr(record, GetSubExAttrID(2), TwoInts{index, kind});
}

int CQoParamOpRec::GetSubExAttrRefPnt(const CQoDtbRecord* record, int* index, int* kind,
                                      DPoint* point) const {
    TwoInts v{};
    if (m_dwParamNo == 0 || !ReadAttr(record, GetSubExAttrID(2), &v)) return 0;
    if (index != nullptr) *index = v.a;
    if (kind != nullptr) *kind = v.b;
    // Index and kind have already been handed out when the point cannot be computed and 0 is
    // returned.
    if (point != nullptr && GetRefPoint(record, v.a, v.b, point) == 0) return 0;
    return 1;
}

// Turns a stored index and kind into a point. On a polyline kind 1 is the middle of a segment and
// other kinds the vertex itself; elsewhere kind 2 is the centre of an arc or ellipse, kind 1 the
// middle point, and the rest a tip.
int CQoParamOpRec::GetRefPoint(const CQoDtbRecord* record, int index, int kind,
                               DPoint* point) const {
    if (record == nullptr || point == nullptr) return 0;
    if (record->GetEtype() == kEtypePolyLine) {
        const DtPolyLine* pl = record->GetDtPolyLine();
        // The stored index may no longer fit a polyline that has since been edited, so it is
        // checked before use.
        if (pl == nullptr || pl->Points == nullptr || index < 0 || index >= pl->Count) return 0;
        const DPoint& a = pl->Points[index];
        if (kind != 1) {
            *point = a;
            return 1;
        }
        // The segment from the vertex to the next, the last one back to the first.
        const DPoint& b = pl->Points[index + 1 < pl->Count ? index + 1 : 0];
        *point = DPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
        return 1;
    }
    if (kind == 2) {
        if (record->GetEtype() == kEtypeArc) {
            *point = record->GetDtArc()->Center;
            return 1;
        }
        if (record->GetEtype() == kEtypeEllipse) {
            *point = record->GetDtEllipse()->Center;
            return 1;
        }
        return 0;
    }
    if (kind == 1) return record->GetMiddlePoint(point) != 0 ? 1 : 0;
    // Index 0 asks for the start tip and any other index for the end; the tip not wanted is passed
    // as null.
    return record->GetTipPoint(index == 0 ? point : nullptr, index == 0 ? nullptr : point) != 0
               ? 1
               : 0;
}

// Number of the first live target that has an attribute of this name, or 0. Only its size is
// looked at, so an empty attribute counts as absent.
std::uint32_t CQoParamOpRec::GetRecordRefParam(CQoDtbCtrl* dtbs, CQoDtb* dtb, const char* name,
                                               CQoDtbRecord* out) const {
    std::uint32_t found = 0;
    FindTarget(m_aTarget, dtbs, dtb, out, [&](const CQoDtbRecord& rec, std::uint32_t n) {
        if (rec.IsSubExAttrEmpty() || rec.GetSubExAttrSize(name) == 0) return false;
        found = n;
        return true;
    });
    return found;
}

// First live target carrying this operation's base line mark. Kinds other than the stretch return
// 0 without reading the database.
std::uint32_t CQoParamOpRec::GetBaseLineRec(CQoDtbCtrl* dtbs, CQoDtb* dtb, CQoDtbRecord* out,
                                            int* tip, int* segment) const {
    if (GetKind() != QOPRM_OP_PARM) return 0;
    std::uint32_t found = 0;
    FindTarget(m_aTarget, dtbs, dtb, out, [&](const CQoDtbRecord& rec, std::uint32_t n) {
        if (GetSubExAttrBaseLine(&rec, tip, segment) == 0) return false;
        found = n;
        return true;
    });
    return found;
}

// When the point cannot be computed the result is 0, yet out, index and kind are already filled,
// so callers must judge by the return value.
std::uint32_t CQoParamOpRec::GetRefPntRec(CQoDtbCtrl* dtbs, CQoDtb* dtb, CQoDtbRecord* out,
                                          int* index, int* kind, DPoint* point) const {
    std::uint32_t found = 0;
    FindTarget(m_aTarget, dtbs, dtb, out, [&](const CQoDtbRecord& rec, std::uint32_t n) {
        int i = 0;
        int k = 0;
        if (GetSubExAttrRefPnt(&rec, &i, &k, nullptr) == 0) return false;
        if (index != nullptr) *index = i;
        if (kind != nullptr) *kind = k;
        // A point that cannot be computed ends the search.
        if (point != nullptr && GetRefPoint(&rec, i, k, point) == 0) return true;
        found = n;
        return true;
    });
    return found;
}

int CQoParamOpRec::SetSubExAttrCArcTarget(CQoDtbRecord* record, std::uint32_t value) {
    return WriteAttr(record, kCArcTarget, value);
}
int CQoParamOpRec::SetSubExAttrCArcConnected(CQoDtbRecord* record, int index) {
    return WriteAttr(record, kCArcConnected, static_cast<std::int32_t>(index));
}
int CQoParamOpRec::GetSubExAttrCArcTarget(const CQoDtbRecord* record, std::uint32_t* value) const {
    return ReadAttr(record, kCArcTarget, value);
}
int CQoParamOpRec::GetSubExAttrCArcConnected(const CQoDtbRecord* record, int* index) const {
    return ReadAttr(record, kCArcConnected, index);
}
int CQoParamOpRec::SetSubExAttrModifyTarget(CQoDtbRecord* record, std::uint32_t value) {
    return WriteAttr(record, kModifyTarget, value);
}
// The executor reads tip 0 as the start of the reference record, 1 as its end and -1 as a point
// record's own position.
int CQoParamOpRec::SetSubExAttrModifyTip(CQoDtbRecord* record, int tip) {
    return WriteAttr(record, kModifyTip, static_cast<std::int32_t>(tip));
}
int CQoParamOpRec::GetSubExAttrModifyTarget(const CQoDtbRecord* record, std::uint32_t* value) const {
    return ReadAttr(record, kModifyTarget, value);
}
int CQoParamOpRec::GetSubExAttrModifyTip(const CQoDtbRecord* record, int* tip) const {
    return ReadAttr(record, kModifyTip, tip);
}
