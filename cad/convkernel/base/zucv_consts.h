// The converter kernel's string table objects: CZuCvConsts (folder, layer, sheet, unit
// and title-block names, prompts, messages) and CZuCvRoadConsts (the road attributes),
// both filled once from the library's string table (ids 16000 to 16738, looked up through
// CorvathDLL) when their getter first makes them, and destroyed when the library detaches.
//
// Texts are CP932. Direct accessors of CZuCvConsts return a text of the resource
// service's pool of 64 recently fetched texts (copy it to keep it); indexed accessors
// that return `const char*` point into the object's own copy, valid while it lives; the
// rest return copies. An index outside a list raises CInvalidArgException. An id that
// the string table lacks gives an empty text.
#pragma once

#include <vector>

#include "platform/mfc/mfc_string.h"

// The four km-post arrays of CZuCvRoadConsts are indexed by these (the texts begin with
// the value each entry stands for).
enum RoadKmpostGenkyukbnIndex { ROAD_GENKYU_GENDO = 0, ROAD_GENKYU_KYUDO = 1, ROAD_GENKYU_SHINDO = 2 };
enum RoadKmpostJyogekbnIndex { ROAD_JYOGE_COMMON = 0, ROAD_JYOGE_UP = 1, ROAD_JYOGE_DOWN = 2 };
enum RoadKmpostPrefixIndex { ROAD_PREFIX_NONE = 0, ROAD_PREFIX_B = 1, ROAD_PREFIX_BP = 2 };
enum RoadKmpostKindIndex { ROAD_KIND_01KP = 0, ROAD_KIND_10KP = 1, ROAD_KIND_STATION = 2 };

class CZuCvConsts {
public:
    CZuCvConsts();
    CZuCvConsts(const CZuCvConsts&) = delete;
    CZuCvConsts& operator=(const CZuCvConsts&) = delete;

    // Folders and data sets.
    const char* GetZuStdUserMasterRoot() const;
    const char* GetSYMBOL_QVX_FOLDER() const;
    const char* GetELCSYM_QVX_FOLDER() const;
    const char* GetEQTSYM_QVX_FOLDER() const;
    const char* GetEQTCOMMONFIG_FOLDER() const;
    const char* GetELCCOMMONFIG_FOLDER() const;
    const char* GetSYMBOL_USERDATA_FOLDER() const;
    const char* GetZUCV_SOILDATA_FOLDERNAME() const;
    const char* GetZUCV_MAIN_FOLDER_SYMBOL() const;
    const char* GetZUCV_MAIN_FOLDER_PLAN() const;
    // Default and fixed names.
    const char* GetZUCAD_STD_LAYNAME() const;
    const char* GetZUCAD_STD_SHEETNAME() const;
    const char* GetZUCV_DEF_LAYNAME() const;
    const char* GetZUCV_LAYOUTPAPER_NAME() const;
    const char* GetZUCV_LAYERINFO_REDCONDITION_COMMENT_NAME() const;
    const char* GetZUCV_LAYERINFO_REDCONDITION_CHANGE_NAME() const;
    const char* GetZUCV_NDDGRPELC() const;
    const char* GetZUCV_NDDGRPEQT() const;
    const char* GetZUCV_TIPNAME_FILLARROW_UP() const;
    const char* GetZUCV_TIPNAME_FILLARROW_DOWN() const;
    const char* GetZUCV_MSGOTHIC() const;
    // The half-width kana that take the voiced mark, and those that take the semi-voiced.
    const char* GetKANA_TEN() const;
    const char* GetKANA_MARU() const;
    CString GetWideNumber() const;
    // "(Vector)": the pseudo font name of the kernel's vector font.
    const char* GetZUCV_VECTOR() const { return "(Vector)"; }
    // SXF.
    const char* GetZUCV_DTSXF_RULE_DEF_NAME() const;
    const char* GetZUCV_DTSXF_RULE_DEF_DESIGNED() const;
    const char* GetZUCV_DTSXF_RULE_KAWA_NAME() const;
    const char* GetZUCV_DTSXF_RULE_KAWA_DESIGNED() const;
    const char* GetZUCV_SXFTARGET_NAME() const;
    const char* GetZUCV_SXFTARGET_TYPE() const;
    const char* GetZUCV_SXF_EXTRACHAR_VALUE() const;
    const char* GetZUCV_SXFATTR_TITLESECTION_NAME() const;
    // Plug-in names of the CAD product.
    const char* GetLDPlugInName() const;
    const char* GetDGTPlugInName() const;
    const char* GetPKZPlugInName() const;
    const char* GetPKZImportSectionPlugInName() const;
    const char* GetARWPlugInName() const;
    // Messages and captions.
    const char* GetZUCV_PRODUCTSTATE_BETA_MESSAGE() const;
    const char* GetZUCV_SINGLEMODE_CAPTION() const;
    const char* GetZUCV_SINGLEMODE_EXTSAVE() const;
    const char* GetZUCV_ROSEN_MESSAGE_UNKNOWN_VERSION() const;
    // " <name> の LoadError", valid until the next call.
    const char* GetLoadErrMsg(CString libraryName);

