/*
 * Holds the state behind two soil grids, area and slope, and tells attached observers when it
 * changes. Most setters store first and then, if notify is set, raise an event whose number comes
 * from m_family, so a handler that reads back sees the new value. Rows and titles follow
 * m_nActiveBorder, while colours belong to area borders only. Titles are read from the registry by
 * RegReadSetting and written back by the destructor, so the family record must outlive the
 * manager.
 */
#include "cad/convkernel/terrain/zucv_soil_manager_base.h"

#include <cstring>

#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_palette.h"

CZuCvSoilManagerBase::~CZuCvSoilManagerBase() {
    // The derived part is already destroyed here, so the write may use base members only.
    RegWriteSetting();
    delete m_pMasterData;
    delete m_pSlopeBorders;
    delete m_pAreaBorders;
    DetachAll();
}

void CZuCvSoilManagerBase::RegReadSetting() {
    CExtRegistry registry(m_family->section);
    // A missing value counts as 1 (area), and anything nonzero is stored as 1. Families that don't
    // store the flag keep the member's current value.
    if (m_family->storesActiveBorder) m_nActiveBorder = registry.ReadBoolean("ActiveBorder", 1) != 0 ? 1 : 0;
    // A missing title reads as empty, which GetTitleStr later turns into the default text. The
    // value names here must match those in RegWriteSetting.
    m_AreaDrawSet.strSymbol = registry.ReadString("AreaSymbol", "");
    m_AreaDrawSet.strName = registry.ReadString("AreaName", "");
    m_AreaDrawSet.strAmount = registry.ReadString("AreaAmount", "");
    m_SlopeDrawSet.strSymbol = registry.ReadString("SlopeSymbol", "");
    m_SlopeDrawSet.strName = registry.ReadString("SlopeName", "");
    m_SlopeDrawSet.strAmount = registry.ReadString("SlopeAmount", "");
    m_strColorTitle = registry.ReadString("AreaColor", "");
}

void CZuCvSoilManagerBase::RegWriteSetting() const {
    CExtRegistry registry(m_family->section);
    if (m_family->storesActiveBorder) registry.WriteBoolean("ActiveBorder", m_nActiveBorder);
    registry.WriteString("AreaSymbol", m_AreaDrawSet.strSymbol);
    registry.WriteString("AreaName", m_AreaDrawSet.strName);
    registry.WriteString("AreaAmount", m_AreaDrawSet.strAmount);
    registry.WriteString("SlopeSymbol", m_SlopeDrawSet.strSymbol);
    registry.WriteString("SlopeName", m_SlopeDrawSet.strName);
    registry.WriteString("SlopeAmount", m_SlopeDrawSet.strAmount);
    registry.WriteString("AreaColor", m_strColorTitle);
}

void CZuCvSoilManagerBase::SetActiveBorders(int area, int notify) {
    m_nActiveBorder = area != 0 ? 1 : 0;
    if (notify) OnZuCvSubjectEvent(m_family->kindSet, m_nActiveBorder);
}

void CZuCvSoilManagerBase::SetActiveAmountIndex(int index, int notify) {
    const int previous = m_nActiveAmount;
    m_nActiveAmount = index;
    // The event carries the previous row, so an observer can refresh both the old and the new one;
    // the new row is read through GetActiveAmountIndex. A row past the end, such as 3 with three
    // infos, is stored silently.
    if (index < ActiveBordersBase()->GetInfoCount() && notify)
        OnZuCvSubjectEvent(m_nActiveBorder ? m_family->amountRowArea : m_family->amountRowSlope, previous);
}

void CZuCvSoilManagerBase::DoNextAmount(int notify) {
    // Stops at the last row instead of wrapping: with three infos, row 2 stays. From the initial
    // -1 it moves to row 0 if there is one.
    if (m_nActiveAmount + 1 >= ActiveBordersBase()->GetInfoCount()) return;
    SetActiveAmountIndex(m_nActiveAmount + 1, notify);
}

CString CZuCvSoilManagerBase::GetTextFromPos(int isArea, const CPoint& pt) const {
    const CZuCvBorders* borders = isArea ? m_pAreaBorders : m_pSlopeBorders;
    switch (pt.x) {
    case 0:
        return borders->GetSymbol(pt.y);
    case 1:
        return borders->GetName(pt.y);
    case 2:
        // Amounts are not kept in the border lists, so the derived manager supplies this column.
        return AmountCell(isArea, pt.y);
    default: {
        DebugAssert(0, m_family->textFromPosBad);
        return CString();
    }
    }
}

