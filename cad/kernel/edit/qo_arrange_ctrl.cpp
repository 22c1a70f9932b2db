/*
 * Keeps the definitions of placed parts in one database of a figure, found by its fixed name and
 * made when a controller is bound to a figure without it. A definition is a top-level node with an
 * arrange attribute; placements refer to it by record number in Link. Writing opens a node, adds
 * content and attributes, and closes it, in that order. Copying from another figure and replacing
 * by name are built on this, and a replacement swaps records so that the number placements hold
 * stays valid. The symbol controller uses the same path and checks the name of the open node
 * before it writes to or closes it.
 */
#include "cad/kernel/edit/qo_arrange_ctrl.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/edit/qo_arrange_walk.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/system_helpers.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

VT_IMPLEMENT_DYNCREATE(CQoArrangeCtrl, CQoDtbObject)
VT_IMPLEMENT_DYNCREATE(CQoSymbolCtrl, CQoArrangeCtrl)

namespace {

// Bit 31 marks a record with an entity process; the others are the record-condition bits
// every arrange node carries.
constexpr std::uint32_t kArrangeNodeCond = 0x82E00040;
constexpr std::uint32_t kArrangeDtbCond = 0x201;  // not displayed, not searched
constexpr int kArrangeDtbColor = 0x10001;
constexpr char kSymbolPrefix[] = "BaseModule::Symbol::";
// The position in this list is added to kArrangeAttrName to give the attribute code, so "Note[1]"
// at index 3 is stored under kArrangeAttrName + 3. Moving an entry changes the code its text is
// written with, and AddAttrStrings loops over exactly eight.
const char* const kInfoKeys[] = {"Name",    "Number",  "Designer", "Note[1]",
                                 "Note[2]", "Note[3]", "Note[4]",  "Note[5]"};

// Gives null for a null figure, so callers test only the controller.
CQoDtbCtrl* CtrlOf(const CQoFig* fig) {
    return fig != nullptr ? fig->GetDtbCtrl() : nullptr;
}

// The first cell of a live top-level node record.
bool IsLiveTopNode(const CellRecord* cell) {
    return cell != nullptr && (cell->Head.Status & (kCellNext | kCellDeleted)) == 0 &&
           cell->First.Rec.Level == 0 && (cell->First.Rec.Etype & kEtypeNode) != 0;
}

// False when the node's first cell shows that its name, as a read of the record gives
// it, is not `name`: a name without continuation cells is the cell's bytes up to the
// first zero. Longer names say nothing here.
bool MayBeNamed(const CellRecord* cell, std::string_view name) {
    if (cell->Head.Link.Next != 0) return true;
    const char* stored = cell->First.Kind.Node.Name;
    // The length is bounded because a name that fills all kNodeNameBytes has no closing zero.
    const std::string_view own(stored, strnlen(stored, kNodeNameBytes));
    return own == name;
}

// The top-level arrange definitions of a database, in record order.
std::vector<std::uint32_t> TopLevelArranges(CQoDtbCtrl* ctrl, int dtbNo) {
    // Record numbers start at 1, which leaves 0 free to mean none. The numbers are gathered before
    // the caller acts on them, so a caller may update or add records while it goes through the
    // list. Each record listed had an arrange attribute when it was read.
    std::vector<std::uint32_t> out;
    CQoDtb* dtb = ctrl != nullptr ? ctrl->GetPtr(dtbNo) : nullptr;
    if (dtb == nullptr) return out;
    for (std::uint32_t n = 1; n <= dtb->GetRecordCount(); ++n) {
        if (!IsLiveTopNode(dtb->GetCPtr(n))) continue;
        CQoDtbRecord rec;
        if (ctrl->Read(dtbNo, n, &rec) < 0) continue;
        if (CQoArrangeProc::GetArrangeExAttr(&rec) != nullptr) out.push_back(n);
    }
    return out;
}

// Carries the code wanted into the attribute walk and the value out of it. The found flag is
// separate because an attribute of just the 4 code bytes has an empty value and still counts.
struct AttrLookup {
    int code;
    std::vector<std::uint8_t> value;
    bool found = false;
};

// An attribute is a 4-byte code followed by its value: 7 bytes in all hold the code and 3 bytes of
// value. Records of another type, or too short for a code, are passed over. Only a match returns
// -1, so that the first one decides.
int FindAttr(std::uint32_t, CQoDtbRecord* attr, long data) {
    auto* look = reinterpret_cast<AttrLookup*>(data);
    if (attr->IsAttrType() == 0) return 0;
    std::uint32_t size = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(attr->GetDtAttr(&size));
    if (bytes == nullptr || size < 4) return 0;
    std::int32_t code = 0;
    std::memcpy(&code, bytes, 4);
    if (code != look->code) return 0;
    look->value.assign(bytes + 4, bytes + size);
    look->found = true;
    return -1;
}

// The value of the first attribute with that code: 1 found, 0 none, -1 unreadable.
int LookUpAttr(CQoDtbCtrl* ctrl, int dtbNo, std::uint32_t recNo, int code, std::vector<std::uint8_t>* value,
               CQoDtbRecord* rec) {
    // The record is read into the caller's object, which still holds it afterwards; the read of a
    // placement's text needs it to go on to the definition when nothing is found here.
    if (ctrl == nullptr || ctrl->Read(dtbNo, recNo, rec) < 0) return -1;
    AttrLookup look{code, {}};
    rec->LoopAttrLink(0, FindAttr, reinterpret_cast<long>(&look));
    if (!look.found) return 0;
    *value = std::move(look.value);
    return 1;
}

// Takes the text up to the first zero or the end of the value, whichever comes first, so a stored
// value without a closing zero is not read past its end.
void AsText(const std::vector<std::uint8_t>& value, CString* out) {
    const auto* text = reinterpret_cast<const char*>(value.data());
    std::size_t n = 0;
    while (n < value.size() && text[n] != 0) ++n;
    *out = CString(text, static_cast<int>(n));
}

// What the walk over a definition's children needs: where to write changed texts, the figure the
// keywords are answered from, and the numbers of texts that came out empty.
struct TextKeywords {
    CQoDtbCtrl* ctrl;
    CQoFig* src;
    std::vector<std::uint32_t> emptied;
};

// Replaces the keywords in one text record. A text in which nothing was replaced stays as it is,
// and a changed one is written back at once. One that becomes empty is only noted, because its
// deletion has to wait until the walk over the children is over.
int ReplaceTextKeywords(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* k = reinterpret_cast<TextKeywords*>(data);
    if (child->IsCharType() == 0) return 0;
    CString text, replaced;
    child->GetDtCharString(text);
    if (CQoViewCtrl::ReplaceKeyword(text, &replaced, k->src, 0, -100) <= 0) return 0;
    if (replaced.IsEmpty()) {
        k->emptied.push_back(child->GetElemNo());
    } else {
        child->SetDtCharString(replaced);
        k->ctrl->Update(*child);
    }
    return 0;
}

}  // namespace

