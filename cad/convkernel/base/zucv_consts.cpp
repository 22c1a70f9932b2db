/*
 * Turns numbered entries of the converter kernel's string table into named and indexed texts, held
 * by two objects made on demand. The getters at the end create an object on first use; its
 * constructor copies groups of texts into vectors, which the indexed accessors read through one
 * bounds-checked helper. Accessors for a single text bypass the vectors and repeat the lookup on
 * each call. Both paths go through ZuCvString, so the library must be attached before the first
 * getter runs: texts copied while it is detached would be empty and stay so until
 * ZuCvUnloadStringTables drops the objects.
 */
#include "cad/convkernel/base/zucv_consts.h"

#include <initializer_list>

#include "cad/convkernel/base/corvath_module.h"
#include "cad/convkernel/base/unload_steps.h"
#include "cad/kernel/util/local_resource.h"
#include "platform/mfc/exceptions.h"

namespace {

// Null means not made yet. This file owns both objects: the getters create them and
// ZuCvUnloadStringTables deletes them, so callers must not.
CZuCvConsts* globalStrCls = nullptr;
CZuCvRoadConsts* globalRoadStrCls = nullptr;

// Empties the list, then appends the text of each id in order (0: an empty text).
void Fill(std::vector<CString>& list, std::initializer_list<unsigned> ids) {
    list.clear();
    // emplace_back copies the text into a CString before later lookups can recycle its pool slot;
    // the figure names and title-frame labels alone take 90 lookups (38 and 52), more than the
    // pool's 64. An id of 0 still adds an entry, so the positions after it do not shift.
    for (unsigned id : ids) list.emplace_back(id == 0 ? "" : ZuCvString(id));
}

// Returns a reference because some accessors hand out a pointer into the stored text; a copy would
// die with their return statement and leave that pointer dangling. The lists do not change after
// construction, so the reference lasts as long as the object.
const CString& At(const std::vector<CString>& list, int index) {
    // The sign is tested before the cast, which would turn -1 into a huge number. With the ten
    // wide digits, 9 passes and 10 throws; an empty list rejects 0 as well.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) throw CInvalidArgException();
    return list[static_cast<std::size_t>(index)];
}

}  // namespace

// Names CorvathDLL explicitly, so an id is resolved against this library's own table. Id 15999,
// just below the range, gives an empty text and not null, so the accessors pass the result on
// untested.
const char* ZuCvString(unsigned id) {
    return CQoLocalResource::ToString(CorvathDLL, id);
}

