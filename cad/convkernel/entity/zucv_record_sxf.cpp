// The converter record's SXF figure tag, read and written through the tag wrappers of the
// SXF attribute manager.
#include <memory>
#include <vector>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_std_title_char_rec.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_std_title_tag.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/mfc/array.h"

namespace {

// A figure tag of the manager holding the record's tag; null when the record has none or
// no figure tag class is registered. Given back to the manager when it goes.
struct FigureTagDeleter {
    // unique_ptr calls the deleter only for a non-null pointer, so the null returns below never
    // reach DeleteSxfFigureTag.
    void operator()(CZuCvSxfFigureTag* tag) const { GetZuCvSxfAttrManager()->DeleteSxfFigureTag(tag); }
};
using FigureTag = std::unique_ptr<CZuCvSxfFigureTag, FigureTagDeleter>;

// Each call makes a tag of its own filled from the record. A change to that tag reaches the record
// only through WriteToRecord, so every setter below ends with that call.
FigureTag ReadTag(const CZuCvRecord& rec) {
    if (rec.HasSxfAttr() == 0) return nullptr;
    FigureTag tag(GetZuCvSxfAttrManager()->CreateSxfFigureTag());
    // The tag is owned before it is read, so a failed read also gives it back to the manager on
    // return.
    if (tag == nullptr || tag->ReadFromRecord(&rec) == 0) return nullptr;
    return tag;
}

// A new figure ID of the drawing's SXF document; empty when none can be had.
CString NewFigureId(const CZuCvRecord& rec) { return GetZuCvSxfAttrManager()->GetNewFigureId(rec.GetDtbCtrl()); }

// The record's tag, or a new one of the manager when it has none; null when no figure tag
// class is registered. id becomes the existing tag's figure ID.
FigureTag TagForWriting(const CZuCvRecord& rec, CString* id) {
    // The caller passes its wished ID in id and writes back whatever stands there afterwards. A
    // record already in a figure therefore keeps its ID: with "F7" stored and "OTHER" asked for,
    // "F7" stays.
    FigureTag tag = ReadTag(rec);
    if (tag != nullptr) {
        *id = tag->GetId();
        // Only a tag of kind 0 loses its target and attribute sets when it is turned into an ATRS
        // or ATRU; kinds 1 and 2 keep theirs.
        if (tag->GetImpType() == 0) {
            tag->RemoveAllTargetSets();
            tag->RemoveAllAttributeSets();
        }
        return tag;
    }
    return FigureTag(GetZuCvSxfAttrManager()->CreateSxfFigureTag());
}

// Lets the getters take null for a value the caller does not want, and turns a null text into an
// empty one.
void Put(CString* out, const char* text) {
    if (out != nullptr) *out = text != nullptr ? text : "";
}

const char* Text(const char* text) { return text != nullptr ? text : ""; }

// A record leaving the middle of its figure's run: the figure's later elements are moved up
// behind the record's previous element, so that the figure stays one run without it.
void CloseFigureRun(CZuCvRecord& rec, const CZuCvSxfAttributeXMLTag& document) {
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    // The document must have been built while the record still carried its tag, otherwise the
    // figure would no longer list it.
    const CZuCvSxfFigureTag* group = document.FindFigure(rec.GetDtbNo(), rec.GetElemNo(), nullptr);
    if (ctrl == nullptr || group == nullptr || rec.IsTopLevel() == 0) return;
    const int count = group->GetElemCount();
    // With two elements or fewer there is no middle to close up.
    if (count <= 2) return;
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i)
        if (group->GetElemNo(i) == rec.GetElemNo()) at = i;
    // This also covers at == -1, a record the figure does not list. Taking out the first or last
    // element leaves the rest in one run.
    if (at <= 0 || at == count - 1) return;
    std::vector<std::uint32_t> later;
    for (int i = at + 1; i < count; ++i) later.push_back(group->GetElemNo(i));
    // For a figure 1, 2, 3, 4 losing element 2, at is 1 and later is {3, 4}; placed behind element
    // 1 they give the order 1, 3, 4, 2.
    ctrl->MoveElemOrder(rec.GetDtbNo(), static_cast<std::uint32_t>(later.size()), later.data(),
                        static_cast<long>(rec.GetElemPrevious()));
}

}  // namespace

