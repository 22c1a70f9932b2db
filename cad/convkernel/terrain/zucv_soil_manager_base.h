// What the current soil data manager and the old one share: the two border lists and
// which of them is active, the active amount row, the area colours, the master list,
// the grids' titles and the registry section they are kept in. The two differ in their
// event numbers, diagnostic texts and registry section, which a ZuCvSoilManagerFamily
// gives; the search points and amounts are each manager's own.
#pragma once

#include <cstdint>

#include "cad/convkernel/terrain/zucv_soil_data.h"

class CQoFig;

struct ZuCvSoilManagerFamily {
    const char* textFromPosBad;  // GetTextFromPos's diagnostic
    const char* titleIndexBad;   // GetTitleStr's diagnostic
    const char* section;         // of the registry
    int storesActiveBorder;
    int kindSet;
    int colourSet;
    int colourRow;
    int amountRowArea;
    int amountRowSlope;
    int drawSet;
};

class CZuCvSoilManagerBase : public CMVCEventSubject {
public:
    // Writes the titles back to the registry and deletes the lists.
    ~CZuCvSoilManagerBase() override;
    CZuCvSoilManagerBase(const CZuCvSoilManagerBase&) = delete;
    CZuCvSoilManagerBase& operator=(const CZuCvSoilManagerBase&) = delete;

    // ---- Borders (1 area, 0 slope) ----
    int IsBorderTypeArea() const { return m_nActiveBorder; }
    void SetActiveBorders(int area, int notify);

    // ---- Amount rows ----
    int GetActiveAmountIndex() const { return m_nActiveAmount; }
    // Stored always; the event only for a row of the active borders.
    void SetActiveAmountIndex(int index, int notify);
    void DoNextAmount(int notify);
    // Column 0 symbol, 1 name, 2 the active search point's amount.
    CString GetTextFromPos(int isArea, const CPoint& pt) const;

    // ---- Colours of area borders ----
    std::uint32_t GetBorderColor(int index) const;
    // The append row makes the border first.
    void SetBorderColor(int index, std::uint32_t color, int notify);
    void SetActiveBorderColorIndex(int index, int notify);
    void RemoveAllBorderColor() { m_Colors.RemoveAll(); }
    // Colours missing from the figure's palette become the nearest palette colour: how
    // many were replaced.
    int CheckColorPalette(CQoFig* figure);

    // ---- Titles ----
    // An empty title gives the default.
    CString GetTitleStr(int isArea, int sub) const;
    SoilDrawSet GetActiveDrawSetting() const { return m_nActiveBorder ? m_AreaDrawSet : m_SlopeDrawSet; }
    void SetActiveDrawSetting(const SoilDrawSet& set, int notify);
    CString GetColorTitle() const { return m_strColorTitle; }
    void SetColorTitle(const char* text) { m_strColorTitle = text != nullptr ? text : ""; }

    // ---- Master file: appended to the list; 1 when the file exists ----
    int LoadFromMasterFile(const char* path);
    int SaveToMasterFile(const char* path);

protected:
    explicit CZuCvSoilManagerBase(const ZuCvSoilManagerFamily& family) : m_family(&family) {}
    // Called by the derived constructor once the lists are made.
    void RegReadSetting();
    virtual CString AmountCell(int isArea, int row) const = 0;
    CZuCvBorders* ActiveBordersBase() const { return m_nActiveBorder ? m_pAreaBorders : m_pSlopeBorders; }

    CZuCvBorders* m_pAreaBorders = nullptr;
    CZuCvBorders* m_pSlopeBorders = nullptr;
    int m_nActiveBorder = 1;
    CZuCvSoilMasterData* m_pMasterData = nullptr;
    int m_nActiveAmount = -1;
    SoilDrawSet m_AreaDrawSet;
    SoilDrawSet m_SlopeDrawSet;
    CString m_strColorTitle;
    CZuCvBorderColors m_Colors;

private:
    void RegWriteSetting() const;

    const ZuCvSoilManagerFamily* m_family;
};
