/*
 * Stands between the route data and its observers: edits go to m_RosenData, a numbered event
 * reports them, and m_nActiveIndex keeps the selected station, -1 for none. The range of the event
 * number decides whether the route counts as modified. Files go through the shared active path of
 * CZuCvRosenFileCtrl and the shared XML document, which is cleared when the file on disk is
 * renamed or deleted. Imported cross sections wait in m_XSections until a save adds them to the
 * route file; before that their links are changed to this route's keys, using pairs as ImportRosen
 * and GetMatchingSPs build them.
 */
#include "cad/convkernel/road/zucv_rosen_event_manager.h"

#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/file_list.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/road/zucv_rosen_setting.h"
#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "platform/files/files.h"
#include "platform/ui/message_box.h"

namespace {

// The form for comparing two values: both sides go through it, so differences beyond the eighth
// decimal do not count as a change.
CString UpToEightDecimals(double value) {
    CQoNumString text(8, -1, 0);
    text.SetNum(value);
    return text;
}

// The same form as GetAddDistanceReal, so that SetAddDistance can recognise an unchanged value by
// its text.
CString EightDecimals(double value) {
    CQoNumString text(8, 8, 0);
    text.SetNum(value);
    return text;
}

}  // namespace

CZuCvRosenEventManager::CZuCvRosenEventManager() : m_XSections(nullptr) {}

CZuCvRosenEventManager::~CZuCvRosenEventManager() { DetachAll(); }

// Codes 0 to 10 mark the route as modified, 11 to 15 (save, load, start, new, delete) clear the
// mark, and higher ones such as 16 for a selection leave it alone. The mark is set before the
// event is passed on, so an observer that asks for it sees the new state. A new event code has to
// be chosen by these ranges.
int CZuCvRosenEventManager::OnZuCvSubjectEvent(std::uint32_t code, std::int32_t param) {
    if (code <= 10) {
        m_bModified = 1;
    } else if (code <= 15) {
        m_bModified = 0;
    }
    return CMVCEventSubject::OnZuCvSubjectEvent(code, param);
}

// ---- Stations ----

int CZuCvRosenEventManager::AddSP() {
    const int index = m_RosenData.Add();
    m_nActiveIndex = index;
    OnZuCvSubjectEvent(0, index);
    return index;
}

void CZuCvRosenEventManager::InsertSP(int index, const char* name, double distance) {
    if (!IsEnableIndex(index)) DebugAssert(0, "CZuCvRosenEventManager::InsertSP()でnIndexが範囲外");
    // Insert raises for an index outside the list, and then neither the selection changes nor an
    // event goes out.
    m_RosenData.Insert(index, name, distance);
    m_nActiveIndex = index;
    OnZuCvSubjectEvent(1, index);
}

void CZuCvRosenEventManager::DeleteSP(int index) {
    if (!IsEnableIndex(index)) DebugAssert(0, "CZuCvRosenEventManager::DeleteSP()でnIndexが範囲外");
    m_RosenData.Delete(index);
    // The selection goes to the station that moved up, or to the new last one. Deleting 2 of three
    // stations selects 1; deleting the only station gives 0 - 1 = -1, no selection.
    m_nActiveIndex = index < m_RosenData.GetCount() ? index : index - 1;
    OnZuCvSubjectEvent(2, index);
}

void CZuCvRosenEventManager::DeleteAllSP() {
    m_RosenData.DeleteAll();
    OnZuCvSubjectEvent(3, 0);
}

void CZuCvRosenEventManager::ReplaceSP(int index1, int index2) {
    m_RosenData.Replace(index1, index2);
    // The selection follows the station that stood at index1 to its new place.
    m_nActiveIndex = index2;
    OnZuCvSubjectEvent(5, 0);
}

void CZuCvRosenEventManager::SelChangeStationPnt(int index) {
    // Selecting the active station again sends nothing, so an observer that answers event 16 by
    // setting the same selection does not start a loop.
    if (!IsEnableIndex(index) || index == m_nActiveIndex) return;
    m_nActiveIndex = index;
    OnZuCvSubjectEvent(16, index);
}

// Event 4 goes out only when the name really changes, while event 6 is sent on request even if it
// stayed the same. A negative index skips the edit but can still send event 6.
void CZuCvRosenEventManager::SetStationPntName(int index, const char* name, int notify) {
    if (!IsEnableIndex(index)) DebugAssert(0, "CZuCvRosenEventManager::SetStationPntName()でnIndexが範囲外");
    const CString text(name != nullptr ? name : "");
    if (index >= 0 && m_RosenData.GetStationPntName(index) != text) {
        m_RosenData.SetStationPntName(index, text);
        OnZuCvSubjectEvent(4, index);
    }
    if (notify != 0) OnZuCvSubjectEvent(6, index);
}

