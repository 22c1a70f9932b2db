// Layers: every element record carries a layer number; the layer table gives each layer a
// unique number and name, keeps them in the order the user sees, knows the active layer
// and holds the figure's layer filters with the active filter. Names are kept and compared
// exactly as stored: no trimming, no case folding.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_layer_rules.h"
#include "cad/kernel/dtb/qo_ptr_array.h"
#include "cad/kernel/figure/qo_numbered_table.h"
#include "cad/kernel/util/data_array.h"
#include "platform/mfc/mfc_string.h"

class CArchive;
class CQoExtraData;
class CQoFilter;
struct DtbLayerTally;

class CQoLayer : public CObject {
    VT_DECLARE_SERIAL(CQoLayer)

public:
    enum : std::uint32_t { kPrint = 0x1, kScaleXY = 0x10, kNoTarget = 0x100, kUsed = 0x1000 };
    enum : std::uint32_t { kRulePen = 0x1, kRuleColorNo = 0x2, kRuleLineStyle = 0x4 };

    CQoLayer() = default;
    CQoLayer(const CQoLayer& other);
    CQoLayer& operator=(const CQoLayer& other);
    ~CQoLayer() override = default;

    std::uint16_t GetNo() const { return m_wNo; }
    int IsReserved() const { return m_wNo == 0 ? 1 : 0; }
    const char* GetName() const { return m_strName; }
    int SetName(const char* name);  // null or empty: 0
    const char* GetComment() const { return m_strComment; }
    int SetComment(const char* comment);  // null: 0

    // 0 hidden, 1 visible only, 2 visible and editable; other values are stored as 2.
    int GetCondition() const { return m_nCondition; }
    int SetCondition(int condition);
    int IsVisible() const { return m_nCondition != 0 ? 1 : 0; }
    int IsEnabled() const { return m_nCondition == 2 ? 1 : 0; }

    void SetPrint(int on) { SetFlag(kPrint, on); }
    int IsPrint() const { return (m_dwFlags & kPrint) != 0 ? 1 : 0; }
    void SetScaleXY(int on) { SetFlag(kScaleXY, on); }
    std::uint32_t IsScaleXY() const { return m_dwFlags & kScaleXY; }
    void SetNoTarget(int on) { SetFlag(kNoTarget, on); }
    int IsNoTarget() const { return (m_dwFlags & kNoTarget) != 0 ? 1 : 0; }
    std::uint32_t IsUsed() const { return m_dwFlags & kUsed; }
    void SetUsed(int on);
    std::uint32_t GetUsedCount() const { return m_dwUsed; }
    std::uint32_t GetFlags() const { return m_dwFlags; }

    // The vertical pair given out is the horizontal one unless the scales are separate.
    QoLayerScale GetScale(int* a = nullptr, int* b = nullptr, int* c = nullptr,
                          int* d = nullptr) const;
    // 0 when a or b is below 1. The vertical pair takes c/d only with separate scales and
    // c, d at least 1; otherwise a/b.
    int SetScale(int a, int b, int c, int d);

    std::uint32_t GetRuleAttr() const { return m_dwRuleAttr; }
    void SetRuleAttr(std::uint32_t attr) { m_dwRuleAttr = attr; }
    int IsRulePen() const { return (m_dwRuleAttr & kRulePen) != 0 ? 1 : 0; }
    int IsRuleColorNo() const { return (m_dwRuleAttr & kRuleColorNo) != 0 ? 1 : 0; }
    int IsRuleLineStyle() const { return (m_dwRuleAttr & kRuleLineStyle) != 0 ? 1 : 0; }
    int GetRulePen() const { return m_nRulePen; }
    void SetRulePen(int pen) { m_nRulePen = pen; }
    int GetRuleColorNo() const { return m_nRuleColorNo; }
    void SetRuleColorNo(int colour) { m_nRuleColorNo = colour; }
    int GetRuleLineStyleNo() const { return m_nRuleLineStyleNo; }
    void SetRuleLineStyleNo(int style) { m_nRuleLineStyleNo = style; }
    std::uint32_t GetRuleElemType() const { return m_dwRuleElemType; }
    void SetRuleElemType(std::uint32_t kinds) { m_dwRuleElemType = kinds; }

    // Named byte blocks attached to the layer; RemoveAttr (null) removes all of them.
    virtual const void* GetAttr(const char* name, unsigned long* size) const;
    virtual int SetAttr(const char* name, const void* data, unsigned long size);
    virtual int RemoveAttr(const char* name);

