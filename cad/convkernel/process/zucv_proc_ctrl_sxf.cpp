// References between records that a converter move or copy keeps valid: the definitions
// of placed parts copied into another drawing, the SXF figure IDs of copies, and the IDs
// of records appended to a node.
#include <cstring>
#include <memory>

#include "cad/convkernel/drawing/zucv_std_title_char_rec.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

constexpr char kStandardDtb[] = "STANDARD DTB";
constexpr char kArrangeDtb[] = "ARRANGE DTB";

// One pair stands on the stack of CopyFigRecordChild and travels through the walk as a long, so
// the callback may use it only while that walk runs.
struct ChildCopy {
    CQoArrangeCtrl* dirArrange;
    CZuCvProcCtrl* ctrl;
};

// The records of one link append: the control and the last SXF figure ID met.
struct LinkAppendState {
    CZuCvProcCtrl* ctrl;
    // Holds the ID as it was before the renaming. Empty means that no run of records belonging to
    // one node is open.
    CString lastId;
};

// A null name and an empty one both count as unnamed. Definitions are matched between drawings by
// name, so a record without one is passed over.
bool HasName(const CQoDtbRecord& rec) {
    const char* name = rec.GetDtNode();
    return name != nullptr && name[0] != 0;
}

// The pen word of an extended placement follows the destination's pens.
void MapPen(_ArrangeExAttr* attr, std::uint32_t size, CZuCvFigAttrConv& conv) {
    // The cast below is only valid when the attribute is large enough to hold the extended part,
    // which this call decides from the size.
    if (CQoArrangeProc::GetArrangeExAttr2(attr, size) == nullptr) return;
    auto* ex = reinterpret_cast<_ArrangeExAttr2*>(attr);
    // A negative value is no pen number to look up and stays as it is.
    if (ex->Pen >= 0) ex->Pen = conv.GetPenNoDir(ex->Pen);
}

}  // namespace

// A record without a figure of its own belongs to the figure of its database control. The answer
// is null when it has neither.
CQoFig* CZuCvProcCtrl::RecordFig(const CQoDtbRecord* rec) {
    if (rec->GetFig() != nullptr) return rec->GetFig();
    return rec->GetDtbCtrl() != nullptr ? rec->GetDtbCtrl()->GetFig() : nullptr;
}

// Answers 0 when there is no document, no figure or no control, so callers need not test these
// first.
int CZuCvProcCtrl::BuildSxfDocument(CQoFig* fig, int flags) {
    if (m_pSxfAttr == nullptr || fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    return m_pSxfAttr->BuildFromDtbCtrl(fig->GetDtbCtrl(), flags);
}

// Turns a link that is an element number of the source into one of the destination. A part whose
// Link is 7 gets Link 3 when its name stands at 3 there; otherwise definition 7 is copied and the
// new number is taken. A failed copy gives 0, since 7 would mean some other element in the
// destination.
void CZuCvProcCtrl::LinkDefinition(CQoDtbRecord* rec, _ArrangeExAttr* attr, CQoFig* dir) {
    if (attr->Link == 0 || dir == nullptr) return;
    CQoArrangeCtrl dirArrange(dir);
    std::uint32_t link = dirArrange.Find(rec->GetDtNode());
    // Only the name is compared: a definition of that name already in the destination is used even
    // when its content differs.
    if (link == 0) {
        CopyFigRecordChild(rec, &dirArrange, this);
        link = CopyDtbElem(RecordFig(rec), attr->Link, this);
    }
    attr->Link = link;
}

// Changes the record's placement attribute in place. The answer is 1 only for a named record that
// carries no placement attribute.
int CZuCvProcCtrl::CopyFigArrangeData(CQoDtbRecord* rec, CQoProcCtrl*) {
    if (rec == nullptr || !HasName(*rec)) return 0;
    std::uint32_t size = 0;
    _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec, &size);
    if (attr == nullptr) return 1;
    CQoFig* dir = GetFigDir();
    LinkDefinition(rec, attr, dir);
    // Within one drawing the pen numbers mean the same on both sides, so they are mapped only
    // between two figures.
    if (GetFigSrc() != dir) MapPen(attr, size, m_FigAttrConv);
    return 0;
}

