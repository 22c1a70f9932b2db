/*
 * Checks a drawing against its selected CAD standard and corrects those findings that can be
 * amended. Check first builds one entry per layer, then reads the records through CheckRecord,
 * which files findings under the record's layer and collects the hatching links and rectangles
 * that later steps need. The drawing-level rules that depend on those rectangles run after the
 * loop. AutoAmend works from the stored lists, so it needs a preceding Check of the same drawing;
 * it amends element by element and then makes a second pass for line widths. The member m_infoList
 * carries the state between these steps.
 */
#include "cad/convkernel/stdcheck/zucv_std_check_manager.h"

#include <cstring>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_frame_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_symbol_proc_ctrl.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/convkernel/stdcheck/zucv_std_master.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/util/path_string.h"
#include "platform/mfc/array.h"
#include "platform/ui/message_box.h"

// The context of one element pass: bit 0 of the flags tells that a record lies on the
// outer-frame layer; the rectangle collects the title frame.
struct ZuCvStdCheckPass {
    // The loop callback receives nothing but one long, so the manager travels in the context
    // together with what the pass collects.
    CZuCvStdCheckManager* manager;
    std::uint32_t flags;
    CDtRect rect;
};

namespace {

constexpr int kDtbSelector = 0x201;     // every database that is not a work database
constexpr int kRecordSelector = 0x401;  // every live record, top-level and nested

CString Text(unsigned id) { return ZuCvString(id); }

// The string table keeps the ids of the original library; this finding is the system's
// own, so its text lives here.
constexpr char kUnsupportedLayerFile[] = "図面種類のレイヤファイルは対応していない形式（バージョン %d）です。";

template <class... Args>
CString Formatted(const char* format, const Args&... args) {
    // The arguments go on to a printf-style Format, so their types must fit the placeholders of
    // the text; callers pass strings as plain character pointers.
    CString text;
    text.Format(format, args...);
    return text;
}

template <class... Args>
CString Formatted(unsigned id, const Args&... args) {
    return Formatted(ZuCvString(id), args...);
}

// Answers null without a master, without a selected kind, or when the selected item is of another
// type; callers have to test for it.
CZuCvStdPlanItem* PlanOf(CZuCvStdMaster* master, CQoFig* fig) {
    return master != nullptr ? dynamic_cast<CZuCvStdPlanItem*>(master->GetSelectStdPlanItem(fig)) : nullptr;
}

CZuCvSheet* SheetOf(CQoDtbRecord* rec) {
    const CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    return ctrl != nullptr ? ZuCvCast<CZuCvSheet>(*ctrl, rec->GetDtb()) : nullptr;
}

// On 0 the caller's rectangle is left untouched, which covers both a record without extents and
// one whose extents are empty.
int MaxRect(CQoDtbRecord* rec, DRect* rect) {
    CDtRect r;
    if (!rec->GetMaxRect(&r, 0, 1, nullptr, nullptr) || r.IsEmpty()) return 0;
    *rect = r;
    return 1;
}

// The layer list may be null; the width pass then amends without noting layers.
struct ZuCvStdAmendPass {
    CZuCvStdCheckManager* manager;
    CUIntArray* layers;
};

}  // namespace

// Prefers the settings of the process-wide manager and falls back to this object's own. Check
// takes the drawing-level switches from here, whereas the title frame, line group and frame space
// rules read m_checkSet directly.
CZuCvStdCheckSet* CZuCvStdCheckManager::ProcessCheckSet() {
    CZuCvStdManager* process = GetStdManager();
    return process != nullptr ? process->GetStdCheckManager()->GetStdCheckSet() : &m_checkSet;
}

// The plan and line settings are replaced whole. The frame and text settings are merged: the
// present values are copied, the listed fields overwritten and the result stored, so the remaining
// fields keep their values. The title frame settings are not taken over.
void CZuCvStdCheckManager::SetStdCheckSet(CZuCvStdCheckSet set) {
    m_checkSet.SetStdCheckPlanInfoSet(*set.GetStdCheckPlanInfoSet());
    tagStdCheckFrameSet frame = *m_checkSet.GetStdCheckFrameSet();
    frame.FrameLineWidth = set.GetStdCheckFrameSet()->FrameLineWidth;
    frame.FrameSpace = set.GetStdCheckFrameSet()->FrameSpace;
    m_checkSet.SetStdCheckFrameSet(frame);
    m_checkSet.SetStdCheckLineSet(*set.GetStdCheckLineSet());
    tagStdCheckStrSet str = *m_checkSet.GetStdCheckStrSet();
    str.StrHeight = set.GetStdCheckStrSet()->StrHeight;
    str.StrColor = set.GetStdCheckStrSet()->StrColor;
    str.StrNoUseStr = set.GetStdCheckStrSet()->StrNoUseStr;
    m_checkSet.SetStdCheckStrSet(str);
}

// Tells whether the layer could take the new responsibility without clashing: 0 means another
// layer already bears the resulting name, 1 that the name is free or there is no layer. The name
// is built on a copy, so the layer itself is not renamed, and its own number is left out of the
// comparison.
int CZuCvStdCheckManager::IsLayerNameSame(CZuCvLayerCtrl& layers, CZuCvLayer* layer, int responsibility,
                                          CString responsibilityText) {
    if (layer == nullptr) return 1;
    CZuCvLayer copy(*layer);
    copy.SetResponsibility(responsibility, responsibilityText);
    for (int i = 0; i < layers.GetCount(); ++i) {
        const CZuCvLayer* other = layers.GetZuCvAt(i);
        if (other != nullptr && other->GetNo() != layer->GetNo() && std::strcmp(other->GetName(), copy.GetName()) == 0)
            return 0;
    }
    return 1;
}

int CZuCvStdCheckManager::IsDrawFrame(CQoFig* fig) { return ZuCvStdIsDrawFrame(fig); }