// Callers pass list positions, not ids, so the order below is a contract. The ids do not follow
// it: figure name 0 is 16377 and figure name 37 is 16394. Sorting, inserting or dropping an entry
// would silently give later indexes another text.
CZuCvConsts::CZuCvConsts() {
    const CQoLocalResource scope(CorvathDLL);
    Fill(m_figInfoNames, {16377, 16391, 16369, 16387, 16403, 16398, 16392, 16401, 16402, 16400,
                          16399, 16376, 16382, 16385, 16405, 16373, 16406, 16388, 16374, 16393,
                          16390, 16372, 16383, 16389, 16397, 16378, 16396, 16404, 16375, 16379,
                          16395, 16386, 16380, 16371, 16381, 16384, 16370, 16394});
    Fill(m_sxfFigInfoNames, {16510, 16508, 16509, 16512, 16513, 16511, 16514, 16507, 16515});
    // Runs parallel to m_tlwHeaderKeys: an index must name the same title-frame field in both, so
    // the two lists have to change together. Index 12 is id 16567, the label "S = 1：", and its key
    // is "Scale_S". Position 0 is empty in both, so the fields run from 1 to 52.
    Fill(m_tlwHeaders, {0,     16530, 16528, 16529, 16531, 16533, 16553, 16521, 16546, 16569, 16563,
                        16554, 16567, 16568, 16566, 16565, 16541, 16547, 16564, 16542, 16543, 16538,
                        16544, 16571, 16525, 16572, 16548, 16526, 16556, 16555, 16551, 16552, 16524,
                        16539, 16549, 16550, 16562, 16532, 16561, 16570, 16527, 16534, 16537, 16560,
                        16545, 16535, 16523, 16536, 16540, 16522, 16557, 16558, 16559});
    m_tlwHeaderKeys = {"",           "KoujiBango", "KoujiName1", "KoujiName2", "SekoKasyo",
                       "Ukeoisya",   "Kantoku",    "Shuttyou",   "Shunin",     "Gemba",
                       "Rosen",      "Jimusyo",    "Scale_S",    "Scale_V",    "Scale_H",
                       "Scale_1",    "ZumenMei",   "SakuseiYMD", "Scale_F",    "ZumenBango",
                       "ZumenTotal", "JigyoSya",   "Nendo",      "Tani",       "Kaisya",
                       "HanInfo",    "Sakusei",    "Genkyo",     "HachuSya",   "HachuKikan",
                       "Kanri1",     "Kanri2",     "Shousa",     "Senmon",     "Kantoku1",
                       "Kantoku2",   "Douro",      "SekouTi",    "Sokuten",    "Sokuryou",
                       "KShubetu",   "SShubetu",   "Jigyo",      "RinKubun",   "KyuKubun",
                       "Sokudo",     "Sekousyu",   "Sekei",      "FigNaiyo",   "Saimoku",
                       "Other1",     "Other2",     "Other3"};
    m_responsibility = {"S", "D", "C", "M"};
    Fill(m_unitNames, {16579, 16577, 16578});
    // Starts at m, unlike the mm, cm, m order of the list above, so an index cannot be carried
    // from one to the other: 2 is m there and cm here.
    Fill(m_attrLengthUnitNames, {16346, 16345, 16343, 16347, 16350, 16348, 16349, 16344});
    Fill(m_areaUnitNames, {16339, 16337, 16338});
    Fill(m_areaUnitNamesAscii, {16342, 16340, 16341});
    Fill(m_volumeUnitNames, {16584, 16582, 16583});
    Fill(m_fourthPowerUnitNames, {16576, 16574, 16575});
    Fill(m_pickPrompts, {16498, 16493, 16497, 16494, 16495, 16496});
    Fill(m_layerPenNames, {16501, 16500, 16503, 16502});
    // Kinds 0 and 1 are in range but nameless: they give an empty text, not an exception. The
    // first named kind is 2, id 16362.
    Fill(m_elemKindNames, {0, 0, 16362, 16358, 16357, 16365, 16360, 16363, 16361, 16359, 16364});
    Fill(m_wideDigits, {16019, 16020, 16021, 16022, 16023, 16024, 16025, 16026, 16027, 16028});
    Fill(m_wideSigns, {16018, 16017, 16016, 16015});
    Fill(m_marks, {16010, 16011, 16012});
}

