// Reads and walks of the controller: one record into a record object, the record walk
// with its Escape poll, text search and the segment maps.
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>

#include "cad/kernel/dtb/dtb_head_walk.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/dtb_record_visit.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/text/text.h"
#include "platform/win/system/input_state.h"

namespace {

bool EscapePressed() {
    return (platform::win::GetAsyncKeyState(platform::win::VK_ESCAPE) & 0x8000) != 0;
}

}  // namespace

int CQoDtbCtrl::Read(int no, std::uint32_t recNo, CQoDtbRecord* rec) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr || rec == nullptr) return -1;
    const int result = dtb->GetRecord(recNo, rec->GetDtbRecordPtr());
    rec->SetDtbCtrl(this);
    rec->SetDtb(dtb);
    rec->SetElemNo(recNo);
    return result;
}

namespace {

constexpr int kPastLast = -100;

struct ElemContext {
    CQoElemArray* elems;
    std::uint32_t last;
};

// The element attribute word: the 4-byte head that point and line attributes share.
long AttrWord(const void* attr) {
    std::int32_t word = 0;
    std::memcpy(&word, attr, sizeof word);
    return word;
}

int AddElement(std::uint32_t, CQoDtbRecord* rec, long data) {
    const auto& c = *reinterpret_cast<const ElemContext*>(data);
    if (c.last != 0 && rec->GetElemNo() > c.last) return kPastLast;
    const DtbRecord* r = rec->GetDtbRecordPtr();
    // The visit hands copies: the kind data lie unaligned in the packed record. A point's,
    // a line's, an arc's and an ellipse's attributes lie at the same place.
    VisitDtbRecord(
        *r, DtElemCases{[&](const DtPolyLine& pl) {
                            c.elems->AddDt(&pl, AttrWord(&r->Kind.PolyLine.Attr));
                        },
                        [&](const auto& g) { c.elems->AddDt(&g, AttrWord(&r->Kind.Line.Attr)); },
                        [](const DtbRecChar&) {}, [](DtNoElem) {}});
    return 0;
}

}  // namespace

int CQoDtbCtrl::Read(int no, std::uint32_t first, CQoElemArray* elems, std::uint32_t last) {
    if (elems == nullptr || GetPtr(no) == nullptr) return 0;
    ElemContext c{elems, last};
    const int walked = LoopRead(no, kLoopTopLevel, AddElement, reinterpret_cast<long>(&c), first);
    // The walk's own end after the last record is no failure.
    return walked >= 0 || walked == kPastLast ? 1 : 0;
}

// One record object serves the whole walk. The walk covers the records there were when
// it began, so a callback that appends records does not make it run on, and each record
// is fetched by number, so one that writes never leaves it on a moved cell.
int CQoDtbCtrl::LoopRead(int no, std::uint32_t flags, DtbReadProc fn, long data,
                         std::uint32_t first) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return -1;
    CQoDtbRecord rec((flags & kLoopFullRead) != 0 ? 0 : 2);
    rec.SetDtbCtrl(this);
    rec.SetDtb(dtb);
    const std::uint32_t count = dtb->GetRecordCount();
    int result = 0;
    for (std::uint32_t n = first == 0 ? 1 : first; n <= count; ++n) {
        if ((flags & kLoopEscape) != 0 && EscapePressed()) return kLoopEscaped;
        const CellRecord* cell = dtb->GetCPtr(n);
        if (cell == nullptr || (cell->Head.Status & kCellNext) != 0) continue;
        if ((cell->Head.Status & kCellDeleted) != 0 && (flags & kLoopDeleted) == 0) continue;
        if ((flags & kLoopTopLevel) != 0 && cell->First.Rec.Level != 0) continue;
        const int read = dtb->GetRecord(n, rec.GetDtbRecordPtr());
        if (read == -2 || read == -3) continue;
        if (read < 0) return -1;
        rec.SetDtb(dtb);
        rec.SetElemNo(n);
        const int r = fn(flags, &rec, data);
        if (r != 0) result = r;
        if (r < 0) break;
    }
    return result;
}

// --- text search ---------------------------------------------------------------------