CQoArrangeCtrl::CQoArrangeCtrl(CQoFig* fig) {
    SetFig(fig);
}

int CQoArrangeCtrl::ArrangeDtbNo() const {
    return GetDtb() != nullptr ? GetDtb()->GetDtbNo() : -1;
}

// Binding looks for the arrange database by name and tells the figure's database controller its
// number. Create does both of these itself, hence the early return. With a null host, or a figure
// without a database controller, only the base class is told and the database held here is left as
// it is.
void CQoArrangeCtrl::SetFig(FigHost* host) {
    CQoFig* fig = host != nullptr ? host->GetFigure() : nullptr;
    CQoDtbObject::SetFig(fig);
    CQoDtbCtrl* ctrl = CtrlOf(fig);
    if (ctrl == nullptr) return;
    const int no = ctrl->FindName(kArrangeDtbName);
    if (no < 0) {
        Create(fig);
        return;
    }
    SetDtb(ctrl->GetPtr(no));
    ctrl->SetArrangeDtb(no);
}

// Makes the database and binds this controller to it; the result is its number, or -1. It does not
// look for an existing one, which SetFig has done before calling.
int CQoArrangeCtrl::Create(CQoFig* fig) {
    CQoDtbCtrl* ctrl = CtrlOf(fig);
    if (ctrl == nullptr) return -1;
    const int no = ctrl->Create(kArrangeDtbName);
    CQoDtb* dtb = ctrl->GetPtr(no);
    if (dtb == nullptr) return -1;
    dtb->SetCondition(kArrangeDtbCond);
    dtb->SetColorNo(kArrangeDtbColor);
    dtb->SetOrder(3);
    SetDtb(dtb);
    ctrl->SetArrangeDtb(no);
    return no;
}

int CQoArrangeCtrl::FigClose(CQoFig* fig) {
    if (fig == nullptr || fig != GetFig()) return 0;
    CQoDtbObject::FigClose(fig);
    SetFig(nullptr);
    return 1;
}

