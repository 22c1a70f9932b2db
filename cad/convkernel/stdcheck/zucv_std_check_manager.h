// CZuCvStdCheckManager: checks one drawing against the standard and drawing kind the
// master selects for it, keeps the findings in one error list per figure layer and the
// drawing-level findings in the plan check info, and amends the marked findings on
// request. The drawing-level checks are made here; every element-level check and
// amendment goes to the element's standard-check entity process through one check item
// group per element.
//
// Messages (the converter kernel's string table): 16302 file name, 16303 paper size,
// 16304 width ratio, 16305 frame width not set, 16306 margins, 16307 unknown layer,
// 16676 sheet coordinates, 16677 to 16682 outer and title frame; and the system's own
// message for a layer file of a format this system cannot read.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "cad/convkernel/stdcheck/zucv_no_use_string.h"
#include "cad/convkernel/stdcheck/zucv_std_array.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/kernel/geom/dt_rect.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CQoFig;
class CUIntArray;
class CZuCvFig;
class CZuCvLayer;
class CZuCvLayerCtrl;
class CZuCvRecord;
class CZuCvStdLayerInfo;
class CZuCvStdMaster;
struct ZuCvStdCheckPass;

class CZuCvStdCheckManager {
public:
    CZuCvStdCheckManager() = default;
    CZuCvStdCheckManager(const CZuCvStdCheckManager&) = delete;
    CZuCvStdCheckManager& operator=(const CZuCvStdCheckManager&) = delete;

    void SetStdMaster(CZuCvStdMaster* master) { m_pMaster = master; }
    CZuCvStdMaster* GetStdMaster() const { return m_pMaster; }
    CZuCvStdCheckInfoList* GetStdCheckInfoList() { return &m_infoList; }
    CZuCvStdCheckSet* GetStdCheckSet() { return &m_checkSet; }
    CZuCvStdAutoAmendSet* GetStdAutoAmendSet() { return &m_amendSet; }
    CZuCvNoUseStringList* GetNoUseStringList() { return &m_noUse; }
    // Copies the plan switches, the frame width and margin switches, the line switches
    // and the three text switches; the rest keeps its values.
    void SetStdCheckSet(CZuCvStdCheckSet set);

    int Add() { return m_errorLists.Add(new CZuCvStdErrorList); }
    CZuCvStdErrorList* GetStdErrorList(int i) const { return m_errorLists.GetAt(i); }
    int GetStdErrorListCount() const { return m_errorLists.GetCount(); }
    void ErrorListClear() { m_errorLists.Clear(); }

    CDtRect* GetFrameLayerLineMaxRect() { return &m_frameRect; }
    int IsFrameLayerLineMaxRect() const { return m_bFrameRect; }
    void SetIsFrameLayerLineMaxRect(int v) { m_bFrameRect = v; }

    // Runs the whole check; the paper text names the drawing's paper. Without a figure or
    // its database control the previous results stay.
    void Check(CQoFig* fig, const char* paperText);
    // Amends the marked findings of the last check and appends the layer number of every
    // changed record (repeats possible).
    void AutoAmend(CQoFig* fig, CUIntArray* amendedLayers, CZuCvLayerCtrl* layers);
    // Gives a pattern hatching whose definition other hatchings share its own copy.
    void ChangeHatchingArrange(CZuCvRecord* rec);
    // 0 when giving the layer that responsibility would make its name another layer's.
    int IsLayerNameSame(CZuCvLayerCtrl& layers, CZuCvLayer* layer, int responsibility, CString responsibilityText);

    // Record callbacks of the element passes (flags, record, the pass context).
    static int CheckLoopFunc(std::uint32_t flags, CQoDtbRecord* rec, long context);
    static int AmendLineWidthLoopFunc(std::uint32_t flags, CQoDtbRecord* rec, long context);

private:
    void MakeStdCheckInfoList(CQoFig* fig, const char* paperText);
    int IsFindLayer(CQoFig* fig, const CString& name, int& index, int& addInfo);
    int CheckLayNameSpecifyRange(const CString& name, const CString& stdName, CZuCvStdLayerInfo* layer);
    int CheckFrameSpace();
    int IsDrawFrame(CQoFig* fig);
    int AmendRecAttr(CQoDtbRecord* rec, CZuCvStdErrorList* list, int kind, CZuCvStdAutoAmendSet* amend);
    void CheckRecord(CQoDtbRecord* rec, ZuCvStdCheckPass* pass);
    // The plan switches of the process-wide manager (this one when there is none).
    CZuCvStdCheckSet* ProcessCheckSet();
    // Whether a symbol of the run already walked the definition; the walked symbols'
    // definitions are kept in a set that follows the run's list of symbol infos.
    bool IsDefinitionWalked(CQoFig* fig, std::uint32_t link);

    CZuCvStdCheckInfoList m_infoList;
    CZuCvStdMaster* m_pMaster = nullptr;
    CZuCvStdCheckSet m_checkSet;
    CZuCvStdAutoAmendSet m_amendSet;
    CZuCvNoUseStringList m_noUse;
    ZuCvOwnedArray<CZuCvStdErrorList> m_errorLists;
    CDtRect m_frameRect;
    std::int32_t m_bFrameRect = 0;
    std::unordered_set<std::uint32_t> m_walkedLinks;
    int m_walkedCount = 0;
};