// Does for a given conversion what CopyFigArrangeData does for the control's own figures, and maps
// the colour too. The name is searched in the conversion's destination while CopyDtbElem writes
// into the control's, so both must be the same figure.
int CZuCvProcCtrl::CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv, CQoProcCtrl*) {
    if (rec == nullptr || conv == nullptr || !HasName(*rec)) return 0;
    std::uint32_t size = 0;
    _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec, &size);
    if (attr == nullptr) return 1;
    CQoFig* dir = conv->GetFigDir();
    LinkDefinition(rec, attr, dir);
    if (conv->GetFigSrc() != dir && CQoArrangeProc::GetArrangeExAttr2(attr, size) != nullptr) {
        auto* ex = reinterpret_cast<_ArrangeExAttr2*>(attr);
        if (ex->Color >= 0) ex->Color = conv->GetColorDir(ex->Color);
        MapPen(attr, size, m_FigAttrConv);
    }
    return 0;
}

// Copies the definitions placed inside the one that rec refers to, but not that one itself: each
// caller copies it right afterwards with CopyDtbElem.
int CZuCvProcCtrl::CopyFigRecordChild(CQoDtbRecord* rec, CQoArrangeCtrl* dirArrange, CZuCvProcCtrl* ctrl) {
    if (rec == nullptr) return 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec);
    CQoFig* fig = RecordFig(rec);
    CQoDtbCtrl* dtbCtrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (attr == nullptr || dtbCtrl == nullptr) return 0;
    CQoDtbRecord def;
    if (dtbCtrl->Read(dtbCtrl->FindName(kArrangeDtb), attr->Link, &def) < 0) return 0;
    def.SetFig(fig);
    ChildCopy pair{dirArrange, ctrl};
    def.LoopChildLink(0x401, &pCopyFigRecordFunc, reinterpret_cast<long>(&pair));
    return 1;
}

int CZuCvProcCtrl::pCopyFigRecordFunc(std::uint32_t, CQoDtbRecord* rec, long data) {
    const auto* pair = reinterpret_cast<const ChildCopy*>(data);
    if (rec == nullptr || pair == nullptr || !HasName(*rec)) return 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec);
    // A name already in the destination ends the descent as well, so what is nested below it is
    // not visited. This also keeps a part placed twice from being copied twice.
    if (attr == nullptr || pair->dirArrange->Find(rec->GetDtNode()) != 0) return 0;
    // Inner definitions first, so that the outer one finds them when it is copied.
    CopyFigRecordChild(rec, pair->dirArrange, pair->ctrl);
    CopyDtbElem(RecordFig(rec), attr->Link, pair->ctrl);
    return 0;
}

