// Which road base-map checks run and over which validity period, with the small road
// dialog switches and the sheet that road figures are drawn on. The switches live in the
// registry (section "ZuCvRoadC\RoadCheckSettingDlg"; a fresh registry switches every
// check on), the dates in the drawing's road setting block.
//
// Without an active figure there is no road setting block: Read and Write then touch only
// the registry, and the dates stay zero (no validity period).
#pragma once

#include "platform/mfc/object.h"
#include "platform/win/types.h"

class CQoFig;
class CZuCvExtraData;

class CZuCvRoadECCheckOption : public CObject {
public:
    enum Switch {
        kSheet, kLayer, kAttrFormat, kAttrElem, kAttrLayer, kAttrColor, kDate, kCoord, kPointStyle,
        kPointOverlap, kPointCoord, kLineShort, kLineSelfcross, kLineOverlap, kAreaShort, kAreaSelfcross,
        kAreaLoopElem, kAreaOverlap, kDouroShokusai, kDouroOverlap, kSwitchCount
    };

    CZuCvRoadECCheckOption();
    // The setting block of a given figure (null: none).
    explicit CZuCvRoadECCheckOption(CQoFig* fig);

    int Read();
    int Write();
    void SetAllCheck(int on);
    int HasNeedReviseDataCheck() const;
    CZuCvExtraData* GetRoadSetting() const { return m_pRoadSetting; }

    int IsCheckSheet() const { return m_Switches[kSheet]; }
    int IsCheckLayer() const { return m_Switches[kLayer]; }
    int IsCheckFormat() const { return m_Switches[kAttrFormat]; }
    int IsCheckAttrElem() const { return m_Switches[kAttrElem]; }
    int IsCheckAttrLayer() const { return m_Switches[kAttrLayer]; }
    int IsCheckAttrColor() const { return m_Switches[kAttrColor]; }
    int IsCheckDate() const { return m_Switches[kDate]; }
    int IsCheckCoord() const { return m_Switches[kCoord]; }
    int IsCheckPointStyle() const { return m_Switches[kPointStyle]; }
    int IsCheckPointOverlap() const { return m_Switches[kPointOverlap]; }
    int IsCheckPointCoord() const { return m_Switches[kPointCoord]; }
    int IsCheckLineShort() const { return m_Switches[kLineShort]; }
    int IsCheckLineSelfcross() const { return m_Switches[kLineSelfcross]; }
    int IsCheckLineOverlap() const { return m_Switches[kLineOverlap]; }
    int IsCheckAreaShort() const { return m_Switches[kAreaShort]; }
    int IsCheckAreaSelfcross() const { return m_Switches[kAreaSelfcross]; }
    int IsCheckAreaLoopElem() const { return m_Switches[kAreaLoopElem]; }
    int IsCheckAreaOverlap() const { return m_Switches[kAreaOverlap]; }
    int IsCheckDouroShokusai() const { return m_Switches[kDouroShokusai]; }
    int IsCheckDouroOverlap() const { return m_Switches[kDouroOverlap]; }
    void SetSheetCheck(int on) { m_Switches[kSheet] = on; }
    void SetLayerCheck(int on) { m_Switches[kLayer] = on; }
    void SetFormatCheck(int on) { m_Switches[kAttrFormat] = on; }
    void SetAttrElemCheck(int on) { m_Switches[kAttrElem] = on; }
    void SetAttrLayerCheck(int on) { m_Switches[kAttrLayer] = on; }
    void SetAttrColorCheck(int on) { m_Switches[kAttrColor] = on; }
    void SetDateCheck(int on) { m_Switches[kDate] = on; }
    void SetCoordCheck(int on) { m_Switches[kCoord] = on; }
    void SetPointStyleCheck(int on) { m_Switches[kPointStyle] = on; }
    void SetPointOverlapCheck(int on) { m_Switches[kPointOverlap] = on; }
    void SetPointCoordCheck(int on) { m_Switches[kPointCoord] = on; }
    void SetLineShortCheck(int on) { m_Switches[kLineShort] = on; }
    void SetLineSelfcrossCheck(int on) { m_Switches[kLineSelfcross] = on; }
    void SetLineOverlapCheck(int on) { m_Switches[kLineOverlap] = on; }
    void SetAreaShortCheck(int on) { m_Switches[kAreaShort] = on; }
    void SetAreaSelfcrossCheck(int on) { m_Switches[kAreaSelfcross] = on; }
    void SetAreaLoopElemCheck(int on) { m_Switches[kAreaLoopElem] = on; }
    void SetAreaOverlapCheck(int on) { m_Switches[kAreaOverlap] = on; }
    void SetDouroShokusaiCheck(int on) { m_Switches[kDouroShokusai] = on; }
    void SetDouroOverlapCheck(int on) { m_Switches[kDouroOverlap] = on; }

    platform::win::SYSTEMTIME GetCheckStartDate() const { return m_StartDate; }
    platform::win::SYSTEMTIME GetCheckEndDate() const { return m_EndDate; }
    void SetCheckStartDate(const platform::win::SYSTEMTIME& d) { m_StartDate = d; }
    void SetCheckEndDate(const platform::win::SYSTEMTIME& d) { m_EndDate = d; }

private:
    int m_Switches[kSwitchCount] = {};
    platform::win::SYSTEMTIME m_StartDate{};
    platform::win::SYSTEMTIME m_EndDate{};
    CZuCvExtraData* m_pRoadSetting = nullptr;  // not owned
};

// The switches of the road dialogs.
class CZuCvRoadRegInfo {
public:
    static int IsShowTooltip();
    static void SetShowTooltip(int on);
    static int IsCheckShowMessage();
    static void SetCheckShowMessage(int on);
    static int IsShowLauncherDlg();
    static void SetShowLauncherDlg(int on);
    static int IsShowLauncherArc();
    static void SetShowLauncherArc(int on);
};

// The host's load condition, kept for the process.
using LoadAppCond = int;
class CZuCvRoadStaticInfo {
public:
    static LoadAppCond IsLoadApp();
    static void SetLoadAppFlag(LoadAppCond cond);
};

// The sheet named by the figure's road setting: 1 and its number, or 0 (out untouched)
// when that sheet is missing or is the layout paper.
int GetRoadDrawSheet(CQoFig* fig, int& sheetNo);