std::uint32_t CZuCvSoilManagerBase::GetBorderColor(int index) const {
    if (index < 0 || index >= m_pAreaBorders->GetInfoCount()) return 0xFFFFFF;
    // Colours are stored by border key, not by row, so a row number must first be turned into its
    // key.
    return m_Colors.Get(m_pAreaBorders->GetKey(index));
}

void CZuCvSoilManagerBase::SetBorderColor(int index, std::uint32_t color, int notify) {
    // The index one past the end is the grid's append row. The border must be added before the
    // range check below, which would otherwise reject it: with three borders, index 3 passes only
    // once the count is 4.
    if (index == m_pAreaBorders->GetInfoCount()) m_pAreaBorders->AddInfo(1, nullptr);
    if (index < 0 || index >= m_pAreaBorders->GetInfoCount()) return;
    m_Colors.Set(m_pAreaBorders->GetKey(index), color);
    if (notify) OnZuCvSubjectEvent(m_family->colourSet, index);
}

void CZuCvSoilManagerBase::SetActiveBorderColorIndex(int index, int notify) {
    // Unlike GetBorderColor, this accepts index equal to the count, so the append row can be
    // selected. The active column is kept.
    if (index < 0 || index > m_pAreaBorders->GetInfoCount()) return;
    m_pAreaBorders->SetActivePos(CPoint(m_pAreaBorders->GetActivePos().x, index), 0);
    if (notify) OnZuCvSubjectEvent(m_family->colourRow, index);
}

int CZuCvSoilManagerBase::CheckColorPalette(CQoFig* figure) {
    if (figure == nullptr || figure->GetFigInt() == nullptr) return 0;
    ColorInfo info;
    figure->GetFigInt()->GetSaveColorInfo(&info);
    std::uint32_t palette[256];
    std::memcpy(palette, &info.Palette, sizeof palette);
    int replaced = 0;
    for (int i = 0; i < m_Colors.GetCount(); ++i) {
        const BorderClassify item = m_Colors.GetAt(i);
        // A positive number means the figure already has this colour, so the entry stays as it is.
        if (CZuCvCadUtils::GetColorToNo(figure, item.color, 0) > 0) continue;
        int index = 0;
        qoFindPaletteIndex(palette, item.color, &index, 0);
        if (index < 0 || index > 255) continue;
        // Replacing in place keeps the number of entries, so the loop index stays valid. The
        // colour is taken from the local palette copy.
        m_Colors.SetAt(i, palette[index]);
        ++replaced;
        // A colour may belong to a key that is not in the area list. It is still replaced and
        // counted, but there is no row to report.
        const int border = m_pAreaBorders->FindIndex(item.uKey);
        if (border >= 0) OnZuCvSubjectEvent(m_family->colourSet, border);
    }
    return replaced;
}

CString CZuCvSoilManagerBase::GetTitleStr(int isArea, int sub) const {
    const SoilDrawSet& set = isArea ? m_AreaDrawSet : m_SlopeDrawSet;
    switch (sub) {
    case 0:
        return set.strSymbol.IsEmpty() ? CString(CZuCvSoilDataStr::GetZUCV_SOILTITLE_SYMBOL()) : set.strSymbol;
    case 1:
        return set.strName.IsEmpty() ? CString(CZuCvSoilDataStr::GetZUCV_SOILTITLE_NAME()) : set.strName;
    case 2:
        if (!set.strAmount.IsEmpty()) return set.strAmount;
        return isArea ? CZuCvSoilDataStr::GetZUCV_SOILTITLE_AREAAMOUNT() : CZuCvSoilDataStr::GetZUCV_SOILTITLE_SLOPEAMOUNT();
    default: {
        DebugAssert(0, m_family->titleIndexBad);
        return CString();
    }
    }
}

void CZuCvSoilManagerBase::SetActiveDrawSetting(const SoilDrawSet& set, int notify) {
    (m_nActiveBorder ? m_AreaDrawSet : m_SlopeDrawSet) = set;
    if (notify) OnZuCvSubjectEvent(m_family->drawSet, 0);
}

int CZuCvSoilManagerBase::LoadFromMasterFile(const char* path) { return ZuCvSoilLoadMasterFile(path, *m_pMasterData); }

int CZuCvSoilManagerBase::SaveToMasterFile(const char* path) { return ZuCvSoilSaveMasterFile(path, *m_pMasterData); }