    // The record "@Layer@": version 3 written, 1 to 3 read.
    void Serialize(CArchive& ar) override;

private:
    friend class CQoLayerCtrl;
    void SetFlag(std::uint32_t bit, int on) { m_dwFlags = on ? m_dwFlags | bit : m_dwFlags & ~bit; }
    // A zero in a pair makes it 1/1; the doubles follow the integers.
    void NormalizeScale();

    CString m_strName;
    std::uint16_t m_wNo = 0;
    std::int32_t m_nCondition = 2;
    std::int32_t m_nScale[4] = {1, 1, 1, 1};
    std::uint32_t m_dwFlags = kPrint;
    std::uint32_t m_dwUsed = 0;
    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;
    CString m_strComment;
    std::uint32_t m_dwRuleAttr = 0;
    std::int32_t m_nRulePen = 0;
    std::int32_t m_nRuleColorNo = 0;
    std::int32_t m_nRuleLineStyleNo = 0;
    std::int32_t m_nRuleFourth = 0;
    std::uint32_t m_dwRuleElemType = 0;
    std::uint8_t m_Reserve[16]{};
    CQoDataArray m_Attr;
};

class CQoLayerCtrl : public CQoFigEntity {
    VT_DECLARE_SERIAL(CQoLayerCtrl)

public:
    static constexpr int kHighestNo = 0xFFFE;  // 0xFFFF stands for no layer

    CQoLayerCtrl() = default;
    explicit CQoLayerCtrl(FigHost* fig) : CQoFigEntity(fig) {}
    CQoLayerCtrl(const CQoLayerCtrl& other);
    CQoLayerCtrl& operator=(const CQoLayerCtrl& other);
    ~CQoLayerCtrl() override;

    int GetCount() const { return static_cast<int>(m_Layers.GetSize()); }
    int GetMaxNo() const;  // -1 when empty
    CQoLayer* GetAt(int index) const;
    CQoLayer& operator[](int index);  // out of range: CInvalidArgException
    int GetIndex(const char* name) const;
    int GetIndex(int number) const;
    CQoLayer* GetLayer(const char* name) const { return GetAt(GetIndex(name)); }
    CQoLayer* GetLayer(int number) const { return GetAt(GetIndex(number)); }
    // A number above 0xFFFE (or negative) asks for a free one. -1 for a name already held,
    // a taken number or a full range. The first layer added becomes active.
    int Add(const CQoLayer& layer, int number);
    int SetLayer(int number, const CQoLayer& layer);
    // Negative: all layers. Filters forget the removed layers as optional layers.
    int Remove(int index);
    int Swap(int a, int b);  // out of range: CInvalidArgException
    int Move(int from, int to);

    int GetActiveIndex() const;
    int SetActiveIndex(int index);
    int GetActive() const;
    int SetActive(int number);
    int IsActive(int number) const { return GetActive() == number && number >= 0 ? 1 : 0; }

    int GetFilterCount() const { return static_cast<int>(m_Filters.GetSize()); }
    CQoFilter* GetFilter(int index) const;
    int GetFilterIndex(const char* name) const;
    CQoFilter* GetFilter(const char* name) const { return GetFilter(GetFilterIndex(name)); }
    int AddFilter(const CQoFilter& filter);
    int RemoveFilter(int index);
    int SwapFilter(int a, int b);
    int MoveFilter(int from, int to);
    int GetActiveFilter() const { return m_nActiveFilter; }
    int SetActiveFilter(int index);

    // ---- Display state ----
    // Recounts the records on each layer (number -1) and recomputes which layers the
    // active filter passes: all of them (-1) or one.
    void Modify(int number);
    // As Modify(-1), with the records of each layer already counted over the figure's
    // databases (qoDtbResetSegmapTally): the walk is not made again.
    void Modify(const DtbLayerTally& counted);
    void SetFilteringMap(int number, int on);  // -1: the whole map
    int IsFiltering(int number) const;
    int GetFilteringCount() const;
    CQoLayer* GetFilteringLayer(int n) const;
    int GetFilteringIndex(int number) const;
    int IsVisible(int number) const;
    int IsEnabled(int number) const;
    int IsTarget(int number) const;
    void SetPrinting(int printing) { m_nPrinting = printing; }
    int IsPrinting() const { return m_nPrinting; }
    int SetVisibleLockLayer(int number) {
        m_nVisibleLock = number;
        return 1;
    }
    int GetVisibleLockLayer() const { return m_nVisibleLock; }
    void SetUsedFilter(int on) { m_nUsedFilter = on; }
    int IsUsedFilter() const { return m_nUsedFilter; }
    // Asked for every record a drawing stores (its segment map), so inline: the index kept
    // for the number is taken where there is one, and the scale read in place.
    QoLayerScale GetScale(int number) const {
        const auto slot = static_cast<std::size_t>(number);
        const int index =
            number >= 0 && slot < m_IndexOfNo.size() && m_IndexOfNo[slot] != kIndexUnknown
                ? m_IndexOfNo[slot]
                : GetIndex(number);
        const CQoLayer* layer = qo_numbered_table::At(m_Layers, index);
        return layer != nullptr ? QoLayerScale{layer->m_dScaleX, layer->m_dScaleY} : QoLayerScale{};
    }