// Takes the definition over in two copies: first alone into the standard database of a temporary
// figure, where it is converted and loses its frame record, then from there into the destination's
// arrange database. The answer is its element number in the destination, or 0.
std::uint32_t CZuCvProcCtrl::CopyDtbElem(CQoFig* srcFig, std::uint32_t elemNo, CZuCvProcCtrl* ctrl) {
    if (srcFig == nullptr || ctrl == nullptr || ctrl->GetFigDir() == nullptr) return 0;
    CQoDtbCtrl* srcCtrl = srcFig->GetDtbCtrl();
    CQoDtbCtrl* dirCtrl = ctrl->GetFigDir()->GetDtbCtrl();
    if (srcCtrl == nullptr || dirCtrl == nullptr) return 0;
    const int srcArrange = srcCtrl->FindName(kArrangeDtb);
    CQoDtbRecord def;
    if (srcArrange < 0 || srcCtrl->Read(srcArrange, elemNo, &def) < 0) return 0;
    // Only a named top-level record with a placement attribute counts as a definition. A plain
    // line in the arrange database ends here with 0.
    if (CQoArrangeProc::GetArrangeExAttr(&def) == nullptr || def.IsTopLevel() == 0 || !HasName(def)) return 0;
    const CString name = def.GetDtNode();
    int dirArrangeNo = dirCtrl->FindName(kArrangeDtb);
    if (dirArrangeNo < 0) {
        // The object is built only for its effect: constructing it gives the figure an arrange
        // database, whose number is then looked up again.
        CQoArrangeCtrl make(ctrl->GetFigDir());
        dirArrangeNo = dirCtrl->FindName(kArrangeDtb);
    }
    CQoDtb* dirArrange = dirCtrl->GetPtr(dirArrangeNo);
    if (dirArrange == nullptr) return 0;

    // The switch outlives this call, so there must be no return between here and the line that
    // sets it to 1. The early exits all lie above.
    CQoArrangeProc::SetCopyFigCheck(0);
    auto temp = std::make_unique<CZuCvFig>();
    temp->Copy(*srcFig, 0xFFFFEF9F);
    CQoDtbCtrl* tempCtrl = temp->GetDtbCtrl();
    int tempStandard = tempCtrl != nullptr ? tempCtrl->FindName(kStandardDtb) : -1;
    if (tempCtrl != nullptr && tempStandard < 0) tempStandard = tempCtrl->Create(kStandardDtb);
    CQoDtb* standard = tempCtrl != nullptr ? tempCtrl->GetPtr(tempStandard) : nullptr;
    std::uint32_t result = 0;
    if (standard != nullptr) {
        CQoProcCtrl pick;
        const int one[] = {static_cast<int>(elemNo)};
        pick.SetData(srcFig, srcCtrl->GetPtr(srcArrange), one, 1, 0);
        pick.SetPrll({0, 0}, {0, 0});
        if (pick.Copy(temp.get(), standard, 1) >= 0) {
            CZuCvElemConvManager* converters = GetZuCvElemConvManager();
            converters->SetData(temp.get(), standard, nullptr);
            converters->DoConvert();
            temp->DeleteFrameRecord();
            // Must be counted before the copy, because new records are appended behind it. With 12
            // records before, an element found at 13 is the new one, while one found at 9 was
            // there already and leaves the answer at 0.
            const std::uint32_t before = dirArrange->GetRecordCount();
            CZuCvProcCtrl copy;
            copy.SetData(temp.get(), standard, nullptr, 0, 0);
            copy.SetPrll({0, 0}, {0, 0});
            // The second copy runs under a control of its own, so the layer exchange asked of the
            // outer control has to be handed on.
            if ((ctrl->m_Settings.EchgLayerFlag & 1) != 0) copy.SetEchgLayer(ctrl->m_Settings.EchgLayer, 0xffff, 1);
            // The answer is the element the copy really received: a copy that failed or
            // wrote nothing answers 0, so no part is left referring to a missing one.
            if (copy.Copy(ctrl->GetFigDir(), dirArrange, 1) >= 0) {
                CQoArrangeCtrl found(ctrl->GetFigDir());
                const std::uint32_t at = found.Find(name);
                if (at > before) result = at;
            }
        }
    }
    // On again afterwards, whatever it was.
    CQoArrangeProc::SetCopyFigCheck(1);
    return result;
}

// Takes the tagged records out of the document before new IDs are asked for. An ID that only these
// records bear is then free and can stay theirs.
int CZuCvProcCtrl::pSxfAttrProc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    auto* ctrl = reinterpret_cast<CZuCvProcCtrl*>(data);
    // Only within one figure; the conversion holds the operation's two figures.
    if (rec == nullptr || ctrl == nullptr || ctrl->m_FigAttrConv.GetFigSrc() != ctrl->m_FigAttrConv.GetFigDir()) return 0;
    int result = 0;
    const CZuCvRecord view = CZuCvRecord::View(*rec);
    if (view.HasSxfAttr() != 0) {
        if (ctrl->m_pSxfAttr != nullptr) ctrl->m_pSxfAttr->RemoveRecord(rec);
        result = 1;
    }
    if (rec->IsNodeType() != 0) result += rec->LoopChildLink(flags, &pSxfAttrProc, data);
    return result;
}

// Gives a record the ID that the conversion holds for its old one. Records that shared an ID share
// the new one too, since the same question gets the same answer.
int CZuCvProcCtrl::pSxfAttrRecord(CQoDtbRecord* rec, CQoProcCtrl*) {
    if (m_Settings.SxfAttrChange == 0) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (view.HasSxfAttr() == 0) return 1;
    // Read first, because the steps below change the record's attributes.
    const CString id = view.GetSxfFigureID();
    view.RemoveSxfTargetAttr();
    if (CZuCvStdTitleCharRec::IsStdTitleCharRec(rec) != 0) RegisterTitleText(rec);
    view.SetSxfFigureID(m_FigAttrConv.GetSxfAttrIDDir(id));
    return 1;
}