// Links are record numbers in the arrange database and mean nothing once it closes. So before the
// close each other database of the figure is searched for top-level placements, and their links
// are cleared. Any other database than the one held here gives 0 and changes nothing.
int CQoArrangeCtrl::DtbClose(CQoDtb* dtb) {
    if (dtb == nullptr || dtb != GetDtb()) return 0;
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    const int own = dtb->GetDtbNo();
    for (int no = 0; ctrl != nullptr && no < ctrl->GetDtbCount(); ++no) {
        CQoDtb* other = ctrl->GetPtr(no);
        if (other == nullptr || no == own) continue;
        for (std::uint32_t n : TopLevelArranges(ctrl, no)) {
            CQoDtbRecord rec;
            if (ctrl->Read(no, n, &rec) < 0 || ArrangeLinkOff(&rec) == 0) continue;
            // Display is stopped around the update and started again only where it was on, so a
            // hidden database stays hidden.
            const int shown = ctrl->IsDisplay(no);
            if (shown != 0) ctrl->StopDisplay(no);
            ctrl->Update(rec);
            if (shown != 0) ctrl->StartDisplay(no);
        }
    }
    CQoDtbObject::DtbClose(dtb);
    SetDtb(dtb);
    return 1;
}

// Gives the number of the first live top-level node with exactly this name, or 0. Upper and lower
// case differ. The test on the first cell only rules records out; the name from the full read
// decides, which matters for names that run on into further cells.
std::uint32_t CQoArrangeCtrl::Find(const char* name) const {
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    if (name == nullptr || ctrl == nullptr || GetDtb() == nullptr) return 0;
    const int no = ArrangeDtbNo();
    CQoDtb* dtb = GetDtb();
    const std::string_view wanted(name);
    for (std::uint32_t n = 1; n <= dtb->GetRecordCount(); ++n) {
        // A symbol is looked up by name as each one is defined: the names in the first
        // cells spare reading every definition whole.
        const CellRecord* cell = dtb->GetCPtr(n);
        if (!IsLiveTopNode(cell) || !MayBeNamed(cell, wanted)) continue;
        CQoDtbRecord rec;
        if (ctrl->Read(no, n, &rec) < 0) continue;
        const char* own = rec.GetDtNode();
        if (own != nullptr && std::strcmp(own, name) == 0) return n;
    }
    return 0;
}

int CQoArrangeCtrl::Remove(std::uint32_t recNo) {
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    return ctrl != nullptr ? ctrl->Delete(ArrangeDtbNo(), recNo) : 0;
}

int CQoArrangeCtrl::Remove(const char* name) {
    const std::uint32_t n = Find(name);
    return n != 0 ? Remove(n) : 0;
}

// Opens a definition or placement node and gives its record number, or 0. What is written to the
// database next belongs to this node until WriteEnd. A zoom factor of zero or less is set to 1 in
// the caller's own struct, each axis by itself: (0, 2) becomes (1, 2).
std::uint32_t CQoArrangeCtrl::WriteBegin(int dtbNo, int layNo, const char* name, unsigned long cond,
                                         _ArrangeExAttr* attr, CQoAreaElemArray* area) {
    if (attr == nullptr) return 0;
    if (attr->Zoom.x <= 0) {
        attr->Zoom.x = 1;
        cad::util::DebugOutput("CQoArrangeCtrl::WriteBegin  0 >= ExAttr.Zoom.x\n");
    }
    if (attr->Zoom.y <= 0) {
        attr->Zoom.y = 1;
        cad::util::DebugOutput("CQoArrangeCtrl::WriteBegin  0 >= ExAttr.Zoom.y\n");
    }
    return WriteBeginData(dtbNo, layNo, name, cond, attr, sizeof(_ArrangeExAttr), area);
}

std::uint32_t CQoArrangeCtrl::WriteBegin(int dtbNo, int layNo, const char* name, unsigned long cond,
                                         _ArrangeExAttr2* attr, CQoAreaElemArray* area) {
    if (attr == nullptr) return 0;
    if (attr->ExAttr.Zoom.x <= 0) {
        attr->ExAttr.Zoom.x = 1;
        cad::util::DebugOutput("CQoArrangeCtrl::WriteBegin  0 >= pExAttr2->ExAttr.Zoom.x\n");
    }
    if (attr->ExAttr.Zoom.y <= 0) {
        attr->ExAttr.Zoom.y = 1;
        cad::util::DebugOutput("CQoArrangeCtrl::WriteBegin  0 >= pExAttr2->ExAttr.Zoom.y\n");
    }
    // Four bytes, so the closing zero is written as well. The sign has to be in place before the
    // struct is copied into the node's data.
    std::memcpy(attr->Sign, "AG2", 4);
    return WriteBeginData(dtbNo, layNo, name, cond, &attr->ExAttr, sizeof(_ArrangeExAttr2), area);
}