// ---- the layers ----

int CZuCvStdCheckManager::CheckLayNameSpecifyRange(const CString& name, const CString& stdName,
                                                   CZuCvStdLayerInfo* layer) {
    // A user index stands for one character appended to the standard name: 1 gives "1", 9 gives
    // "9", 10 gives "A" and 35 gives "Z". With a range of 9 to 10, a standard name "X" thus
    // accepts "X9" and "XA" but not "X8".
    static const char kAlphabet[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int last = layer->GetEndUserIndex();
    // A start below 1 ends the loop at once and matches nothing; the limit of 35 keeps the
    // subscript inside the alphabet.
    for (int u = layer->GetStartUserIndex(); u >= 1 && u <= last && u <= 35; ++u)
        if (name == stdName + CString(kAlphabet[u - 1], 1)) return 1;
    return 0;
}

// Searches the layers of the drawing kind first, then the additional layers that the standard
// keeps under the name of the kind's owner. On success index is a position in the list that
// addInfo tells: 0 for the kind's own, 1 for the additional one. Without a match index is not
// written, so the caller must preset it.
int CZuCvStdCheckManager::IsFindLayer(CQoFig* fig, const CString& name, int& index, int& addInfo) {
    addInfo = 0;
    CZuCvStdMaster* master = m_pMaster != nullptr ? m_pMaster : GetStdManager()->GetStdMaster();
    CZuCvStdPlanItem* plan = PlanOf(master, fig);
    if (plan == nullptr) return 0;
    auto accepts = [&](CZuCvStdLayerList* list) {
        for (int i = 0; list != nullptr && i < list->GetLayerCount(); ++i) {
            CZuCvStdLayerInfo* layer = list->GetLayer(i);
            // A layer with a user count is matched by name plus one range character; its bare name
            // is then not accepted.
            const bool match = layer->IsUserCount() ? CheckLayNameSpecifyRange(name, layer->GetLayerName(), layer) != 0
                                                    : name == layer->GetLayerName();
            if (match) {
                index = i;
                return true;
            }
        }
        return false;
    };
    if (accepts(plan->GetStdLayerList())) return 1;
    addInfo = 1;
    CZuCvStdItem* std = master->GetSelectStd(fig);
    CZuCvCustomStdItem* owner = plan->GetOwner();
    if (std == nullptr || owner == nullptr) return 0;
    return accepts(std->GetAddInfoLayerList(owner->GetName())) ? 1 : 0;
}

void CZuCvStdCheckManager::MakeStdCheckInfoList(CQoFig* fig, const char* paperText) {
    CZuCvStdMaster* master = m_pMaster != nullptr ? m_pMaster : GetStdManager()->GetStdMaster();
    // Finding the drawing kind reads the standard's definition on first use, so it comes
    // before the standard's frames are looked at.
    CZuCvStdPlanItem* plan = PlanOf(master, fig);
    CZuCvStdItem* std = master->GetSelectStd(fig);
    const int useResponsibility = std != nullptr ? std->GetUseResponsibility() : 1;
    m_infoList.SetFig(fig);
    const CString paper(paperText != nullptr ? paperText : "");
    // A standard without frames leaves none selected, not the frame of the last run.
    if (std != nullptr) {
        m_infoList.SetFlame(nullptr);
        // The paper text only has to contain the frame's name, so "A1 横" selects the frame "A1".
        // The loop runs on after a match, and the last matching frame wins.
        for (int i = 0; i < std->GetFlameList()->GetFlameCount(); ++i)
            if (paper.Find(std->GetFlameList()->GetFlame(i)->GetPaperName().GetString()) >= 0)
                m_infoList.SetFlame(std->GetFlameList()->GetFlame(i));
    }
    // The outer frame is expected on "TTL" unless the drawing kind's layout has an "InFrame" item
    // naming another layer.
    CString frameLayer = "TTL";
    if (plan != nullptr)
        if (CZuCvLayoutItem* item = plan->GetLayoutList()->FindItem("InFrame")) frameLayer = item->GetLayerName();
    const CString titleLayer = "TTL-FRAM";
    CZuCvLayerCtrl* layers = ZuCvFig(fig)->GetZuCvLayerCtrl();
    CZuCvStdPlanCheckInfo* planInfo = m_infoList.GetStdPlanCheckInfo();
    const tagStdCheckPlanInfoSet* plans = m_checkSet.GetStdCheckPlanInfoSet();
    // -1 stands for a layer not found; Check tests for it before it applies the rules on the
    // contents of these layers.
    int ttlNo = -1, titleNo = -1;
    // Without a drawing kind the per-layer lists are emptied, so the element pass finds
    // nothing to check.
    m_infoList.StdCheckInfoClear();
    m_infoList.SymbolCheckInfoClear();
    // The cache of walked links counts positions in the symbol list that has just been emptied, so
    // it has to start over with it.
    m_walkedLinks.clear();
    m_walkedCount = 0;
    ErrorListClear();
    if (plan == nullptr || layers == nullptr) {
        m_infoList.SetTTLLayerNo(-1);
        m_infoList.SetTTLFrameLayerNo(-1);
        m_infoList.SetDrawFrame(IsDrawFrame(fig));
        return;
    }
    // A layer file this system cannot read leaves the kind without layers: one finding
    // says so, rather than one unknown-layer finding for every layer of the drawing.
    const bool unreadable = plan->GetFileVersion() / 1000 > 300;
    // The division drops the last three digits: version 300999 gives 300 and is still read, 301000
    // gives 301 and is reported.
    if (unreadable) planInfo->Add(kZuCvPlanErrorLayerFileVersion, Formatted(kUnsupportedLayerFile, plan->GetFileVersion()));
    CZuCvStdLayerList* stdLayers = plan->GetStdLayerList();
    CZuCvStdLayerList* addInfo =
        std != nullptr && plan->GetOwner() != nullptr ? std->GetAddInfoLayerList(plan->GetOwner()->GetName()) : nullptr;
    const CString delimiter = std != nullptr ? std->GetDelimit() : CString("-");
    for (int i = 0; i < layers->GetCount(); ++i) {
        CZuCvLayer* layer = layers->GetZuCvAt(i);
        if (layer == nullptr) continue;
        // Each layer gets an error list of its own, and the layer's entry refers to it; AutoAmend
        // later walks these lists by index.
        CZuCvStdErrorList* errors = GetStdErrorList(Add());
        // The standard's names carry no responsibility part, so it is taken off before the
        // comparison.
        const CString name = layer->GetNoResponsibilityName(delimiter);
        // Where the standard uses responsibilities, a layer without a recognised one (-1) is not
        // looked up at all and counts as unknown, even if the rest of its name would fit.
        int found = !useResponsibility || layer->GetResponsibility(delimiter) != -1 ? 1 : 0;
        int index = -1, isAdd = 0;
        CZuCvStdLayerInfo* stdLayer = nullptr;
        if (found) {
            found = IsFindLayer(fig, name, index, isAdd);
            // The index has a meaning only together with isAdd, which tells the list it was found
            // in.
            if (index >= 0) stdLayer = isAdd && addInfo != nullptr ? addInfo->GetLayer(index) : stdLayers->GetLayer(index);
        }
        if ((found == 0 || index < 0) && plans->PlanLayerName && !unreadable)
            planInfo->Add(31, Formatted(16307, layer->GetName()));
        // An unknown layer is entered as well, with a null standard layer, so that CheckRecord
        // still finds an entry for the elements lying on it.
        m_infoList.AddCheckInfo(stdLayer, errors, found, layer->GetNo());
        // The names are compared without responsibility, so several layers can match; the last one
        // is kept.
        if (name == frameLayer)
            ttlNo = layer->GetNo();
        else if (name == titleLayer)
            titleNo = layer->GetNo();
    }
    // Only a missing layer is reported here. Whether an existing one holds anything is known after
    // the element pass, and Check then adds the same finding numbers, 32 and 33, with other texts.
    if (plans->PlanTTLLayer && ttlNo < 0) planInfo->Add(32, Text(16677));
    if (m_checkSet.GetStdCheckTTLFrameSet()->TTLFrameExistLayer && titleNo < 0) planInfo->Add(33, Text(16679));
    m_infoList.SetTTLLayerNo(ttlNo);
    m_infoList.SetTTLFrameLayerNo(titleNo);
    m_infoList.SetDrawFrame(IsDrawFrame(fig));
}

// ---- the check ----

void CZuCvStdCheckManager::Check(CQoFig* fig, const char* paperText) {
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return;
    CZuCvStdPlanCheckInfo* plan = m_infoList.GetStdPlanCheckInfo();
    // The clearing has to come before the layer list is made, because that step already adds
    // drawing findings of its own.
    plan->Clear();
    MakeStdCheckInfoList(fig, paperText);
    CZuCvStdMaster* master = m_pMaster != nullptr ? m_pMaster : GetStdManager()->GetStdMaster();
    CZuCvStdItem* std = master->GetSelectStd(fig);
    CZuCvStdPlanItem* kind = PlanOf(master, fig);
    // A drawing that names no installed standard has nothing to be checked against: it
    // gets no findings rather than the failures of every rule.
    if (std == nullptr) return;
    const tagStdCheckPlanInfoSet* plans = ProcessCheckSet()->GetStdCheckPlanInfoSet();
    CZuCvFig* zfig = ZuCvFig(fig);
    if (plans->PlanFileName) {
        const char* path = zfig->GetZuCvPathName();
        const CString name = CQoPathString(path != nullptr ? path : "").GetFname(1);
        if (!plan->CheckFileName(name, kind, std != nullptr ? std->GetFileNameFormat() : CString()))
            plan->Add(28, Text(16302));
    }
    if (plans->PlanPaperSize &&
        !plan->CheckPaperSize(std != nullptr ? std->GetFlameList() : nullptr, paperText != nullptr ? paperText : ""))
        plan->Add(29, Text(16303));
    // The sheets are judged one by one, so a drawing with two failing sheets gets two findings,
    // each with its sheet's name.
    if (plans->PlanCoordinate && zfig->GetZuCvSheetCtrl() != nullptr) {
        CPtrArray sheets;
        CZuCvSheetCtrl* ctrl = zfig->GetZuCvSheetCtrl();
        ctrl->GetSheets(sheets, 1);
        for (int i = 0; i < sheets.GetSize(); ++i) {
            auto* sheet = ZuCvCast<CZuCvSheet>(*ctrl, static_cast<CQoDtb*>(sheets[i]));
            if (!plan->CheckCoordinate(sheet, kind)) plan->Add(30, Formatted(16676, sheet->GetName().GetString()));
        }
    }

    // CheckRecord adds to the frame rectangle and can only raise the layer error, so both must be
    // reset before the loop or the last run would show through.
    m_frameRect.Empty();
    m_bFrameRect = 0;
    plan->SetTTLLayerError(0);
    ZuCvStdCheckPass pass{this, 0, CDtRect()};
    // The context lives on the stack and collects while the loop runs; the rules below read its
    // flags and rectangle, so they cannot be moved ahead of this call.
    fig->GetDtbCtrl()->DtbLoopRead(kDtbSelector, kRecordSelector, CheckLoopFunc, reinterpret_cast<long>(&pass));

    CZuCvLayerCtrl* layers = zfig->GetZuCvLayerCtrl();
    auto layerName = [&](int no) {
        const CQoLayer* layer = layers != nullptr ? layers->GetLayer(no) : nullptr;
        return CString(layer != nullptr ? layer->GetName() : "");
    };
    // The layer exists, but no record read in the pass lay on it: bit 0 was never set.
    if (plans->PlanTTLLayer && m_infoList.GetTTLLayerNo() >= 0 && (pass.flags & 1) == 0)
        plan->Add(32, Formatted(16678, layerName(m_infoList.GetTTLLayerNo()).GetString()));
    const tagStdCheckTTLFrameSet* ttl = m_checkSet.GetStdCheckTTLFrameSet();
    if (ttl->TTLFrameExistLayer && m_infoList.GetTTLFrameLayerNo() >= 0) {
        // An empty rectangle is taken as size 0, so a title layer without usable elements gets the
        // "nothing there" finding and its size is not judged.
        const double w = pass.rect.IsEmpty() ? 0 : pass.rect.Width();
        const double h = pass.rect.IsEmpty() ? 0 : pass.rect.Height();
        if (ZEROUNDER(w) || ZEROUNDER(h)) {
            plan->Add(33, Formatted(16680, layerName(m_infoList.GetTTLFrameLayerNo()).GetString()));
        } else if (ttl->TTLFrameWidthHeight) {
            // The size has to lie between base - lower and base + upper. With base 100 and both
            // ranges 5, a size of 106 gives upper - size = -1 and is wrong; 102 gives 3 and, for
            // the lower limit, -7, and passes.
            auto wrong = [&](double size, int base) {
                const double upper = base + ttl->TTLFrameRangeUpper;
                const double lower = base - ttl->TTLFrameRangeLower;
                return !ZEROOVER(upper - size) || !ZEROUNDER(lower - size);
            };
            // Width and height are judged separately, so one title frame can yield two findings
            // numbered 34.
            if (wrong(w, ttl->TTLFrameBaseWidth)) plan->Add(34, Formatted(16681, ttl->TTLFrameBaseWidth));
            if (wrong(h, ttl->TTLFrameBaseHeight)) plan->Add(34, Formatted(16682, ttl->TTLFrameBaseHeight));
        }
    }
    if (m_checkSet.GetStdCheckLineSet()->LineGroup && std != nullptr &&
        !plan->CheckLineGroup(fig, std->GetLineWidthGroupList(), std->GetLineWidthList()))
        plan->Add(3, Text(16304));
    // The frame can be used here without a test: CheckFrameSpace answers 0 only when one is
    // selected.
    if (!CheckFrameSpace())
        plan->Add(26, Formatted(16306, static_cast<int>(m_infoList.GetFlame()->GetMinSpace())));
}

// Answers 1 for a record whether or not CheckRecord skipped it, so a skipped record does not look
// like a failure to the loop.
int CZuCvStdCheckManager::CheckLoopFunc(std::uint32_t, CQoDtbRecord* rec, long context) {
    auto* pass = reinterpret_cast<ZuCvStdCheckPass*>(context);
    if (pass == nullptr) {
        DebugAssert(0, "CheckLoopFunc: no pass context");
        return -1;
    }
    pass->manager->CheckRecord(rec, pass);
    return 1;
}

// Tells whether a symbol with the same definition link has been checked already. The member
// m_walkedCount marks how far the symbol list has been read: with 3 read and 5 in the list, only
// entries 3 and 4 are fetched. A mark beyond the list's length means the list was emptied, and
// reading starts anew.
bool CZuCvStdCheckManager::IsDefinitionWalked(CQoFig* fig, std::uint32_t link) {
    // Each symbol info is read once, when it is new: a run of S symbols costs O(S).
    if (m_walkedCount > m_infoList.GetSymbolCheckInfoCount()) {
        m_walkedLinks.clear();
        m_walkedCount = 0;
    }
    for (; m_walkedCount < m_infoList.GetSymbolCheckInfoCount(); ++m_walkedCount) {
        const CZuCvStdSymbolCheckInfo* seen = m_infoList.GetSymbolCheckInfo(m_walkedCount);
        CZuCvRecord other;
        // An entry whose record cannot be read is passed over for good, since the mark moves on
        // regardless.
        if (fig->GetDtbCtrl()->Read(seen->GetDtbNo(), static_cast<std::uint32_t>(seen->GetElemNo()), &other) < 0) continue;
        const _ArrangeExAttr* theirs = CQoArrangeProc::GetArrangeExAttr(&other);
        if (other.IsZuCvSymbolRec() && theirs != nullptr) m_walkedLinks.insert(theirs->Link);
    }
    return m_walkedLinks.count(link) != 0;
}

// Sorts a record into one of two ways: a symbol is handed over whole to CheckSymbol, once per
// definition, and other elements run through the single rules with a fresh error kind to collect
// their findings.
void CZuCvStdCheckManager::CheckRecord(CQoDtbRecord* rec, ZuCvStdCheckPass* pass) {
    if (rec == nullptr) return;
    CZuCvSheet* sheet = SheetOf(rec);
    if (sheet == nullptr || !sheet->IsSheetDtb(1)) return;
    const int layerNo = static_cast<int>(rec->GetLayNo());
    const bool onFrameLayer = layerNo == m_infoList.GetTTLLayerNo();
    // Set before the look-up of the check routines, so a record that has none still proves that
    // the frame layer is in use.
    if (onFrameLayer) pass->flags |= 1;
    CZuCvCustomStdCheckEntityProc* proc = CZuCvRecord::View(*rec).GetZuCvStdCheckEntityProc();
    if (proc == nullptr) return;
    CZuCvStdCheckInfo* info = m_infoList.FindStdCheckInfo(layerNo);
    CQoFig* fig = m_infoList.GetFig();
    CZuCvStdMaster* master = m_pMaster != nullptr ? m_pMaster : GetStdManager()->GetStdMaster();
    CZuCvStdItem* std = master->GetSelectStd(fig);
    CZuCvRecord view = CZuCvRecord::View(*rec);
    // Symbols are handled before the layer entry is tested, so one on a layer without an entry is
    // still checked. Its group carries the whole info list instead of an error kind. Of two
    // symbols with the same link the second is skipped.
    if (view.IsZuCvSymbolRec()) {
        const _ArrangeExAttr* mine = CQoArrangeProc::GetArrangeExAttr(rec);
        if (mine != nullptr && IsDefinitionWalked(fig, mine->Link)) return;
        CZuCvStdCheckItemGroup group;
        group.SetDtbNo(rec->GetDtbNo());
        group.SetElemNo(static_cast<int>(rec->GetElemNo()));
        group.SetDtbRecord(rec);
        group.SetStdCheckInfoList(&m_infoList);
        group.SetStdCheckSet(&m_checkSet);
        proc->CheckSymbol(&group);
        return;
    }
    // This also ends the check of elements when the drawing has no kind, as the layer entries are
    // then empty.
    if (info == nullptr) return;
    CZuCvStdPlanCheckInfo* plan = m_infoList.GetStdPlanCheckInfo();
    // One number is entered per hatching, repeats included; ChangeHatchingArrange later tells from
    // the repeats that a definition is shared.
    if (view.IsZuCvHatchingRec())
        if (const _HatchInfo* hatch = CQoHatching::GetInfo(rec, 0); hatch != nullptr && hatch->Param.Type == 2)
            plan->AddHatchingLinkNo(hatch->Param.Pattern.PatternNo);
    CZuCvStdErrorList* errors = info->GetStdErrorList();
    // The kind is created ahead of the rules because they write into it; it is removed at the end
    // if none did. The number of kinds in a list thus equals the number of elements with findings.
    const int kindIndex = errors->Add();
    CZuCvStdErrorKind* kind = errors->GetErrorKind(kindIndex);
    if (layerNo == m_infoList.GetTTLFrameLayerNo()) {
        // A point-type record adds its position, translated to paper coordinates, as MaxRect would
        // turn down empty extents; the others add their extents.
        if (rec->IsPointType()) {
            DPoint p{};
            rec->GetDtPoint(&p);
            const DPoint paper = TranslateArrangeLayoutPoint(p, rec->GetDtb()->GetArrangeParam());
            pass->rect.OR(paper);
        } else if (DRect r; MaxRect(rec, &r)) {
            pass->rect.OR(r);
        }
    }
    CZuCvStdCheckItemGroup group;
    group.SetDtbNo(rec->GetDtbNo());
    group.SetElemNo(static_cast<int>(rec->GetElemNo()));
    group.SetDtbRecord(rec);
    group.SetStdErrorKind(kind);
    group.SetStdLayerInfo(info->GetStdLayerInfo());
    group.SetFlame(m_infoList.GetFlame());
    group.SetStdCheckSet(&m_checkSet);
    group.SetCheckDimensionAttr(std != nullptr ? std->GetCheckDimensionAttr() : nullptr);
    group.SetFrame(onFrameLayer ? 1 : 0);
    group.SetLineWidth(std != nullptr ? std->GetLineWidthList() : nullptr);
    group.SetStdPlanCheckInfo(plan);
    group.SetFontSize(std != nullptr ? std->GetFontList() : nullptr);
    group.SetStdCheckInfoList(&m_infoList);
    // These rules run with or without a selected frame; each gets the same group and so adds to
    // the same error kind.
    proc->CheckLineStyle(&group);
    proc->CheckLineWidth(&group);
    proc->CheckLineColor(&group);
    proc->CheckStrHeight(&group);
    proc->CheckStrColor(&group);
    proc->CheckNoUseStr(&group);
    proc->CheckPointColor(&group);
    if (m_infoList.GetFlame() != nullptr) {
        if (CZuCvStdPlanItem* kindItem = PlanOf(master, fig)) group.SetLayoutList(kindItem->GetLayoutList());
        // The error stays set for the rest of the pass, so from the first failing element on the
        // frame colour is no longer checked, for later elements either. AutoAmend reads the same
        // flag to decide whether to move the frame.
        if (!proc->CheckFrameLayer(&group)) plan->SetTTLLayerError(1);
        proc->CheckFrameWidth(&group);
        if (!plan->IsTTLLayerError()) proc->CheckFrameColor(&group);
        const int type = view.GetZuCvDataType();
        // Only unfilled elements of data type 3 or 4 that the routine accepts as frame elements
        // widen the rectangle, from which CheckFrameSpace measures the margins.
        if (proc->IsFrameElem(rec, fig) && (type == 3 || type == 4) && !rec->IsFillElem())
            if (DRect r; MaxRect(rec, &r)) {
                // The flag, not the rectangle, tells whether anything was collected; the first
                // extents are assigned and later ones merged.
                if (m_bFrameRect)
                    m_frameRect.OR(r);
                else
                    m_frameRect = r;
                m_bFrameRect = 1;
            }
    }
    if (kind->GetErrorCount() == 0) errors->Delete(kindIndex);
}

// Compares the margins with the selected frame's least ones, from two sources: the frame data
// stored with the drawing and the frame elements collected in the pass. One failing source is
// enough for 0. Without a selected frame, or with the rule switched off, the answer is 1.
int CZuCvStdCheckManager::CheckFrameSpace() {
    const CZuCvFlame* frame = m_infoList.GetFlame();
    if (frame == nullptr || !m_checkSet.GetStdCheckFrameSet()->FrameSpace) return 1;
    CQoFig* fig = m_infoList.GetFig();
    int result = 1;
    // Zeroed first, so without a stored block Draw stays 0 and the stored margins are not judged.
    ZuCvFrameLineData info{};
    info.Version = kZuCvFrameVersion;
    if (CZuCvExtraDataCtrl* ctrl = fig != nullptr ? ZuCvFig(fig)->GetZuCvExtraDataCtrl() : nullptr)
        if (CZuCvFrameExtraData* block = ctrl->GetZuCvFrameDataEx()) block->GetFrameInfo(&info);
    if (info.Draw) {
        // The binding strip counts towards the left margin only. If the frame demands 20, a stored
        // left of 10 with a binding of 10 leaves 20 - 20 = 0 and passes; without binding 10
        // remains and the rule fails.
        const double extra = info.Binding ? info.BindingWidth : 0;
        if (ZEROGR(frame->GetLeftSpace() - (info.Left + extra)) || ZEROGR(frame->GetRightSpace() - info.Right) ||
            ZEROGR(frame->GetTopSpace() - info.Top) || ZEROGR(frame->GetBottomSpace() - info.Bottom))
            result = 0;
    }
    if (m_bFrameRect && fig != nullptr && fig->GetFigInt() != nullptr) {
        DRect area{};
        fig->GetFigInt()->GetArea(&area);
        // The distances run from the drawing area's edges to the collected rectangle, with y
        // pointing up. For an area 0 to 800 wide and a rectangle from 20 to 790, left is 20 and
        // right is 10.
        const double left = m_frameRect.Min.x - area.Min.x;
        const double right = area.Max.x - m_frameRect.Max.x;
        const double top = area.Max.y - m_frameRect.Max.y;
        const double bottom = m_frameRect.Min.y - area.Min.y;
        // Only a margin that is too small fails; a wider one gives a negative difference and
        // passes.
        if (ZEROGR(frame->GetLeftSpace() - left) || ZEROGR(frame->GetRightSpace() - right) ||
            ZEROGR(frame->GetTopSpace() - top) || ZEROGR(frame->GetBottomSpace() - bottom))
            return 0;
    }
    return result;
}

// ---- the amendment ----

int CZuCvStdCheckManager::AmendRecAttr(CQoDtbRecord* rec, CZuCvStdErrorList* list, int k, CZuCvStdAutoAmendSet* amend) {
    // The entry is sought by the layer the record lies on now; a record on a layer without one is
    // left alone.
    CZuCvStdCheckInfo* info = m_infoList.FindStdCheckInfo(static_cast<int>(rec->GetLayNo()));
    if (info == nullptr) return 0;
    CZuCvStdErrorKind* kind = list->GetErrorKind(k);
    if (kind->GetErrorCount() == 0) return 0;
    CZuCvCustomStdCheckEntityProc* proc = CZuCvRecord::View(*rec).GetZuCvStdCheckEntityProc();
    if (proc == nullptr) return 0;
    CQoFig* fig = m_infoList.GetFig();
    CZuCvStdMaster* master = m_pMaster != nullptr ? m_pMaster : GetStdManager()->GetStdMaster();
    CZuCvStdItem* std = master->GetSelectStd(fig);
    const int frameFlag = static_cast<int>(rec->GetLayNo()) == m_infoList.GetTTLLayerNo() ? 1 : 0;
    const bool frameRecord = CZuCvRecord::View(*rec).IsZuCvFrameRec() != 0;
    int changed = 0;
    for (int i = 0; i < kind->GetErrorInfoCount(); ++i) {
        const CZuCvStdErrorInfo* error = kind->GetErrorInfo(i);
        if (!error->GetIsAmend()) continue;
        // A new group for each finding keeps data set for one routine from reaching the next.
        CZuCvStdCheckItemGroup group;
        group.SetDtbRecord(rec);
        group.SetDtbNo(rec->GetDtbNo());
        group.SetElemNo(static_cast<int>(rec->GetElemNo()));
        group.SetStdAutoAmendSet(amend);
        group.SetFrame(frameFlag);
        // Only the routines' own answers count: an amendment that changed nothing is no
        // change of the record.
        switch (error->GetErrorKind()) {
            case 0: case 8: case 14: case 20: case 23:
                group.SetStdLayerInfo(info->GetStdLayerInfo());
                group.SetCheckDimensionAttr(std != nullptr ? std->GetCheckDimensionAttr() : nullptr);
                group.SetStdCheckSet(&m_checkSet);
                changed |= proc->AmendLineStyle(&group) != 0;
                break;
            case 2: case 10: case 16: case 22:
                group.SetStdLayerInfo(info->GetStdLayerInfo());
                group.SetCheckDimensionAttr(std != nullptr ? std->GetCheckDimensionAttr() : nullptr);
                group.SetStdCheckSet(&m_checkSet);
                changed |= proc->AmendLineColor(&group) != 0;
                break;
            // Text height and unusable characters are amended from the data collected for the
            // whole drawing, text colour from the layer's definition.
            case 4: case 11: case 17:
                group.SetStdPlanCheckInfo(m_infoList.GetStdPlanCheckInfo());
                changed |= proc->AmendStrHeight(&group) != 0;
                break;
            case 5: case 12: case 18:
                group.SetStdLayerInfo(info->GetStdLayerInfo());
                changed |= proc->AmendStrColor(&group) != 0;
                break;
            case 6: case 13: case 19:
                group.SetStdPlanCheckInfo(m_infoList.GetStdPlanCheckInfo());
                changed |= proc->AmendNoUseStr(&group) != 0;
                break;
            case 7:
                group.SetStdLayerInfo(info->GetStdLayerInfo());
                changed |= proc->AmendPointColor(&group) != 0;
                break;
            // The same finding number can belong to a frame record or to an ordinary element on
            // the frame layer, and each has its own routine. The width also needs the selected
            // frame; without one nothing is changed.
            case 24:
                if (m_infoList.GetFlame() == nullptr) break;
                group.SetStdPlanCheckInfo(m_infoList.GetStdPlanCheckInfo());
                group.SetFlame(m_infoList.GetFlame());
                changed |= (frameRecord ? proc->AmendFrameWidth(&group) : proc->AmendLineWidth(&group)) != 0;
                break;
            case 25:
                group.SetStdLayerInfo(info->GetStdLayerInfo());
                changed |= (frameRecord ? proc->AmendFrameColor(&group) : proc->AmendLineColor(&group)) != 0;
                break;
            default:
                break;  // line widths go to the width pass
        }
    }
    return changed;
}

// Goes through the findings of the last check, re-reading each record from the database since the
// lists hold only its numbers. A layer is noted once per amended record, so amendedLayers can
// contain repeats.
void CZuCvStdCheckManager::AutoAmend(CQoFig* fig, CUIntArray* amendedLayers, CZuCvLayerCtrl* layers) {
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    auto note = [&](const CQoDtbRecord& rec) {
        if (amendedLayers != nullptr) amendedLayers->Add(rec.GetLayNo());
    };
    for (int l = 0; l < GetStdErrorListCount(); ++l) {
        CZuCvStdErrorList* list = GetStdErrorList(l);
        for (int k = 0; k < list->GetErrorCount(); ++k) {
            CZuCvStdErrorKind* kind = list->GetErrorKind(k);
            if (kind->GetErrorInfoCount() == 0) continue;
            const CZuCvStdErrorInfo* first = kind->GetErrorInfo(0);
            CZuCvRecord rec;
            // For a symbol the list names the placed symbol, while the findings name the element
            // to be amended; otherwise the first finding names the record itself, and the others
            // of its kind belong to the same one.
            const bool symbol = list->GetSymbolError() != 0;
            const int dtb = symbol ? list->GetSymbolDtbNo() : first->GetDtbNo();
            const int elem = symbol ? list->GetSymbolElemNo() : first->GetElemNo();
            if (ctrl->Read(dtb, static_cast<std::uint32_t>(elem), &rec) < 0) continue;
            // Done ahead of the amendment, so that changes to a hatching's pattern do not show in
            // other hatchings drawn from the same definition.
            ChangeHatchingArrange(&rec);
            if (symbol) {
                CZuCvRecord element;
                if (ctrl->Read(first->GetDtbNo(), static_cast<std::uint32_t>(first->GetElemNo()), &element) < 0) continue;
                if (AmendRecAttr(&element, list, k, &m_amendSet)) note(element);
                // The placed symbol's definition is refreshed on the amended element's layer.
                if (const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec)) {
                    // The refresh runs for each kind with findings, whether or not the element was
                    // changed.
                    CZuCvSymbolProcCtrl refresh;
                    refresh.SetData(ZuCvFig(fig));
                    CQoArrangeParam place;
                    place.LayNo = static_cast<std::uint16_t>(element.GetLayNo());
                    refresh.SetArrangeParam(place);
                    refresh.SymbolReplace(ZuCvFig(fig), attr->Link);
                }
                continue;
            }
            // The hatching may have been given its own definition: read it again.
            ctrl->Read(dtb, static_cast<std::uint32_t>(elem), &rec);
            if (AmendRecAttr(&rec, list, k, &m_amendSet)) note(rec);
        }
    }
    CZuCvStdPlanCheckInfo* plan = m_infoList.GetStdPlanCheckInfo();
    CZuCvFrameRec frame;
    // The frame is moved only if the check raised the layer error and a frame record, an entry for
    // its layer and a routine are all found. The caller's layer control is used in this step
    // alone.
    if (plan->IsTTLLayerError() && ZuCvFig(fig)->GetFrameRecordEx(&frame, 0))
        if (CZuCvStdCheckInfo* info = m_infoList.FindStdCheckInfo(static_cast<int>(frame.GetLayNo())))
            if (CZuCvCustomStdCheckEntityProc* proc = frame.GetZuCvStdCheckEntityProc()) {
                CZuCvStdCheckItemGroup group;
                group.SetDtbRecord(&frame);
                group.SetStdLayerInfo(info->GetStdLayerInfo());
                CZuCvStdMaster* master = m_pMaster != nullptr ? m_pMaster : GetStdManager()->GetStdMaster();
                if (CZuCvStdPlanItem* kind = PlanOf(master, fig)) group.SetLayoutList(kind->GetLayoutList());
                group.SetLayerCtrl(layers);
                group.SetStdAutoAmendSet(&m_amendSet);
                proc->AmendFrameLayer(&group);
            }
    // Line widths are amended here over the records of the drawing and not from the stored
    // findings, which is why AmendRecAttr passes over their finding numbers.
    ZuCvStdAmendPass pass{this, amendedLayers};
    ctrl->DtbLoopRead(kDtbSelector, kRecordSelector, AmendLineWidthLoopFunc, reinterpret_cast<long>(&pass));
    // Clear sets this flag to 1, so the message appears only if it was reset to 0 since and a
    // frame is selected.
    if (!plan->IsFrameAmend() && m_infoList.GetFlame() != nullptr) {
        CZuCvStdMaster* master = m_pMaster != nullptr ? m_pMaster : GetStdManager()->GetStdMaster();
        CZuCvStdItem* std = master->GetSelectStd(fig);
        const int number = static_cast<int>(m_infoList.GetFlame()->GetLineWidth());
        // The frame's width number counts from 1; 0 (the default) or a number beyond the
        // list names no width, and the message then shows none rather than reading
        // outside the list.
        const CZuCvLineWidth* widths = std != nullptr ? std->GetLineWidthList() : nullptr;
        const double width = widths != nullptr && number >= 1 && number <= widths->GetLineWidthCount()
                                 ? widths->GetLineWidth(number - 1)
                                 : 0.0;
        ZuMessageBox(Formatted(16305, width), platform::ui::MB_ICONINFORMATION, 0);
    }
}