// Kind 2, the ATRS, is refused because SetSxfAttrS stores an empty figure name with it. On 0 the
// caller's string is left as it was.
int CZuCvRecord::GetFigureName(CString* name) const {
    const FigureTag tag = ReadTag(*this);
    if (tag == nullptr || tag->GetImpType() == 2) return 0;
    Put(name, tag->GetFigureName());
    return 1;
}

// Turns the record's tag into an ATRS (kind 2) with three header values. id counts only when the
// record has no tag yet. Only this record object changes; storing it in the database is left to
// the caller.
int CZuCvRecord::SetSxfAttrS(const char* id, const char* value1, const char* value2, const char* value3) {
    CString use = Text(id);
    FigureTag tag = TagForWriting(*this, &use);
    if (tag == nullptr) return 0;
    // Reached with an empty ID when a new tag was given none, or when the existing tag has an
    // empty one.
    if (use.IsEmpty()) use = NewFigureId(*this);
    tag->SetId(use);
    tag->SetImpType(2);
    tag->SetAttrHeader(2, Text(value1), Text(value2), Text(value3), "");
    tag->SetFigureName("");
    tag->WriteToRecord(this);
    return 1;
}

// The kind must be 2, so an ATRU answers 0 and leaves all outputs untouched. RemoveSxfAttr relies
// on that when it reads the title item into an empty string.
int CZuCvRecord::GetSxfAttrS(CString* id, CString* value1, CString* value2, CString* value3) const {
    const FigureTag tag = ReadTag(*this);
    if (tag == nullptr || tag->GetImpType() != 2) return 0;
    Put(id, tag->GetId());
    Put(value1, tag->GetAttrHeaderValue(0));
    Put(value2, tag->GetAttrHeaderValue(1));
    Put(value3, tag->GetAttrHeaderValue(2));
    return 1;
}

// The ATRU counterpart (kind 1), with a figure name and a fourth header value. The existing tag's
// ID wins over id here too.
int CZuCvRecord::SetSxfAttrU(const char* id, const char* name, const char* value1, const char* value2,
                             const char* value3, const char* value4) {
    CString use = Text(id);
    FigureTag tag = TagForWriting(*this, &use);
    if (tag == nullptr) return 0;
    if (use.IsEmpty()) use = NewFigureId(*this);
    tag->SetId(use);
    tag->SetImpType(1);
    tag->SetFigureName(Text(name));
    tag->SetAttrHeader(1, Text(value1), Text(value2), Text(value3), Text(value4));
    tag->WriteToRecord(this);
    return 1;
}

int CZuCvRecord::GetSxfAttrU(CString* id, CString* name, CString* value1, CString* value2, CString* value3,
                             CString* value4) const {
    const FigureTag tag = ReadTag(*this);
    if (tag == nullptr || tag->GetImpType() != 1) return 0;
    Put(id, tag->GetId());
    Put(name, tag->GetFigureName());
    Put(value1, tag->GetAttrHeaderValue(0));
    Put(value2, tag->GetAttrHeaderValue(1));
    Put(value3, tag->GetAttrHeaderValue(2));
    Put(value4, tag->GetAttrHeaderValue(3));
    return 1;
}

// Two different questions: with anySet, whether the tag has a target set at all; without it,
// whether it has the attribute of the target name. A tag with one target set and only a contour
// attribute answers 1 and 0.
int CZuCvRecord::HasSxfTargetAttr(int anySet) const {
    const FigureTag tag = ReadTag(*this);
    if (tag == nullptr) return 0;
    if (anySet != 0) return tag->GetTargetSetCount() > 0 ? 1 : 0;
    return tag->FindAttr(CZuCvConsts().GetZUCV_SXFTARGET_NAME()) != nullptr ? 1 : 0;
}