    // Layer styles 1 to 4, each with a current layer kept in the figure settings; a
    // negative style means the active one, 0 none.
    void SetActiveStyle(int style);
    int GetActiveStyle() const { return m_nActiveStyle; }
    int SetCurLayer(int style, int number);  // 0 without figure settings
    int GetCurLayer(int style) const;        // -1: none
    // Visits the layers the filter passes (null: all) whose used flag fits usedMode (0
    // unused only, positive used only, negative all); a negative answer ends the walk.
    using FilterLoopProc = int (*)(CQoLayer* layer, long user);
    int FilterLoop(const CQoFilter* filter, int usedMode, FilterLoopProc proc, long user) const;
    int GetCount(const CQoFilter* filter, int) const;
    int GetCondition(const CQoFilter* filter) const;  // -1: they differ or none
    int SetCondition(const CQoFilter* filter, int condition);
    int GetPrint(const CQoFilter* filter) const;
    int SetPrint(const CQoFilter* filter, int on);
    int GetScaleXY(const CQoFilter* filter) const;
    int SetScaleXY(const CQoFilter* filter, int on);
    int GetScale(const CQoFilter* filter, int* a, int* b, int* c, int* d) const;
    int SetScale(const CQoFilter* filter, int a, int b, int c, int d);

    // Target tables: entry 0 for no layer, entry n + 1 for layer n; 1 marks a target. Kind
    // 1 takes visible layers, 2 enabled ones, 0 every layer, above 2 only the active one.
    int* TargetTableCreate(int kind, const DPoint* scale, std::uint32_t flags) const;
    void TargetTableReset(int*& table, int kind, const DPoint* scale, std::uint32_t flags) const;
    static void TargetTableDestroy(int*& table);

    // Flag 0x1: the filters and the active filter; 0x2: the layers, the active layer and
    // the active style.
    void Copy(const CQoLayerCtrl& src, int flags);
    // Undoable forms, as for the character styles.
    void Update(const CQoLayerCtrl& src, int flags);
    int PutUndoRec(int status, const CQoLayer& layer, int number);
    int PutUndoRecAdd(int index);
    int PutUndoRecRemove(int index);

    // The block "@LayerCtrl@". A damaged record fails the block with its archive exception
    // and leaves the table without layers and filters.
    void Serialize(CArchive& ar) override;

    // The filters' optional layers, which the filter records do not carry, travel in the
    // extra-data block "CQoLayerCtrl::ExFilterInfo": the filter count, then each filter's
    // set. Saving numbers the filters by their 1-based position (the link number their
    // records store), so saving comes before the blocks are written; loading, after all
    // blocks are read, gives each entry to the filter with its link number. 1, or 0
    // without an extra-data controller (or, loading, without the block). A damaged block
    // fails with its archive exception.
    int SaveExtraData();
    int LoadExtraData();

protected:
    CQoExtraData* GetExtraData(int create) const;

private:
    void ShowStyleLayer(int style);
    // Which layers the active filter passes (all: -1), the counts taken.
    void Refilter(int number);
    // Every change of m_Layers forgets the kept answers of GetIndex(int).
    void LayersChanged() { m_IndexOfNo.clear(); }
    std::int32_t m_nPrinting = 0;
    std::int32_t m_nActive = -1;
    CQoPtrArray<CQoLayer, int> m_Layers;
    // GetIndex(int)'s answers by layer number (kIndexUnknown: not asked yet): segment
    // maps and drawing ask for the same few layers for every record.
    static constexpr std::int32_t kIndexUnknown = -2;
    mutable std::vector<std::int32_t> m_IndexOfNo;
    std::int32_t m_nActiveFilter = -1;
    CQoPtrArray<CQoFilter, int> m_Filters;
    std::vector<bool> m_Filtering = std::vector<bool>(kHighestNo + 1, true);
    std::int32_t m_nOutsideVisible = 0;
    std::int32_t m_nVisibleLock = -1;
    std::int32_t m_nActiveStyle = 0;
    std::int32_t m_nUsedFilter = 0;
};