// Records without a context or a routine are passed over with 1, the same answer as after an
// amendment.
int CZuCvStdCheckManager::AmendLineWidthLoopFunc(std::uint32_t, CQoDtbRecord* rec, long context) {
    auto* pass = reinterpret_cast<ZuCvStdAmendPass*>(context);
    if (pass == nullptr || rec == nullptr) return 1;
    CZuCvCustomStdCheckEntityProc* proc = CZuCvRecord::View(*rec).GetZuCvStdCheckEntityProc();
    if (proc == nullptr) return 1;
    CZuCvStdCheckManager* self = pass->manager;
    CQoFig* fig = self->m_infoList.GetFig();
    CZuCvStdMaster* master = self->m_pMaster != nullptr ? self->m_pMaster : GetStdManager()->GetStdMaster();
    CZuCvStdItem* std = master->GetSelectStd(fig);
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(rec);
    group.SetDtbNo(rec->GetDtbNo());
    group.SetElemNo(static_cast<int>(rec->GetElemNo()));
    group.SetFlame(self->m_infoList.GetFlame());
    group.SetStdPlanCheckInfo(self->m_infoList.GetStdPlanCheckInfo());
    group.SetStdAutoAmendSet(&self->m_amendSet);
    group.SetCheckDimensionAttr(std != nullptr ? std->GetCheckDimensionAttr() : nullptr);
    group.SetStdCheckSet(&self->m_checkSet);
    group.SetFrame(static_cast<int>(rec->GetLayNo()) == self->m_infoList.GetTTLLayerNo() ? 1 : 0);
    // The frame routine runs only when the line routine changed nothing. Both stand before the
    // test of the layer list, so widths are amended even if the caller wants no layers noted.
    if ((proc->AmendLineWidth(&group) || proc->AmendFrameWidth(&group)) && pass->layers != nullptr)
        pass->layers->Add(rec->GetLayNo());
    return 1;
}