// A tag that has the contour attribute is changed in place, so its kind, ID and other attributes
// stay. Otherwise the values go into an ATRU header.
int CZuCvRecord::SetContourData(const char* name, const char* value, const char* unit) {
    const FigureTag tag = ReadTag(*this);
    CZuCvSxfAttrTag* contour = tag != nullptr ? tag->FindAttr(ZuCvString(16164)) : nullptr;
    if (contour != nullptr) {
        tag->SetFigureName(Text(name));
        contour->SetValue(Text(value));
        // A null unit means "leave it": 10 m set to 20 with no unit becomes 20 m.
        if (unit != nullptr) contour->SetUnit(unit);
        tag->WriteToRecord(this);
        return 1;
    }
    // Header order is the text of string 16051, an empty value, the unit, then the height. A null
    // ID keeps an existing tag's ID or draws a new one.
    SetSxfAttrU(nullptr, name, ZuCvString(16051), "", Text(unit), Text(value));
    return 1;
}

int CZuCvRecord::GetContourData(CString* name, CString* value, CString* unit) const {
    const FigureTag tag = ReadTag(*this);
    const CZuCvSxfAttrTag* contour = tag != nullptr ? tag->FindAttr(ZuCvString(16164)) : nullptr;
    if (contour == nullptr) return 0;
    Put(name, tag->GetFigureName());
    Put(value, contour->GetValue());
    if (unit != nullptr) Put(unit, contour->GetUnit());
    return 1;
}

// -1 tells a record without a tag from one whose tag has kind 0.
int CZuCvRecord::GetSxfImpType() const {
    const FigureTag tag = ReadTag(*this);
    return tag != nullptr ? tag->GetImpType() : -1;
}

// The empty string stands both for no tag and for a tag without an ID; callers that must tell them
// apart ask HasSxfAttr as well.
CString CZuCvRecord::GetSxfFigureID() const {
    const FigureTag tag = ReadTag(*this);
    return tag != nullptr ? CString(tag->GetId()) : CString();
}

// Changes the ID in this record alone; other elements of the same figure keep the old one. A
// record without a tag is not given one.
int CZuCvRecord::SetSxfFigureID(const char* id) {
    const FigureTag tag = ReadTag(*this);
    if (tag == nullptr) return 0;
    tag->SetId(id != nullptr ? id : "");
    tag->WriteToRecord(this);
    return 1;
}

int CZuCvRecord::RemoveSxfTargetAttr() {
    const FigureTag tag = ReadTag(*this);
    if (tag == nullptr) return 0;
    tag->RemoveAllTargetSets();
    tag->WriteToRecord(this);
    return 1;
}

// Answers whether the element before or after this one in the database belongs to the same figure,
// that is, whether the record is part of a figure's run.
int CZuCvRecord::IsSxfAttrNodeElem() {
    if (HasSxfAttr() == 0) return 0;
    const CString id = GetSxfFigureID();
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    for (const std::uint32_t no : {GetElemPrevious(), GetElemNext()}) {
        CZuCvRecord other;
        // The HasSxfAttr test matters when this record's own ID is empty: an untagged neighbour
        // also returns an empty ID and would match.
        if (no != 0 && ctrl->Read(GetDtbNo(), no, &other) >= 0 && other.GetSxfFigureID() == id && other.HasSxfAttr() != 0)
            return 1;
    }
    return 0;
}