namespace {

bool IsWordDelimiter(unsigned char c) {
    static constexpr std::string_view kDelimiters = " ,()[]{}<>\"'=/*+-%?\xA5;:";
    return kDelimiters.find(static_cast<char>(c)) != std::string_view::npos;
}

// The pattern at a character boundary of the text; a match that starts on a trail byte
// is none. With whole set, the match must stand between delimiters or the text's ends.
bool ContainsPattern(std::string_view text, std::string_view pattern, bool whole) {
    if (pattern.empty()) return !whole || text.empty();
    for (std::size_t i = 0; i + pattern.size() <= text.size();
         i = platform::text::CharNext(text, i)) {
        if (text.compare(i, pattern.size(), pattern) != 0) continue;
        if (!whole) return true;
        const std::size_t end = i + pattern.size();
        const bool before = i == 0 || IsWordDelimiter(static_cast<unsigned char>(text[i - 1]));
        const bool after =
            end == text.size() || IsWordDelimiter(static_cast<unsigned char>(text[end]));
        if (before && after) return true;
    }
    return false;
}

struct FindContext {
    CQoDtbCtrl::FindCheckProc check;
    long data;
    std::uint32_t kinds;
    std::uint32_t mode;
    const char* pattern;
    long found;
};

bool Matches(const FindContext& c, std::string text) {
    if ((c.mode & 0x1) != 0) {
        CString upper(text);
        upper.MakeUpper();
        text = upper.str();
    }
    if ((c.mode & 0x10) != 0) return ContainsPattern(text, c.pattern, (c.mode & 0x20) != 0);
    if ((c.mode & 0x2) != 0) return qoStrCompWildcard(c.pattern, text.c_str()) == 0;
    return text == c.pattern;
}

// The texts of a record that the search kinds select, in their order.
int FindVisit(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto& c = *reinterpret_cast<FindContext*>(data);
    const DtbRecord* r = rec->GetDtbRecordPtr();
    const auto bufferText = [](const DtbBuffer& b) {
        if (b.Ptr == nullptr) return std::string();
        return std::string(b.Ptr, strnlen(b.Ptr, b.Length));
    };
    std::string texts[5];
    int count = 0;
    if ((c.kinds & kEtypeChar) != 0 && r->Rec.Etype == kEtypeChar)
        texts[count++] = bufferText(r->Text);
    if ((c.kinds & kEtypeNode) != 0 && r->Rec.Etype == kEtypeNode && r->Kind.Node.Name != nullptr)
        texts[count++] = r->Kind.Node.Name;
    if ((c.kinds & kEtypeAttr) != 0 && r->Rec.Etype == kEtypeAttr)
        texts[count++] = bufferText(r->Text);
    const bool named = r->ExAttrName[0] != 0;
    const std::string exName(r->ExAttrName, strnlen(r->ExAttrName, kExAttrNameBytes));
    if ((c.kinds & 0x80000000u) != 0 && named && (r->Rec.Condition & kElemEntityProc) != 0)
        texts[count++] = exName;
    if ((c.kinds & 0x40000000u) != 0 && named && (r->Rec.Condition & kElemEntityProc) == 0)
        texts[count++] = exName;
    for (int i = 0; i < count; ++i) {
        if (!Matches(c, texts[i])) continue;
        if (c.check != nullptr && c.check(rec, c.data) != 0) continue;
        c.found = static_cast<long>(rec->GetElemNo());
        return -1;
    }
    return 0;
}

}  // namespace

long CQoDtbCtrl::FindRecordString(int no, std::uint32_t kinds, const char* pattern,
                                  std::uint32_t mode, FindCheckProc check, long data,
                                  std::uint32_t first) {
    if (pattern == nullptr) return 0;
    FindContext c{check, data, kinds, mode, pattern, 0};
    const int walked = LoopRead(no, kLoopFullRead, FindVisit, reinterpret_cast<long>(&c), first);
    return c.found != 0 ? c.found : walked;
}

// --- segment maps ----------------------------------------------------------------------

std::uint16_t CQoDtbCtrl::Segmap(CQoDtbRecord* rec) {
    if (rec == nullptr) return 0;
    DtbRecord* r = rec->GetDtbRecordPtr();
    r->Rec.Segmap = SegmapSet(r, rec->GetDtb());
    return r->Rec.Segmap;
}

