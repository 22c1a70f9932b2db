// CZuCvStdMaster: every drawing standard installed below the install root, the system
// standards in the order of "CDS/Draw/STDLink2.tin" (section "STDOrder", one child per
// standard, named by its ID) and the user masters of "<user folder>/<ID>/Info.tin" (the
// IDs of the order file); for one
// drawing, the standard and drawing kind recorded in its "ZuCvStdData" block (548 bytes:
// the number path "ID\dir\...\kind\", the user flag, the user-master ID). Definitions
// and layer files are read on first use and never unloaded.
#pragma once

#include <vector>

#include "cad/convkernel/stdcheck/zucv_std_item.h"
#include "platform/mfc/mfc_string.h"

class CQoFig;
class CZuTreeIni;
struct ZuCvStdData;

class CZuCvStdMaster {
public:
    CZuCvStdMaster() = default;
    CZuCvStdMaster(const CZuCvStdMaster&) = delete;
    CZuCvStdMaster& operator=(const CZuCvStdMaster&) = delete;

    CZuCvStdItemList* GetStdItemList() { return &m_system; }
    CZuCvStdItemList* GetStdUserItemList() { return &m_user; }

    // The system pass then the user pass below the root (ending with a separator). 1.
    int LoadFromFile(const char* root);
    int LoadFromFileSub(const char* root, int user);
    // Adds the standard one definition file defines (a user master when user is set);
    // sorts that list afterwards when sort is set. 1.
    int LoadOneStdFile(CString path, int user, int sort);
    int TreeIniToStdMaster(CZuTreeIni* ini, const CString& path, int mode);
    // Standards named in "STDOrder" first, in that order; the others behind them.
    void StdItemSort(CZuCvStdItemList* list);

    // The drawing's standard, or null (its file is not read here).
    CZuCvStdItem* GetSelectStd(CQoFig* fig);
    // The drawing's drawing kind, with its standard and layer file read; null.
    CZuCvCustomStdItem* GetSelectStdPlanItem(CQoFig* fig);
    // Records the drawing kind in the drawing; null writes 548 zero bytes.
    void SetSelectStdPlanItem(CQoFig* fig, CZuCvCustomStdItem* planItem, CZuCvStdItem* std);
    // "ID\n\...\n\" of a tree item; "" for null.
    CString GetSelectStdID(CZuCvCustomStdItem* item);
    // A tree item of the system list found by a "\"-separated path of names; null.
    CZuCvCustomStdItem* GetSelectStdItem(const char* namePath);
    void GetSelSTDState(CQoFig* fig, int& isNew, int& country, int& area, int& field);
    void SaveSelSTDState(int isNew, int country, int area, int field);

    // Writes the user master "<user folder>/<ID>/Info.tin" with the attributes of one standard
    // and the drawing-kind tree of another, and each kind's layer file beside it: 1, 0
    // when a folder or file could not be written.
    int SaveToUserFile(CZuCvStdItem* tree, CZuCvStdItem* attributes);
    int SaveToStd(CString section, CZuCvCustomStdItem* item, CZuTreeIni* ini, const char* infoPath);
    void WritePaperAttr(CZuCvStdItem* std, CZuTreeIni* ini);
    void WriteFontAttr(CZuCvStdItem* std, CZuTreeIni* ini);
    void WriteLineAttr(CZuCvStdItem* std, CZuTreeIni* ini);
    void WriteTitleFrameAttr(CZuCvStdItem* std, CZuTreeIni* ini);
    void WriteCheckDimension(CZuCvStdItem* std, CZuTreeIni* ini);

    void SetSelectStd(CZuCvStdItem* std) { m_pSelect = std; }
    void SetSelectStdID(const char*) {}
    int SaveToFile(const char*) { return 1; }

    // The text before the first backslash; "" without one.
    static CString GetTopStr(const CString& text);

private:
    int GetSelectStdData(CQoFig* fig, ZuCvStdData* record);
    CZuCvCustomStdItem* GetSelectStdPlanItemSub(CZuCvCustomStdItem* item, CString path);
    CZuCvCustomStdItem* GetSelectStdItemSub(const char* path, CZuCvCustomStdItem* item);

    std::vector<CZuCvStdItem*> m_sortScratch;
    CZuCvStdItemList m_system;
    CZuCvStdItemList m_user;
    CZuCvStdItem* m_pSelect = nullptr;
    CString m_currentFolder;
};