// Everything that depends on the attribute is gathered first, then the attribute is removed or
// emptied, and only after success are title texts, processes and the stored copy brought into
// line. The result is 0 when there was nothing to remove.
int CZuCvRecord::RemoveSxfAttr(int all, int force) {
    // Asked now because it compares figure IDs, which are gone after the removal.
    const bool nodeElem = IsSxfAttrNodeElem() != 0;
    // The title item a text gives up is known only while it still has its attribute.
    int titleType = -1;
    if (CZuCvStdTitleCharRec::IsStdTitleCharRec(this) != 0) {
        CString name;
        GetSxfAttrS(nullptr, &name, nullptr, nullptr);
        titleType = CZuCvSxfAttrStdTitleTag::GetNameToType(name, nullptr);
    }
    CZuCvSxfAttributeXMLTag* document = GetZuCvSxfAttrManager()->CreateSxfAttributeXMLTag();
    // Built before the removal so that it still knows the figure with this record in it;
    // CloseFigureRun needs that at the end.
    if (document != nullptr && GetDtbCtrl() != nullptr) document->BuildFromDtbCtrl(GetDtbCtrl(), 0);
    int result = 0;
    // This way deletes the entry without asking whether others name the figure. force alone is not
    // enough: the record must also have a neighbour of the same figure.
    if (all != 0 || (force != 0 && nodeElem)) {
        result = DeleteSubExAttr(kQoSxfFigureTag) != 0 ? 1 : 0;
    } else if (FigureTag tag = ReadTag(*this)) {
        const CString id = tag->GetId();
        if (document != nullptr && (document->HasTarget(id) != 0 || document->HasTargetAttr(id) != 0)) {
            // Others still name the figure: it stays, empty.
            result = SetSxfAttrU(id, "", "", "", "", "");
        } else if (IsZuCvSxfAttrNodeRec() != 0 || IsZuCvSxfAttrResolveNodeRec() != 0 || IsZuCvContourNodeRec() != 0) {
            // A node exists to carry the attribute for its children, so the node is dissolved
            // instead of being left without one.
            result = ZuCvLinkRelease();
        } else {
            result = DeleteSubExAttr(kQoSxfFigureTag) != 0 ? 1 : 0;
        }
    }
    if (result != 0) {
        // The record itself is passed along, since its stored copy may still carry the attribute
        // until the Update below.
        if (titleType >= 0) CZuCvSxfAttrStdTitleTag::DropTitleText(GetDtbCtrl(), titleType, this);
        CStringArray names;
        GetZuCvSubEntityProcName(&names);
        bool told = false;
        for (int i = 0; i < names.GetSize(); ++i) {
            // The list holds each name once, so no process is told twice. Names that yield no
            // CZuCvSubEntityProc are passed over. A figure that stays, emptied, is reported in the
            // same way.
            if (auto* proc = dynamic_cast<CZuCvSubEntityProc*>(qoGetFigManager().GetSubEntityProc(names[i]))) {
                proc->RemovedSxfAttr(this);
                told = true;
            }
        }
        if (IsZuCvHatchingRec() != 0) {
            // An area control without its attribute shows its outlines only.
            _HatchInfo* info = CQoHatching::GetInfo(this, 1);
            if (info != nullptr && info->Param.Type == CQoHatching::AreaControl) info->Param.Fill.Option = 1;
        }
        // Comes after the processes and the fill change so that the stored copy takes in both.
        // Element number 0 is skipped as not stored. If no process was told and force is 0,
        // storing is left to the caller.
        if ((told || force != 0) && GetDtbCtrl() != nullptr && GetElemNo() != 0) GetDtbCtrl()->Update(*this);
        if (force != 0 && nodeElem && document != nullptr) CloseFigureRun(*this, *document);
    }
    GetZuCvSxfAttrManager()->DeleteSxfAttributeXMLTag(document);
    return result;
}