// Gives a pattern hatching a definition of its own when others share it: the definition's elements
// are copied, a new definition is made of them, and the hatching is turned over to it. If an
// earlier step fails, the hatching keeps the shared one.
void CZuCvStdCheckManager::ChangeHatchingArrange(CZuCvRecord* rec) {
    if (rec == nullptr || !rec->IsZuCvHatchingRec()) return;
    _HatchInfo* hatch = CQoHatching::GetInfo(rec, 0);
    if (hatch == nullptr || hatch->Param.Type != CQoHatching::Pattern) return;
    const std::int32_t link = hatch->Param.Pattern.PatternNo;
    CZuCvStdPlanCheckInfo* plan = m_infoList.GetStdPlanCheckInfo();
    // A definition with a single user can be changed in place. Of two hatchings on link 5, the
    // first gets a copy and the second, now alone, keeps 5.
    if (!plan->IsSameHatchingLinkNo(link)) return;
    CQoFig* fig = rec->GetFig() != nullptr ? rec->GetFig() : m_infoList.GetFig();
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return;
    CQoArrangeCtrl arrange(fig);
    const int defs = arrange.GetDtbNo();
    CQoDtbRecord definition;
    if (ctrl->Read(defs, static_cast<std::uint32_t>(link), &definition) < 0) return;
    // The definition's elements, copied in place into a work database, make the new one.
    std::vector<int> children;
    // The number of records in the database bounds the walk, so a chain of links that runs in a
    // circle still ends.
    const long bound = ctrl->GetRecordCount(defs);
    for (std::uint32_t child = definition.GetLinkChild(); child != 0 && static_cast<long>(children.size()) < bound;) {
        children.push_back(static_cast<int>(child));
        CQoDtbRecord next;
        if (ctrl->Read(defs, child, &next) < 0) break;
        child = next.GetLinkNext();
    }
    CQoWorkDtb work;
    const int workNo = work.Open(fig, 3, -2, 0x203);
    if (workNo < 0) return;
    CQoProcCtrl copy;
    copy.SetData(fig, ctrl->GetPtr(defs), children.data(), static_cast<int>(children.size()), 0);
    // A parallel shift from the origin to the origin moves nothing, so the copies keep their
    // coordinates.
    copy.SetPrll(DPoint{0, 0}, DPoint{0, 0});
    copy.Copy(fig, ctrl->GetPtr(workNo), 1);
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&definition);
    // The new definition takes over the old one's node and attributes, and a result of 0 means
    // none was made. The work database is closed only afterwards, as it is the source of the
    // elements.
    const std::uint32_t fresh = arrange.Add(fig, workNo, 0xffff, definition.GetDtNode(), 0, attr, nullptr);
    work.Close();
    if (fresh == 0) return;
    // Looks among the hatching's children for the first with placement attributes, again bounded
    // by the record count. That child's link and the hatching's pattern number name the same
    // definition, so both are changed and both records written back.
    for (std::uint32_t child = rec->GetLinkChild(), seen = 0; child != 0 && seen < static_cast<std::uint32_t>(ctrl->GetRecordCount(rec->GetDtbNo())); ++seen) {
        CQoDtbRecord placement;
        if (ctrl->Read(rec->GetDtbNo(), child, &placement) < 0) break;
        if (_ArrangeExAttr* placed = CQoArrangeProc::GetArrangeExAttr(&placement)) {
            if (placed->Link >= 1) {
                placed->Link = fresh;
                ctrl->Update(placement);
                hatch->Param.Pattern.PatternNo = static_cast<std::int32_t>(fresh);
                ctrl->Update(*rec);
            }
            break;
        }
        child = placement.GetLinkNext();
    }
    // The collected list has to follow the change, or the next hatching on the old link would
    // still be taken as sharing it.
    plan->ReplaceHatchingLinkNo(link, static_cast<int>(fresh));
}