const char* CZuCvConsts::GetZuStdUserMasterRoot() const { return ZuCvString(16326); }
const char* CZuCvConsts::GetSYMBOL_QVX_FOLDER() const { return ZuCvString(16329); }
const char* CZuCvConsts::GetELCSYM_QVX_FOLDER() const { return ZuCvString(16327); }
const char* CZuCvConsts::GetEQTSYM_QVX_FOLDER() const { return ZuCvString(16735); }
const char* CZuCvConsts::GetEQTCOMMONFIG_FOLDER() const { return ZuCvString(16736); }
const char* CZuCvConsts::GetELCCOMMONFIG_FOLDER() const { return ZuCvString(16738); }
const char* CZuCvConsts::GetSYMBOL_USERDATA_FOLDER() const { return ZuCvString(16330); }
const char* CZuCvConsts::GetZUCV_SOILDATA_FOLDERNAME() const { return ZuCvString(16328); }
const char* CZuCvConsts::GetZUCV_MAIN_FOLDER_SYMBOL() const { return ZuCvString(16414); }
const char* CZuCvConsts::GetZUCV_MAIN_FOLDER_PLAN() const { return ZuCvString(16413); }
const char* CZuCvConsts::GetZUCAD_STD_LAYNAME() const { return ZuCvString(16504); }
const char* CZuCvConsts::GetZUCAD_STD_SHEETNAME() const { return ZuCvString(16505); }
const char* CZuCvConsts::GetZUCV_DEF_LAYNAME() const { return ZuCvString(16352); }
const char* CZuCvConsts::GetZUCV_LAYOUTPAPER_NAME() const { return ZuCvString(16412); }
const char* CZuCvConsts::GetZUCV_LAYERINFO_REDCONDITION_COMMENT_NAME() const { return ZuCvString(16411); }
const char* CZuCvConsts::GetZUCV_LAYERINFO_REDCONDITION_CHANGE_NAME() const { return ZuCvString(16410); }
const char* CZuCvConsts::GetZUCV_NDDGRPELC() const { return ZuCvString(16416); }
const char* CZuCvConsts::GetZUCV_NDDGRPEQT() const { return ZuCvString(16737); }
const char* CZuCvConsts::GetZUCV_TIPNAME_FILLARROW_UP() const { return ZuCvString(16520); }
const char* CZuCvConsts::GetZUCV_TIPNAME_FILLARROW_DOWN() const { return ZuCvString(16519); }
const char* CZuCvConsts::GetZUCV_MSGOTHIC() const { return ZuCvString(16407); }
const char* CZuCvConsts::GetKANA_TEN() const { return ZuCvString(16409); }
const char* CZuCvConsts::GetKANA_MARU() const { return ZuCvString(16408); }
// Returned by value, unlike its neighbours, so the text is copied out of the pool and may be kept.
CString CZuCvConsts::GetWideNumber() const { return ZuCvString(16029); }
const char* CZuCvConsts::GetZUCV_DTSXF_RULE_DEF_NAME() const { return ZuCvString(16354); }
const char* CZuCvConsts::GetZUCV_DTSXF_RULE_DEF_DESIGNED() const { return ZuCvString(16353); }
const char* CZuCvConsts::GetZUCV_DTSXF_RULE_KAWA_NAME() const { return ZuCvString(16356); }
const char* CZuCvConsts::GetZUCV_DTSXF_RULE_KAWA_DESIGNED() const { return ZuCvString(16355); }
const char* CZuCvConsts::GetZUCV_SXFTARGET_NAME() const { return ZuCvString(16517); }
const char* CZuCvConsts::GetZUCV_SXFTARGET_TYPE() const { return ZuCvString(16518); }
const char* CZuCvConsts::GetZUCV_SXF_EXTRACHAR_VALUE() const { return ZuCvString(16506); }
const char* CZuCvConsts::GetZUCV_SXFATTR_TITLESECTION_NAME() const { return ZuCvString(16516); }
const char* CZuCvConsts::GetLDPlugInName() const { return ZuCvString(16419); }
const char* CZuCvConsts::GetDGTPlugInName() const { return ZuCvString(16418); }
const char* CZuCvConsts::GetPKZPlugInName() const { return ZuCvString(16420); }
const char* CZuCvConsts::GetPKZImportSectionPlugInName() const { return ZuCvString(16710); }
const char* CZuCvConsts::GetARWPlugInName() const { return ZuCvString(16417); }
const char* CZuCvConsts::GetZUCV_PRODUCTSTATE_BETA_MESSAGE() const { return ZuCvString(16351); }
const char* CZuCvConsts::GetZUCV_SINGLEMODE_CAPTION() const { return ZuCvString(16499); }
const char* CZuCvConsts::GetZUCV_SINGLEMODE_EXTSAVE() const { return ZuCvString(16683); }
const char* CZuCvConsts::GetZUCV_ROSEN_MESSAGE_UNKNOWN_VERSION() const { return ZuCvString(16639); }