    // Indexed texts.
    const char* GetZuCvFigInfoName(int index) const;     // 38 figure-information names
    const char* GetZuCvSxfFigInfoName(int index) const;  // 9 SXF figure-information names
    const char* GetTLW_HEADER(int index) const;          // 53 title-frame labels, 0 empty
    const char* GetTLW_HEADER_R(int index) const;        // their 53 keys, 0 empty
    const char* GetZuCvServerMsgs(int index) const;      // 6 pick prompts
    CString GetResponsibilityStr(int index) const;       // "S", "D", "C", "M"
    CString GetZUCV_UNITSTR(int index) const;            // mm, cm, m
    CString GetZUCV_ATTRLEN_UNITSTR(int index) const;    // m, km, cm, mm, um, nm, pm, fm
    CString GetZUCV_AREAUNITSTR(int index) const;        // m㎡, c㎡, ㎡
    CString GetZUCV_AREAUNITSTR2(int index) const;       // mm2, cm2, m2
    CString GetZUCV_VOLUMEUNITSTR2(int index) const;     // mm3, cm3, m3
    CString GetZUCV_UNIT4STR2(int index) const;          // mm4, cm4, m4
    CString GetZuCvStdLayerPenArray(int index) const;    // 4 standard layer pens
    CString GetElemKindStr(int index) const;             // 11 element kinds, 0 and 1 empty
    CString GetWideNum(int index) const;                 // "０" to "９"
    CString GetWideMark(int index) const;                // "＋", "－", "．", "，"
    CString GetMark(int index) const;                    // degree, minute, second marks

private:
    std::vector<CString> m_figInfoNames;
    std::vector<CString> m_sxfFigInfoNames;
    std::vector<CString> m_tlwHeaders;
    std::vector<CString> m_tlwHeaderKeys;
    std::vector<CString> m_responsibility;
    std::vector<CString> m_unitNames;
    std::vector<CString> m_attrLengthUnitNames;
    std::vector<CString> m_areaUnitNames;
    std::vector<CString> m_areaUnitNamesAscii;
    std::vector<CString> m_volumeUnitNames;
    std::vector<CString> m_fourthPowerUnitNames;
    std::vector<CString> m_pickPrompts;
    std::vector<CString> m_layerPenNames;
    std::vector<CString> m_elemKindNames;
    std::vector<CString> m_wideDigits;
    std::vector<CString> m_wideSigns;
    std::vector<CString> m_marks;
    CString m_strLoadErrMsg;
};

class CZuCvRoadConsts {
public:
    CZuCvRoadConsts();
    CZuCvRoadConsts(const CZuCvRoadConsts&) = delete;
    CZuCvRoadConsts& operator=(const CZuCvRoadConsts&) = delete;

    CString GetRoadDateModeNone() const;
    CString GetRoadKoukiTermNone() const;
    CString GetRoadKoukiTermBefore() const;
    CString GetRoadKoukiTermAfter() const;
    CString GetRoadWorkLayerName() const;
    CString GetRoadAutoLongitude() const;
    CString GetAttributeSetName() const;
    CString GetAttributeDesignedBy() const;
    CString GetAttributeSetNameH20_8() const;
    CString GetAttrGroupCommon() const;
    CString GetAttrGroupDistanceSign() const;
    CString GetAttrGroupStation() const;
    CString GetAttrCommonSetting() const;
    CString GetAttrDistanceSignRouteNum() const;
    CString GetAttrDistanceSignGenKyuKbn() const;
    CString GetAttrDistanceSignJyoGeKbn() const;
    CString GetAttrDistanceSignPrefix() const;
    CString GetAttrDistanceSignDistance() const;
    CString GetAttrDistanceSignKind() const;
    CString GetAttrDistanceSignLongitude() const;
    CString GetAttrDistanceSignLatitude() const;
    CString GetAttrDistanceSignHeight() const;
    CString GetAttrStationNum() const;
    CString GetAttrStationDistance() const;
    CString GetAttrStationHeight() const;
    CString GetAttrStationRightSlope() const;
    CString GetAttrStationLeftSlope() const;

    // The first of the three texts of a km-post array, indexed by its enumeration.
    const CString* GetRoadKmpostGenkyukbnArray() const { return m_kmpostStatus.data(); }
    const CString* GetRoadKmpostJyogekbnArray() const { return m_kmpostLine.data(); }
    const CString* GetRoadKmpostPrefixArray() const { return m_kmpostPrefix.data(); }
    const CString* GetRoadKmpostKindArray() const { return m_kmpostKind.data(); }
    CString GetRoadElemNameArray(int index) const;  // 30 road element names
    CString GetRoadElemTypeArray(int index) const;  // point, line, area data

private:
    std::vector<CString> m_kmpostStatus;
    std::vector<CString> m_kmpostLine;
    std::vector<CString> m_kmpostPrefix;
    std::vector<CString> m_kmpostKind;
    std::vector<CString> m_elemNames;
    std::vector<CString> m_elemTypes;
};

// The one instance of each, made on the first call.
CZuCvConsts* GetGlobalStrCls();
CZuCvRoadConsts* GetGlobalRoadStrCls();

// The text of an id of the converter kernel's string table, from the resource pool.
const char* ZuCvString(unsigned id);