// Both forms of WriteBegin end here. For the larger struct attr points to its ExAttr member while
// attrSize covers the whole, so ExAttr must stay the first member. The node's data are these bytes
// and, with a clip outline, a 4-byte length and the serialized outline.
std::uint32_t CQoArrangeCtrl::WriteBeginData(int dtbNo, int layNo, const char* name, unsigned long cond,
                                             _ArrangeExAttr* attr, std::uint32_t attrSize,
                                             CQoAreaElemArray* area) {
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    if (ctrl == nullptr) return 0;
    // The flag promises an outline behind the struct, so without one it is cleared. This must come
    // before the bytes are copied, and it changes the caller's struct.
    if ((attr->Cond & SMBCOND_ARRANGEAREA) != 0 && area == nullptr) {
        attr->Cond &= ~SMBCOND_ARRANGEAREA;
        cad::util::DebugOutput("CQoArrangeCtrl::WriteBegin  SMBCOND_ARRANGEAREAを落とした\n");
    }
    std::vector<std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(attr),
                                   reinterpret_cast<const std::uint8_t*>(attr) + attrSize);
    if ((attr->Cond & SMBCOND_ARRANGEAREA) != 0) {
        CMemFile file(1024);
        {
            // The archive buffers its output and is told not to flush when destroyed, so the
            // explicit Flush is what brings the last bytes into the file. Its scope ends before
            // the file's length and data are taken.
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
            area->Serialize(ar);
            ar.Flush();
        }
        const auto length = static_cast<std::uint32_t>(file.GetLength());
        if (length != 0) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&length);
            data.insert(data.end(), bytes, bytes + 4);
            data.insert(data.end(), file.GetData(), file.GetData() + length);
        }
    }
    std::uint32_t recNo = 0;
    // Any negative layer is written as 0xFFFF.
    const int layer = layNo < 0 ? 0xFFFF : layNo;
    if (ctrl->WriteNodeBegin(dtbNo, layer, name, static_cast<std::uint32_t>(cond) | kArrangeNodeCond, &recNo,
                             kArrangeProcName, data.data(), static_cast<std::uint32_t>(data.size())) < 0)
        return 0;
    return recNo;
}

// Closes the node opened by WriteBegin in this database. The result is 1 even when there is no
// figure to write to.
int CQoArrangeCtrl::WriteEnd(int dtbNo) {
    if (CQoDtbCtrl* ctrl = CtrlOf(GetFig())) ctrl->WriteNodeEnd(dtbNo, -1);
    return 1;
}