// Not const, because it rewrites m_strLoadErrMsg and returns a pointer into it. Later pool lookups
// leave that text alone, but a second call replaces it, so a caller that needs two messages at
// once must copy the first.
const char* CZuCvConsts::GetLoadErrMsg(CString libraryName) {
    // Entry 16415 is the format string, so its placeholder must go on matching the one text
    // argument. GetString supplies the plain character pointer that a variable argument list
    // needs.
    m_strLoadErrMsg.Format(ZuCvString(16415), libraryName.GetString());
    return m_strLoadErrMsg;
}

// The pointers from this and the next four accessors lead into the stored CString, so they go
// stale when ZuCvUnloadStringTables deletes the object. The accessors after those return copies,
// which outlive it.
const char* CZuCvConsts::GetZuCvFigInfoName(int index) const { return At(m_figInfoNames, index); }
const char* CZuCvConsts::GetZuCvSxfFigInfoName(int index) const { return At(m_sxfFigInfoNames, index); }
const char* CZuCvConsts::GetTLW_HEADER(int index) const { return At(m_tlwHeaders, index); }
const char* CZuCvConsts::GetTLW_HEADER_R(int index) const { return At(m_tlwHeaderKeys, index); }
const char* CZuCvConsts::GetZuCvServerMsgs(int index) const { return At(m_pickPrompts, index); }
CString CZuCvConsts::GetResponsibilityStr(int index) const { return At(m_responsibility, index); }
CString CZuCvConsts::GetZUCV_UNITSTR(int index) const { return At(m_unitNames, index); }
CString CZuCvConsts::GetZUCV_ATTRLEN_UNITSTR(int index) const { return At(m_attrLengthUnitNames, index); }
CString CZuCvConsts::GetZUCV_AREAUNITSTR(int index) const { return At(m_areaUnitNames, index); }
CString CZuCvConsts::GetZUCV_AREAUNITSTR2(int index) const { return At(m_areaUnitNamesAscii, index); }
CString CZuCvConsts::GetZUCV_VOLUMEUNITSTR2(int index) const { return At(m_volumeUnitNames, index); }
CString CZuCvConsts::GetZUCV_UNIT4STR2(int index) const { return At(m_fourthPowerUnitNames, index); }
CString CZuCvConsts::GetZuCvStdLayerPenArray(int index) const { return At(m_layerPenNames, index); }
CString CZuCvConsts::GetElemKindStr(int index) const { return At(m_elemKindNames, index); }
CString CZuCvConsts::GetWideNum(int index) const { return At(m_wideDigits, index); }
CString CZuCvConsts::GetWideMark(int index) const { return At(m_wideSigns, index); }
CString CZuCvConsts::GetMark(int index) const { return At(m_marks, index); }

CZuCvRoadConsts::CZuCvRoadConsts() {
    const CQoLocalResource scope(CorvathDLL);
    // The header hands out the data() pointers of the four km-post lists, so At does not check
    // their indexes and the three entries must match the enumerations. The number in a text is not
    // its index: ROAD_PREFIX_BP is 2 and reads "3 : BP", while ROAD_JYOGE_COMMON is 0 and reads "0
    // : 上下線共通".
    Fill(m_kmpostStatus, {16444, 16445, 16446});
    Fill(m_kmpostLine, {16489, 16490, 16491});
    Fill(m_kmpostPrefix, {16483, 16484, 16485});
    Fill(m_kmpostKind, {16447, 16448, 16449});
    Fill(m_elemNames, {16458, 16462, 16459, 16477, 16471, 16472, 16460, 16479, 16465, 16480,
                       16475, 16453, 16457, 16469, 16467, 16478, 16461, 16464, 16482, 16456,
                       16468, 16463, 16476, 16466, 16470, 16454, 16473, 16474, 16455, 16481});
    Fill(m_elemTypes, {16488, 16487, 16486});
}