CString CZuCvRosenEventManager::GetStationPntName(int index) const {
    return IsEnableIndex(index) ? m_RosenData.GetStationPntName(index) : CString();
}

CString CZuCvRosenEventManager::GetDistance(int index) const {
    return IsEnableIndex(index) ? m_RosenData.GetDistance(index) : CString();
}

double CZuCvRosenEventManager::GetDistanceDouble(int index) const {
    return IsEnableIndex(index) ? m_RosenData.GetDistanceDouble(index) : 0.0;
}

double CZuCvRosenEventManager::GetAddDistanceDouble(int index) const {
    // The value passes through the text of the route file, so it carries eight decimals at most.
    return IsEnableIndex(index) ? CQoNumString(m_RosenData.GetAddDistanceReal(index)).GetDouble() : 0.0;
}

CString CZuCvRosenEventManager::GetAddDistance(int index) const {
    if (!IsEnableIndex(index)) DebugAssert(0, "CZuCvRosenEventManager::GetAddDistance()でnIndexが範囲外");
    return m_RosenData.GetAddDistance(index);
}

void CZuCvRosenEventManager::SetDistance(int index, const char* text) {
    if (!IsEnableIndex(index)) {
        DebugAssert(0, "CZuCvRosenEventManager::SetDistance()でnIndexが範囲外");
        return;
    }
    // Both sides are compared as numbers in text form, so "20" and "20.0" against a stored 20
    // change nothing and send no event. Null reads like an empty text.
    const CString value = UpToEightDecimals(CQoNumString(text != nullptr ? text : "").GetDouble());
    if (value == UpToEightDecimals(m_RosenData.GetDistanceDouble(index))) return;
    m_RosenData.SetDistance(index, text);
    OnZuCvSubjectEvent(4, index);
}

void CZuCvRosenEventManager::SetAddDistance(int index, const char* text) {
    if (!IsEnableIndex(index)) {
        DebugAssert(0, "CZuCvRosenEventManager::SetAddDistance()でnIndexが範囲外");
        return;
    }
    // Here the text itself is compared: "20.00000000" against a stored 20 is no change, whereas
    // "20" is passed on to the route.
    if (m_RosenData.GetAddDistanceReal(index) == (text != nullptr ? text : "")) return;
    m_RosenData.SetAddDistance(index, text);
    OnZuCvSubjectEvent(4, index);
}

// Not a mere query: the distance worked out from the names is also stored through SetDistance,
// which sends event 4 if it differs. For No.3 and No.4+12.5 at interval 20 the text is
// "32.50000000".
CString CZuCvRosenEventManager::CalcDistance(int index) {
    if (!IsEnableIndex(index)) DebugAssert(0, "CZuCvRosenEventManager::CalcDistance()でnIndexが範囲外");
    const CString text = EightDecimals(m_RosenData.CalcDistance(index));
    SetDistance(index, text);
    return text;
}

CString CZuCvRosenEventManager::CalcAddDistance(int index) {
    if (!IsEnableIndex(index)) DebugAssert(0, "CZuCvRosenEventManager::CalcAddDistance()でnIndexが範囲外");
    // The eight decimals match the text that SetAddDistance compares with, so calculating again
    // without a change sends no event.
    const CString text = EightDecimals(m_RosenData.CalcAddDistance(index));
    SetAddDistance(index, text);
    return text;
}

// ---- Route settings ----

void CZuCvRosenEventManager::SetSPKind(Sp_Kind kind) {
    OnZuCvSubjectEvent(7, 0);
    m_RosenData.SetSPKind(kind);
}

CQoNumString CZuCvRosenEventManager::GetInterval() const {
    CQoNumString text;
    text.SetNum(m_RosenData.GetSPInterval());
    return text;
}

void CZuCvRosenEventManager::SetInterval(const char* interval) {
    m_RosenData.SetSPInterval(CQoNumString(interval != nullptr ? interval : "").GetInt());
    OnZuCvSubjectEvent(8, 0);
}

int CZuCvRosenEventManager::GetFigure() const {
    int maximum = 0;
    int minimum = 0;
    GetZuCvRosenDataFigureSetting()->GetFigureInfo(RosenFigure_SP, maximum, minimum);
    return maximum;
}