// Dissolves an attribute or contour node and hands its attribute down: directly when the children
// may take it, through resolve nodes when one has its own. Returns 0 with nothing changed for
// other records and for nodes with fewer than two live children.
int CZuCvRecord::ResolveSxfAttrNode(int reorder) {
    if (HasSxfAttr() == 0 || (IsZuCvSxfAttrNodeRec() == 0 && IsZuCvContourNodeRec() == 0)) return 0;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    FigureTag tag = ReadTag(*this);
    if (ctrl == nullptr || tag == nullptr) return 0;
    struct Children {
        CZuCvSxfFigureTag* tag;
        CQoDtbCtrl* ctrl;
        std::vector<std::uint32_t> numbers;
    } children{tag.get(), ctrl, {}};
    // The numbers are collected first because the steps below rewrite the children and their
    // links.
    LoopChildLink(
        0x400,
        [](std::uint32_t, CQoDtbRecord* child, long data) {
            auto* c = reinterpret_cast<Children*>(data);
            if (child->IsDelete() != 0) return 0;
            c->numbers.push_back(child->GetElemNo());
            return 0;
        },
        reinterpret_cast<long>(&children));
    if (children.numbers.size() < 2) return 0;
    if (IsChildNonSxfAttr() == 0) return WrapChildrenInResolveNodes(*tag, children.numbers);
    for (const std::uint32_t no : children.numbers) {
        CQoDtbRecord child;
        if (ctrl->Read(GetDtbNo(), no, &child) < 0) continue;
        tag->WriteToRecord(&child);
        ctrl->Update(child);
    }
    // Place and level are taken before the release, which changes the node's links.
    const std::uint32_t place = GetElemNo();
    const bool top = IsTopLevel() != 0;
    ZuCvLinkRelease();
    if (reorder == 0 || !top) return 1;
    // Moves the freed children to where the node stood; MoveElemOrder answers 0 on success.
    // Children of a nested node are not moved.
    return ctrl->MoveElemOrder(GetDtbNo(), static_cast<std::uint32_t>(children.numbers.size()), children.numbers.data(),
                               static_cast<long>(place)) == 0
               ? 1
               : 0;
}

// Children that carry attributes of their own keep them: each goes under a resolve node of
// its own that carries the node's attribute, and the node itself is dissolved.
int CZuCvRecord::WrapChildrenInResolveNodes(CZuCvSxfFigureTag& tag, const std::vector<std::uint32_t>& children) {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    const int dtbNo = GetDtbNo();
    const std::uint32_t father = GetLinkFather();
    const std::uint32_t previous = GetLinkPrevious();
    CString group;
    tag.MakeGroupName(group);
    const CString name = CString("BaseModule::") + "Union::" + "[#A]_$$RESOLVE$$" + group;
    std::vector<std::uint32_t> made;
    // A first child has its father as previous link; after is then 0 and the first new node goes
    // to the front of the father's chain.
    long after = father != 0 && previous != father ? static_cast<long>(previous) : 0;
    int visited = 0;
    for (const std::uint32_t no : children) {
        CZuCvRecord child;
        if (ctrl->Read(dtbNo, no, &child) < 0) continue;
        // Set as soon as one child could be read, so the result does not tell whether its node
        // could be written.
        visited = 1;
        CZuCvRecord node;
        node.SetFig(child.GetFig());
        node.SetDtbCtrl(ctrl);
        node.SetDtb(child.GetDtb());
        node.SetEtype(kEtypeNode);
        node.SetDtNode(name);
        node.SetLayNo(0xFFFF);
        tag.WriteToRecord(&node);
        node.ConvertToCarrowby();
        const long written = ctrl->Write(dtbNo, &node);
        if (written <= 0) continue;
        const auto nodeNo = static_cast<std::uint32_t>(written);
        // The child goes under its new node first, then the node into the father's chain. after
        // moves on with each node, so the nodes keep the children's order.
        ctrl->InsertLink(dtbNo, nodeNo, 0, no);
        if (father != 0) {
            ctrl->InsertLink(dtbNo, father, after, nodeNo);
            after = static_cast<long>(nodeNo);
        }
        made.push_back(nodeNo);
    }
    // Without a father there is no chain to hold the order, so the new nodes are moved together to
    // the old node's place.
    if (father == 0 && !made.empty())
        ctrl->MoveElemOrder(dtbNo, static_cast<std::uint32_t>(made.size()), made.data(), static_cast<long>(GetElemNo()));
    CZuCvRecord again;
    // Read again because the links were rewritten above and this object still holds the old ones.
    if (ctrl->Read(dtbNo, GetElemNo(), &again) >= 0) again.ZuCvLinkRelease();
    return visited;
}