// The closing zero is stored with the text: "ab" gives a value of 3 bytes and, with the code, an
// attribute of 7.
int CQoArrangeCtrl::WriteAttrString(int dtbNo, int code, const char* text) {
    if (text == nullptr) return 0;
    return WriteAttrData(dtbNo, code, text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

// Puts the code in front of the value, the layout FindAttr reads. No record number is given, so
// the call has to come while the node meant is open, between WriteBegin and WriteEnd. Null data is
// accepted only with size 0.
int CQoArrangeCtrl::WriteAttrData(int dtbNo, int code, const void* data, std::uint32_t size) {
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    if (ctrl == nullptr || (data == nullptr && size != 0)) return 0;
    std::vector<std::uint8_t> bytes(4 + size);
    const std::int32_t c = code;
    std::memcpy(bytes.data(), &c, 4);
    if (size != 0) std::memcpy(bytes.data() + 4, data, size);
    return ctrl->WriteAttr(dtbNo, bytes.data(), static_cast<std::uint32_t>(bytes.size())) >= 0 ? 1 : 0;
}

int CQoArrangeCtrl::ReadAttrString(std::uint32_t defNo, int code, CString* out) const {
    if (out == nullptr) return 0;
    std::vector<std::uint8_t> value;
    CQoDtbRecord rec;
    if (LookUpAttr(CtrlOf(GetFig()), ArrangeDtbNo(), defNo, code, &value, &rec) <= 0) return 0;
    AsText(value, out);
    return 1;
}

int CQoArrangeCtrl::ReadAttrString(int dtbNo, std::uint32_t recNo, int code, CString* out) const {
    if (out == nullptr) return 0;
    std::vector<std::uint8_t> value;
    CQoDtbRecord rec;
    const int found = LookUpAttr(CtrlOf(GetFig()), dtbNo, recNo, code, &value, &rec);
    if (found > 0) {
        AsText(value, out);
        return 1;
    }
    // The record could not be read, so there is no placement to take a link from.
    if (found < 0) return 0;
    // A placement without the attribute answers with its definition's, also one nested in
    // another definition; a definition under another name is none.
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec);
    CQoDtbRecord def;
    if (attr == nullptr || CQoArrangeProc::ReadLinkedDefinition(CtrlOf(GetFig()), &rec, attr, &def) == 0) return 0;
    // This form reads the definition alone, so the search goes one step and does not follow a link
    // of the definition itself.
    return ReadAttrString(attr->Link, code, out);
}

// Gives the number of bytes copied, -1 when the attribute is absent or larger than capacity, and 0
// when the definition cannot be read. An attribute with an empty value gives 0 too.
int CQoArrangeCtrl::ReadAttrData(std::uint32_t defNo, int code, void* out, std::uint32_t capacity) const {
    std::vector<std::uint8_t> value;
    CQoDtbRecord rec;
    const int found = LookUpAttr(CtrlOf(GetFig()), ArrangeDtbNo(), defNo, code, &value, &rec);
    if (found < 0) return 0;
    // The stored length comes from the file: a value larger than the caller's buffer is
    // refused rather than written past it.
    if (found == 0 || value.size() > capacity) return -1;
    if (!value.empty()) std::memcpy(out, value.data(), value.size());
    return static_cast<int>(value.size());
}

// Writes the figure's information texts as attributes of the node open in dtbNo, so it must run
// before WriteEnd. Missing and empty texts are left out and leave no attribute behind.
int CQoArrangeCtrl::AddAttrStrings(CQoFigInt* settings, int dtbNo) {
    if (settings == nullptr) return 1;
    for (int i = 0; i < 8; ++i) {
        const char* text = settings->GetFigInfoString(kInfoKeys[i]);
        if (text != nullptr && text[0] != 0) WriteAttrString(dtbNo, kArrangeAttrName + i, text);
    }
    return 1;
}

// Makes a definition out of one database of src: missing definitions first, then the new node, its
// content and attributes, and last the keywords in its texts. Gives the definition's record
// number, or 0 when no node could be opened.
std::uint32_t CQoArrangeCtrl::Add(CQoFig* src, int srcDtbNo, int layNo, const char* name, unsigned long cond,
                                  const _ArrangeExAttr* attr, CQoAreaElemArray* area) {
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    CQoDtbCtrl* srcCtrl = CtrlOf(src);
    if (ctrl == nullptr || srcCtrl == nullptr || attr == nullptr || GetDtb() == nullptr) return 0;
    CQoDtb* srcDtb = srcCtrl->GetPtr(srcDtbNo);
    if (srcDtb == nullptr) return 0;
    // The content may hold placements of definitions that live in src. Those whose names are
    // unknown here are copied before the content; one already present under the same name is kept
    // and not compared.
    if (src != GetFig()) {
        CQoArrangeCtrl from(src);
        for (std::uint32_t n : TopLevelArranges(srcCtrl, from.ArrangeDtbNo())) {
            CQoDtbRecord def;
            if (srcCtrl->Read(from.ArrangeDtbNo(), n, &def) < 0) continue;
            const char* defName = def.GetDtNode();
            if (defName != nullptr && Find(defName) == 0) CopyDtbElem(src, n);
        }
    }
    // A definition has no place of its own, so position, base, angle and link are cleared, and the
    // zoom is kept only with SMBCOND_UNIT. The caller's attr stays untouched because its Pos is
    // still needed for the shift of the content.
    _ArrangeExAttr copy = *attr;
    copy.Pos = DPoint{0, 0};
    copy.Base = DPoint{0, 0};
    copy.Angle = 0;
    copy.Link = 0;
    if ((copy.Cond & SMBCOND_UNIT) == 0) copy.Zoom = DPoint{1, 1};
    const int own = ArrangeDtbNo();
    const std::uint32_t defNo = WriteBegin(own, layNo, name, cond, &copy, area);
    if (defNo == 0) return 0;
    CQoProcCtrl proc;
    proc.SetData(src, srcDtb, nullptr, 0, 0);
    proc.SetPrll(attr->Pos, DPoint{0, 0});
    proc.SetEchgLayer(layNo, 0xFFFF);
    // The node is still open here, which makes the copied records its children.
    proc.Copy(GetFig(), GetDtb(), 1);
    if (src->GetFigInt() != nullptr) AddAttrStrings(src->GetFigInt(), own);
    WriteEnd(own);
    // The definition is read again after WriteEnd, when its children are complete. If that read
    // fails, the texts keep their keywords and the number is still returned.
    CQoDtbRecord def;
    if (ctrl->Read(own, defNo, &def) >= 0) {
        TextKeywords k{ctrl, src, {}};
        def.LoopChildLink(0x400, ReplaceTextKeywords, reinterpret_cast<long>(&k));
        for (std::uint32_t n : k.emptied) ctrl->Delete(own, n);
    }
    return defNo;
}

// Copies one top-level definition from the arrange database of src into this one, without a shift.
// The result is the record count before the copy plus 1: with 40 records it is 41. This relies on
// the copied node being the first record added.
std::uint32_t CQoArrangeCtrl::CopyDtbElem(CQoFig* src, std::uint32_t defNo) {
    CQoDtbCtrl* srcCtrl = CtrlOf(src);
    if (srcCtrl == nullptr || GetDtb() == nullptr) return 0;
    CQoArrangeCtrl from(src);
    CQoDtbRecord def;
    if (srcCtrl->Read(from.ArrangeDtbNo(), defNo, &def) < 0 || def.IsTopLevel() == 0 ||
        CQoArrangeProc::GetArrangeExAttr(&def) == nullptr || def.GetDtNode() == nullptr)
        return 0;
    const std::uint32_t n = GetDtb()->GetRecordCount();
    // The check is switched for the class and not for one controller, so each way out after this
    // line has to switch it on again. The refusals above return before it.
    CQoArrangeProc::SetCopyFigCheck(0);
    CQoProcCtrl proc;
    const int numbers[] = {static_cast<int>(defNo)};
    proc.SetData(src, from.GetDtb(), numbers, 1, 0);
    proc.SetPrll(DPoint{0, 0}, DPoint{0, 0});
    proc.Copy(GetFig(), GetDtb(), 1);
    CQoArrangeProc::SetCopyFigCheck(1);
    return n + 1;
}

namespace {

// Points each listed child to a new father record. Children that cannot be read are passed over,
// and the result is 1 regardless.
int Refather(CQoDtbCtrl* ctrl, int dtbNo, const std::vector<std::uint32_t>& children, std::uint32_t father) {
    for (std::uint32_t c : children) {
        CQoDtbRecord child;
        if (ctrl->Read(dtbNo, c, &child) < 0) continue;
        child.GetDtbRecordPtr()->Rec.Link.Father = father;
        ctrl->UpdateLinkRecord(child, 0);
    }
    return 1;
}

struct ChildList {
    std::vector<std::uint32_t> numbers;
};

int CollectChild(std::uint32_t, CQoDtbRecord* child, long data) {
    reinterpret_cast<ChildList*>(data)->numbers.push_back(child->GetElemNo());
    return 0;
}

}  // namespace

// Swaps the contents of two top-level records. With a = 12 and b = 40, record 12 afterwards holds
// what 40 held, and the other way round; the children follow their content and get the new father
// number. Links to 12 thus reach the new content without being touched.
int CQoArrangeCtrl::UpdateLink(std::uint32_t a, std::uint32_t b) {
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    CQoDtb* dtb = GetDtb();
    if (ctrl == nullptr || dtb == nullptr) return 1;
    const int no = ArrangeDtbNo();
    CQoDtbRecord ra, rb;
    if (ctrl->Read(no, a, &ra) < 0 || ctrl->Read(no, b, &rb) < 0) return 0;
    if (ra.IsTopLevel() == 0 || rb.IsTopLevel() == 0) return 0;
    if (_ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rb)) attr->Link = 0;
    // Both child lists are taken before the first SetRecord, while the links still describe the
    // old arrangement. The two records are held in memory as well, so overwriting a loses nothing.
    ChildList ca, cb;
    ra.LoopChildLink(0x1, CollectChild, reinterpret_cast<long>(&ca));
    rb.LoopChildLink(0x1, CollectChild, reinterpret_cast<long>(&cb));
    if (dtb->SetRecord(a, rb.GetDtbRecordPtr()) == 0) return 0;
    Refather(ctrl, no, cb.numbers, a);
    if (dtb->SetRecord(b, ra.GetDtbRecordPtr()) == 0) return 0;
    Refather(ctrl, no, ca.numbers, b);
    return 1;
}