namespace {

// The six element kinds a reset of the segment maps walks.
constexpr std::uint16_t kMappedKinds = 0x3F;

struct SegmapContext {
    const CQoDtbCtrl* ctrl;
    bool arrange;
};

// Record rec's map in its stored first cell.
void ResetCell(const SegmapContext& c, CQoDtb* dtb, CellRecord* cell, const DtbRecord* rec) {
    if (c.arrange || rec->Rec.Etype == kEtypeChar || rec->Rec.Etype == kEtypePolyLine) {
        // Texts and polylines get no map of their own here: their stored cell is cleared
        // when live.
        if (c.arrange || cell->Head.Status == 0) cell->First.Rec.Segmap = 0;
        return;
    }
    cell->First.Rec.Segmap = c.ctrl->SegmapSet(rec, dtb);
}

int ResetVisit(std::uint32_t, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec, long data) {
    if (CellRecord* cell = dtb->GetPtr(n)) ResetCell(*reinterpret_cast<const SegmapContext*>(data), dtb, cell, rec);
    return 0;
}

int ClearVisit(std::uint32_t, CQoDtb* dtb, std::uint32_t n, const DtbRecord*, long) {
    if (CellRecord* cell = dtb->GetPtr(n)) cell->First.Rec.Segmap = 0;
    return 0;
}

// Whether every database is a plain store, whose cells are its own.
bool AllPlain(CQoDtbCtrl* ctrl) {
    for (int i = ctrl->GetNextDtbNo(-1); i >= 0; i = ctrl->GetNextDtbNo(i)) {
        const CQoDtb* dtb = ctrl->GetPtr(i);
        if (dtb == nullptr || typeid(*dtb) != typeid(CQoDtb)) return false;
    }
    return true;
}

// The reset of every segment map; with a tally, the layers are counted in the same walks
// as long as each database's walk can take them (*counted tells whether all did). A
// prelude's visits go with each database's walk where the stores are all plain: a walk
// then reads and writes its own database's cells alone.
int ResetMaps(CQoDtbCtrl* ctrl, DtbLayerTally* tally, bool* counted, DtbWalkPrelude* prelude = nullptr) {
    if (prelude != nullptr && !AllPlain(ctrl)) {
        for (int i = ctrl->GetNextDtbNo(-1); i >= 0; i = ctrl->GetNextDtbNo(i))
            if (CQoDtb* dtb = ctrl->GetPtr(i)) qoDtbWalkPrelude(dtb, kMappedKinds, prelude);
        prelude = nullptr;
    }
    bool all = tally != nullptr;
    int result = 1;
    for (int i = ctrl->GetNextDtbNo(-1); i >= 0; i = ctrl->GetNextDtbNo(i)) {
        CQoDtb* dtb = ctrl->GetPtr(i);
        // An overlay's references are the base databases' cells: it resets its own.
        if (dtb->IsWorkDtb() != 0 && dtb->IsKindOf(VT_RUNTIME_CLASS(CQoDtbTemp))) {
            all = false;
            if (static_cast<CQoDtbTemp*>(dtb)->ResetSegmap() == 0) {
                result = -1;
                break;
            }
            continue;
        }
        SegmapContext c{ctrl, i == ctrl->GetArrangeDtb()};
        if (all) {
            qoDtbLoopHeadsTally(dtb, kLoopDescend, kMappedKinds, ResetVisit, reinterpret_cast<long>(&c), tally, &all,
                                prelude);
        } else {
            if (prelude != nullptr) qoDtbWalkPrelude(dtb, kMappedKinds, prelude);
            qoDtbLoopHeads(dtb, kLoopDescend, kMappedKinds, ResetVisit, reinterpret_cast<long>(&c));
        }
    }
    if (counted != nullptr) *counted = all;
    return result;
}

}  // namespace

int CQoDtbCtrl::ResetSegmap() {
    return ResetMaps(this, nullptr, nullptr);
}

bool qoDtbResetSegmapTally(CQoDtbCtrl* ctrl, DtbLayerTally* tally, int* result) {
    bool counted = false;
    *result = ResetMaps(ctrl, tally, &counted);
    return counted;
}

bool qoDtbResetSegmapTally(CQoDtbCtrl* ctrl, DtbWalkPrelude* prelude, DtbLayerTally* tally, int* result) {
    bool counted = false;
    *result = ResetMaps(ctrl, tally, &counted, prelude);
    return counted;
}

int CQoDtbCtrl::ClearSegmap(int no, std::uint32_t recNo) {
    if (no < 0) return DtbLoopPtr(0x301, 0, 0xFFFF, ClearVisit, 0) >= 0 ? 1 : 0;
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return 0;
    if (recNo == 0) return dtb->LoopPtr(0, 0xFFFF, ClearVisit, 0, 1) >= 0 ? 1 : 0;
    DtbRecord node;
    qoDtbRecordInit(2, &node);
    int result = 0;
    if (dtb->GetRecord(recNo, &node) >= 0)
        result = dtb->LoopPtrChildLink(0, 0xFFFF, &node, ClearVisit, 0) >= 0 ? 1 : 0;
    qoDtbRecordTerm(&node);
    return result;
}