int CZuCvRosenEventManager::SetFigure(int decimals) {
    // The cast turns a negative number into a very large one, so a single comparison refuses
    // everything outside 0 to 8.
    if (static_cast<unsigned>(decimals) > 8 || decimals == GetFigure()) return 0;
    // Maximum and minimum are set alike, which gives a fixed number of decimals: with 2, 120.5 is
    // shown as 120.50.
    const int stored = GetZuCvRosenDataFigureSetting()->SetFigureInfo(RosenFigure_SP, decimals, decimals);
    // The single & evaluates both sides, so the observers are told whatever the setting returned.
    return stored & OnZuCvSubjectEvent(19, 0);
}

// ---- Files ----

CQoPathString CZuCvRosenEventManager::GetActivePath() const { return CZuCvRosenFileCtrl::Instance()->GetActivePath(); }

void CZuCvRosenEventManager::Initialize() {
    // Without an existing active file there is nothing to open, and the start goes on without a
    // message.
    if (!Load() && GetActivePath().IsFileExist()) {
        // A blank line between the two sentences.
        ZuMessageBox("路線データが現在お使いのクエネットより新しいバージョンで作成されているため開くことができません。"
                     "\r\n\r\n最新版のクエネットをインストールしてください。",
                     platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION, 0);
    }
    OnZuCvSubjectEvent(13, 0);
}

int CZuCvRosenEventManager::Load(const char* path) {
    // LoadXML has several results other than 0 that still mean failure, so only Loaded may count
    // as success.
    m_bValidData = path != nullptr ? (m_RosenData.LoadXML(path) == Loaded ? 1 : 0) : m_RosenData.LoadActivePath();
    // Waiting cross sections belong to the route held so far and are dropped only once another one
    // has really been loaded.
    if (m_bValidData) m_XSections.DeleteAll();
    m_nActiveIndex = m_bValidData && m_RosenData.GetCount() > 0 ? 0 : -1;
    OnZuCvSubjectEvent(12, 0);
    return m_bValidData;
}

int CZuCvRosenEventManager::Save(const char* path) {
    m_bValidData = path != nullptr ? m_RosenData.SaveXML(path) : m_RosenData.SaveActivePath();
    // The stations have to be saved first, because that makes the file active and LoadActivePath
    // then reads the sets from it. The waiting sets are appended to those and discarded only after
    // they were written, so a failed write leaves them for the next save.
    if (m_bValidData && m_XSections.GetCount() > 0) {
        CZuCvXSections sets(nullptr);
        sets.LoadActivePath();
        sets.Append(m_XSections);
        if (sets.SaveActivePath()) m_XSections.DeleteAll();
    }
    OnZuCvSubjectEvent(11, 0);
    return m_bValidData;
}

void CZuCvRosenEventManager::ForgetRosenFile() {
    CZuCvRosenFileCtrl::Instance()->SetActivePath("");
    m_RosenData.DeleteAll();
    m_nActiveIndex = -1;
    m_RosenData.SetRosenFilePath("");
}

int CZuCvRosenEventManager::NewRosen(const char* path) {
    // A save takes the other sections from the route's own file. Clearing the path first keeps
    // those of the former route out of the new one.
    ForgetRosenFile();
    m_XSections.DeleteAll();
    if (!Save(path)) return 0;
    OnZuCvSubjectEvent(14, 0);
    return 1;
}

int CZuCvRosenEventManager::Rename(const char* path) {
    const CQoPathString active = GetActivePath();
    const CQoPathString target(path != nullptr ? path : "");
    if (!CZuFileTools::RenameFile(active, target.GetFname(0))) {
        DebugAssert(0, "CZuCvRosenEventManager::Rename()で不正なファイル名");
        return 0;
    }
    // The document no longer holds a file of the old name.
    GetZuCvRosenXmlDocument()->Clear();
    CZuCvRosenFileCtrl::Instance()->SetActivePath(path);
    OnZuCvSubjectEvent(18, 0);
    return 1;
}

void CZuCvRosenEventManager::DeleteRosen() {
    const CQoPathString active = GetActivePath();
    platform::files::DeleteFile(active.GetString());
    GetZuCvRosenXmlDocument()->Clear();
    // The route in memory is let go only if the folder holds no *.arf any more. The copy of the
    // path taken above is still needed here, after the file is gone.
    if (!IsExistRosenFile(active.GetDir(1))) ForgetRosenFile();
    OnZuCvSubjectEvent(15, 0);
}