// Puts the definition newNo in the place of oldNo: after the swap oldNo holds the new content.
// Placements keep their Link, and the views are redrawn to show the change.
int CQoArrangeCtrl::Replace(std::uint32_t oldNo, std::uint32_t newNo) {
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    if (ctrl == nullptr) return 1;
    const int result = UpdateLink(oldNo, newNo);
    // After the swap this number holds the old definition, so this is what gets deleted.
    if (ctrl->Delete(ArrangeDtbNo(), newNo) == 0) return 0;
    if (CQoViewCtrl* views = GetFig()->GetViewCtrl()) {
        views->Redraw(-2, 0, 1);
        views->PutUndoRecRedraw();
    }
    return result;
}

// Without a time the name alone decides. With one, the definition counts only if comparing the
// given time with its stored time gives a result above 0; otherwise the answer is 0, as for an
// unknown name.
std::uint32_t CQoArrangeCtrl::ExistData(const char* name, const platform::win::SYSTEMTIME* time) const {
    const std::uint32_t n = Find(name);
    if (n == 0 || time == nullptr) return n;
    CQoDtbRecord def;
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    if (ctrl->Read(ArrangeDtbNo(), n, &def) < 0) return 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&def);
    if (attr == nullptr) return 0;
    const platform::win::SYSTEMTIME stored = attr->Time;
    return qoCompSystemTime(time, &stored) > 0 ? n : 0;
}