// Lends the record to the destination for the registration and gives it back afterwards, so the
// five values saved here must match those restored at the end.
void CZuCvProcCtrl::RegisterTitleText(CQoDtbRecord* rec) {
    CQoFig* dir = GetFigDir();
    if (dir == nullptr) return;
    CQoFig* fig = rec->GetFig();
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    CQoDtb* dtb = rec->GetDtb();
    const int dtbNo = rec->GetDtbNo();
    const std::uint32_t elemNo = rec->GetElemNo();
    // For the time of the registration the text stands, not yet stored, in the
    // destination database it is copied into.
    rec->SetFig(dir);
    rec->SetDtbCtrl(dir->GetDtbCtrl());
    if (CQoDtb* dirDtb = GetDtbDir(dtbNo)) {
        rec->SetDtb(dirDtb);
    } else {
        rec->SetDtbNo(dtbNo);
    }
    rec->SetElemNo(0);
    {
        // The block ends the worker's life before the record returns to its own figure, so the
        // worker sees only the destination.
        CZuCvStdTitleCharRec worker(rec);
        worker.WriteStdTitleRec();
        worker.UpdateAttrRecords(0);
        worker.Detach();
    }
    rec->SetFig(fig);
    rec->SetDtbCtrl(ctrl);
    rec->SetDtb(dtb);
    rec->SetElemNo(elemNo);
}

// Renames a tagged node and the tagged records right behind it that bear the same ID. For node "A"
// followed by lines "A", "B", "A", the first two are renamed; "B" ends the run, so the last "A"
// keeps its ID.
int CZuCvProcCtrl::pLinkAppendFunc(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* state = reinterpret_cast<LinkAppendState*>(data);
    if (state == nullptr || state->ctrl == nullptr) return -1;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (view.HasSxfAttr() == 0) {
        state->lastId.Empty();
        return 0;
    }
    const CString id = view.GetSxfFigureID();
    if (view.IsSxfAttrNodeElem() == 0 && id != state->lastId) {
        state->lastId.Empty();
        return 1;
    }
    state->lastId = id;
    view.SetSxfFigureID(state->ctrl->m_FigAttrConv.GetSxfAttrIDDir(id));
    if (CQoDtbCtrl* dtbCtrl = rec->GetDtbCtrl()) dtbCtrl->Update(*rec);
    return 1;
}

// Renames the records in the work database first and then lets the base class append them. Source
// and destination are set to the same figure, without which pSxfAttrProc would do nothing.
int CZuCvProcCtrl::LinkAppend(CQoFig* fig, CQoDtbRecord& node, CQoWorkDtb& work) {
    if (m_Settings.SxfAttrChange != 0 && fig != nullptr && work.GetDtbTemp() != nullptr) {
        m_FigAttrConv.SetFigSrc(fig);
        m_FigAttrConv.SetFigDir(fig);
        m_FigAttrConv.Reset();
        m_pSxfDirFig = fig;
        BuildSxfDocument(fig, 0);
        m_FigAttrConv.SetSxfXMLTag(m_pSxfAttr);
        CQoDtbTemp* temp = work.GetDtbTemp();
        // Two passes are needed. If removing and renaming shared one pass, the first record would
        // ask for its ID while later ones with the same ID still counted as users of it.
        temp->LoopBaseLinkRead(0x400, &pSxfAttrProc, reinterpret_cast<long>(this), 1);
        LinkAppendState state{this, CString()};
        temp->LoopBaseLinkRead(0x400, &pLinkAppendFunc, reinterpret_cast<long>(&state), 1);
        // Targets are adjusted only when at least one ID was converted, and the document's records
        // are rewritten only when an adjustment took place.
        if (m_Settings.AdjustTargetID != 0 && !m_FigAttrConv.GetSxfAttrIDTblSrc()->IsEmpty() &&
            m_FigAttrConv.AdjustTargetSrcID() > 0 && m_pSxfAttr != nullptr)
            m_pSxfAttr->UpdateRecords();
    }
    return CQoProcCtrl::LinkAppend(fig, node, work);
}