// The single road texts are looked up on each call too, but come back by value, so a caller may
// hold several without regard to the pool.
CString CZuCvRoadConsts::GetRoadDateModeNone() const { return ZuCvString(16443); }
CString CZuCvRoadConsts::GetRoadKoukiTermNone() const { return ZuCvString(16452); }
CString CZuCvRoadConsts::GetRoadKoukiTermBefore() const { return ZuCvString(16451); }
CString CZuCvRoadConsts::GetRoadKoukiTermAfter() const { return ZuCvString(16450); }
CString CZuCvRoadConsts::GetRoadWorkLayerName() const { return ZuCvString(16492); }
CString CZuCvRoadConsts::GetRoadAutoLongitude() const { return ZuCvString(16442); }
CString CZuCvRoadConsts::GetAttributeSetName() const { return ZuCvString(16440); }
CString CZuCvRoadConsts::GetAttributeDesignedBy() const { return ZuCvString(16439); }
CString CZuCvRoadConsts::GetAttributeSetNameH20_8() const { return ZuCvString(16441); }
CString CZuCvRoadConsts::GetAttrGroupCommon() const { return ZuCvString(16422); }
CString CZuCvRoadConsts::GetAttrGroupDistanceSign() const { return ZuCvString(16423); }
CString CZuCvRoadConsts::GetAttrGroupStation() const { return ZuCvString(16424); }
CString CZuCvRoadConsts::GetAttrCommonSetting() const { return ZuCvString(16421); }
CString CZuCvRoadConsts::GetAttrDistanceSignRouteNum() const { return ZuCvString(16433); }
CString CZuCvRoadConsts::GetAttrDistanceSignGenKyuKbn() const { return ZuCvString(16426); }
CString CZuCvRoadConsts::GetAttrDistanceSignJyoGeKbn() const { return ZuCvString(16428); }
CString CZuCvRoadConsts::GetAttrDistanceSignPrefix() const { return ZuCvString(16432); }
CString CZuCvRoadConsts::GetAttrDistanceSignDistance() const { return ZuCvString(16425); }
CString CZuCvRoadConsts::GetAttrDistanceSignKind() const { return ZuCvString(16429); }
CString CZuCvRoadConsts::GetAttrDistanceSignLongitude() const { return ZuCvString(16431); }
CString CZuCvRoadConsts::GetAttrDistanceSignLatitude() const { return ZuCvString(16430); }
CString CZuCvRoadConsts::GetAttrDistanceSignHeight() const { return ZuCvString(16427); }
CString CZuCvRoadConsts::GetAttrStationNum() const { return ZuCvString(16437); }
CString CZuCvRoadConsts::GetAttrStationDistance() const { return ZuCvString(16434); }
CString CZuCvRoadConsts::GetAttrStationHeight() const { return ZuCvString(16435); }
CString CZuCvRoadConsts::GetAttrStationRightSlope() const { return ZuCvString(16438); }
CString CZuCvRoadConsts::GetAttrStationLeftSlope() const { return ZuCvString(16436); }

CString CZuCvRoadConsts::GetRoadElemNameArray(int index) const { return At(m_elemNames, index); }
CString CZuCvRoadConsts::GetRoadElemTypeArray(int index) const { return At(m_elemTypes, index); }

// The global is set after the constructor has finished, so if that throws, it stays null and the
// next call tries again. A caller may keep the pointer until ZuCvUnloadStringTables runs, then
// must ask again.
CZuCvConsts* GetGlobalStrCls() {
    if (globalStrCls == nullptr) globalStrCls = new CZuCvConsts;
    return globalStrCls;
}

CZuCvRoadConsts* GetGlobalRoadStrCls() {
    if (globalRoadStrCls == nullptr) globalRoadStrCls = new CZuCvRoadConsts;
    return globalRoadStrCls;
}

// Resetting the pointers makes a later getter build a fresh table instead of returning freed
// memory. Deleting null does nothing, so this also works when a table was not made, or when it
// runs twice in a row.
void ZuCvUnloadStringTables() {
    delete globalStrCls;
    globalStrCls = nullptr;
    delete globalRoadStrCls;
    globalRoadStrCls = nullptr;
}