// Tells whether at least one definition of src has a counterpart here, stopping at the first. The
// attribute is used without a null test because the list holds only records that have one.
int CQoArrangeCtrl::ExistData(CQoFig* src, int useTime) const {
    CQoDtbCtrl* srcCtrl = CtrlOf(src);
    CQoArrangeCtrl from(src);
    for (std::uint32_t n : TopLevelArranges(srcCtrl, from.ArrangeDtbNo())) {
        CQoDtbRecord def;
        if (srcCtrl->Read(from.ArrangeDtbNo(), n, &def) < 0) continue;
        const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&def);
        const platform::win::SYSTEMTIME time = attr->Time;
        if (ExistData(def.GetDtNode(), useTime != 0 ? &time : nullptr) != 0) return 1;
    }
    return 0;
}

// Replaces the definitions that exist here under the same name and gives the number replaced.
// Those unknown here are passed over and not added. With useTime the stored times must also
// compare as ExistData asks. Each one is first copied in as a new record and then swapped into the
// old number.
int CQoArrangeCtrl::ReplaceData(CQoFig* src, int useTime) {
    CQoDtbCtrl* srcCtrl = CtrlOf(src);
    CQoArrangeCtrl from(src);
    int replaced = 0;
    for (std::uint32_t n : TopLevelArranges(srcCtrl, from.ArrangeDtbNo())) {
        CQoDtbRecord def;
        if (srcCtrl->Read(from.ArrangeDtbNo(), n, &def) < 0) continue;
        const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&def);
        const platform::win::SYSTEMTIME time = attr->Time;
        const std::uint32_t old = ExistData(def.GetDtNode(), useTime != 0 ? &time : nullptr);
        if (old == 0) continue;
        const std::uint32_t fresh = CopyDtbElem(src, n);
        if (fresh != 0 && Replace(old, fresh) != 0) ++replaced;
    }
    return replaced;
}

// Draws the placements in dtbNo of the definition defNo, which is a number in the arrange
// database. Link and name must both agree, so a placement whose number now belongs to a definition
// of another name is not drawn. Gives 0 when the definition cannot be read or the walk reports
// that it was not whole.
int CQoArrangeCtrl::Draw(int dtbNo, std::uint32_t defNo, int color) const {
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    if (ctrl == nullptr) return 1;
    CQoDtbRecord def;
    if (ctrl->Read(ArrangeDtbNo(), defNo, &def) < 0 || def.GetDtNode() == nullptr) return 0;
    const CString name = def.GetDtNode();
    CQoViewCtrl* views = GetFig()->GetViewCtrl();
    const bool whole = qoArrangeEachNode(ctrl, dtbNo, [&](int, CQoDtbRecord& rec) {
        const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec);
        const char* own = rec.GetDtNode();
        if (attr == nullptr || attr->Link != defNo || own == nullptr || name != own) return;
        if (views != nullptr) views->Draw(&rec, color);
    });
    return whole ? 1 : 0;
}