int CZuCvRosenEventManager::IsExistRosenFile(const char* folder) {
    CZuFileList files;
    return files.FindFiles(ZuIncludeSeparator(folder != nullptr ? folder : "") + "*.arf", 0x01, 0) > 0 ? 1 : 0;
}

int CZuCvRosenEventManager::IsExistXSectionData(const char* path) {
    return CZuCvRosenData::GetXSectionDataCount(path) > 0 ? 1 : 0;
}

int CZuCvRosenEventManager::IsExistSoilData(const char* path) {
    return CZuCvRosenData::GetSoilDataCount(path) > 0 || CZuCvRosenData::GetSoilBorderCount(path) > 0 ? 1 : 0;
}

// ---- Imports ----

void CZuCvRosenEventManager::ImportSktMgrCSV(const CZuCvCSVList& table) {
    if (table.GetColCount() < 3) return;
    // Column 0 is the name and column 2 the additive distance. AutoInsert places each row by its
    // distance, so the rows need not be sorted.
    for (int row = 0; row < table.GetRowCount(); ++row) m_RosenData.AutoInsert(table.GetAt(row, 0), table.GetAt(row, 2));
    if (m_nActiveIndex == -1) m_nActiveIndex = 0;
    OnZuCvSubjectEvent(9, 0);
}

int CZuCvRosenEventManager::GetImportXSectionIndex() const {
    CExtRegistry registry("ZuCvCvlC\\CrossSection");
    const CString remembered = registry.ReadString("RosenFile", "");
    const CQoPathString active = GetActivePath();
    // The remembered index counts only for the file it was stored with, letter case aside; for
    // another file the first cross section is offered.
    if (active.IsEmpty() || active.CompareNoCase(remembered) != 0) return 0;
    const int index = registry.ReadInteger("ActiveXSection", 0);
    return index < 0 ? 0 : index;
}

int CZuCvRosenEventManager::ImportRosen(const ZuCvImpRosenParam& param, std::vector<ZuCvPairRosenParam>& pairs) {
    if (param.pRosen == nullptr) return 0;
    // The stations go into a copy, so one unknown key refuses the whole import with the route
    // unchanged and the pairs empty. The pairs hold keys made in the copy, so they rely on the
    // assignment below keeping them.
    CZuCvRosenData copy(m_RosenData);
    pairs.clear();
    for (int i = 0; i < param.hashes.GetSize(); ++i) {
        const std::uint32_t source = param.hashes[i];
        const int index = param.pRosen->GetSPIndex(source);
        if (index < 0) {
            DebugAssert(0, "CZuCvRosenEventManager::ImportRosen AddData時に不正な測点Hash!");
            pairs.clear();
            return 0;
        }
        const std::uint32_t added =
            copy.AutoInsert(param.pRosen->GetStationPntName(index), param.pRosen->GetAddDistanceReal(index));
        pairs.push_back(ZuCvPairRosenParam{added, source});
    }
    m_RosenData = copy;
    if (m_nActiveIndex == -1) m_nActiveIndex = 0;
    OnZuCvSubjectEvent(10, 0);
    return 1;
}

int CZuCvRosenEventManager::ImportXSection(const ZuCvImpXSectionParam& param) {
    if (param.pXSections == nullptr) return 0;
    for (int i = 0; i < param.pXSections->GetCount(); ++i) {
        for (const ZuCvPairRosenParam& pair : param.pairs)
            param.pXSections->GetAt(i)->ChangeHashValue(pair.otherHash, pair.hash);
    }
    m_XSections.Append(*param.pXSections);
    return 1;
}

void CZuCvRosenEventManager::GetMatchingSPs(const CZuCvRosenData& other, std::vector<ZuCvPairRosenParam>& pairs,
                                            std::vector<std::uint32_t>& unmatched) const {
    pairs.clear();
    unmatched.clear();
    for (int i = 0; i < other.GetCount(); ++i) {
        // The match goes by name and distance, because two routes make their keys independently.
        // Keys without a match can be handed to ImportRosen, which creates the stations and
        // returns the missing pairs.
        const int found = m_RosenData.Find(other.GetAt(i));
        if (found >= 0) {
            pairs.push_back(ZuCvPairRosenParam{m_RosenData.GetHashValue(found), other.GetHashValue(i)});
        } else {
            unmatched.push_back(other.GetHashValue(i));
        }
    }
}