// Changes only the record in memory; the caller has to write it back, as DtbClose does. The result
// 0 means that the record has no arrange attribute and needs no update.
int CQoArrangeCtrl::ArrangeLinkOff(CQoDtbRecord* rec) {
    _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec);
    if (attr == nullptr) return 0;
    attr->Link = 0;
    rec->SetCondition(0x80000000);
    return 1;
}

// --- symbols ----------------------------------------------------------------------------

std::uint32_t CQoSymbolCtrl::AddSymbol(CQoFig* src, int srcDtbNo, const char* name, unsigned long cond,
                                       const _ArrangeExAttr* attr) {
    // Symbols have no clip outline, so SMBCOND_ARRANGEAREA is dropped from the copy of the
    // attribute that gets written.
    return Add(src, srcDtbNo, 0xFFFF, name, cond, attr, nullptr);
}

std::uint32_t CQoSymbolCtrl::WriteSymbolBegin(int dtbNo, int layNo, const char* name, unsigned long cond,
                                              _ArrangeExAttr* attr) {
    // With an attribute the symbol becomes an arrange node. Without one a plain node is opened,
    // with neither the entity process nor the condition bits of arrange nodes.
    if (attr != nullptr) return WriteBegin(dtbNo, layNo, name, cond, attr, nullptr);
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    std::uint32_t recNo = 0;
    if (ctrl == nullptr || ctrl->WriteNodeBegin(dtbNo, layNo, name, static_cast<std::uint32_t>(cond), &recNo) < 0)
        return 0;
    return recNo;
}

std::uint32_t CQoSymbolCtrl::WriteSymbolBegin(int dtbNo, int layNo, const char* name, unsigned long cond,
                                              _ArrangeExAttr2* attr) {
    if (attr != nullptr) return WriteBegin(dtbNo, layNo, name, cond, attr, nullptr);
    // The cast picks the other overload; a bare nullptr would fit both.
    return WriteSymbolBegin(dtbNo, layNo, name, cond, static_cast<_ArrangeExAttr*>(nullptr));
}

// Asks whether the node now open in dtbNo is a symbol, by its name. For "Bolt" the pattern is
// "BaseModule::Symbol::Bolt"; a null name puts "*" there and accepts any symbol. With no database
// or no node information the answer is 0.
int CQoSymbolCtrl::IsSymbolBegin(int dtbNo, const char* name) const {
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    CQoDtb* dtb = ctrl != nullptr ? ctrl->GetPtr(dtbNo) : nullptr;
    NodeInfo info;
    if (dtb == nullptr || dtb->GetNodeInfo(-1, &info) == 0) return 0;
    CString pattern = kSymbolPrefix;
    pattern += name != nullptr ? name : "*";
    return CQoElemMask::NodeNameCmpw(pattern, info.Name) == 0 ? 1 : 0;
}

// Closes the open node only if it is a symbol. Otherwise a message is put out and the node stays
// open, so a call out of order does not close a node of another kind.
int CQoSymbolCtrl::WriteSymbolEnd(int dtbNo) {
    if (IsSymbolBegin(dtbNo, nullptr) != 0) return WriteEnd(dtbNo);
    cad::util::DebugOutput("CQoSymbolCtrl::WriteSymbolEnd  Error !\n");
    return 0;
}

// The attribute goes to whatever node is open, so the same test as in WriteSymbolEnd keeps it off
// nodes that are not symbols.
int CQoSymbolCtrl::WriteSymbolAttrString(int dtbNo, int code, const char* text) {
    if (IsSymbolBegin(dtbNo, nullptr) != 0) return WriteAttrString(dtbNo, code, text);
    cad::util::DebugOutput("CQoSymbolCtrl::WriteSymbolAttrString  Error !\n");
    return 0;
}

int CQoSymbolCtrl::ReadSymbolAttrString(std::uint32_t defNo, int code, CString* out) const {
    return ReadAttrString(defNo, code, out);
}

int CQoSymbolCtrl::ReadSymbolAttrString(int dtbNo, std::uint32_t recNo, int code, CString* out) const {
    // The record's own attribute, else its definition's: the four-argument read asks both.
    return ReadAttrString(dtbNo, recNo, code, out);
}
