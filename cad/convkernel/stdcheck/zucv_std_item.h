// A drawing standard as a tree of items. The master holds two lists of standards
// (CZuCvStdItemList); a standard (CZuCvStdItem) owns its drawing-kind tree, whose inner
// nodes are directories (CZuCvCustomStdList) and whose leaves are drawing kinds
// (CZuCvStdPlanItem); a drawing kind owns the layer standard of that kind of drawing.
//
// Files below the install root (GetCorlattPath):
//   CDS/Draw/<link>/Info.tin            a standard's definition ("Information", "PaperAttr",
//                                       "FontAttr", "LineAttr", "DimAttr", "NoHyo",
//                                       "TitleWaku"); <user folder>/<ID>/Info.tin for a
//                                       user master
//   CDS/Draw/<link>/AddInfo/Info.tin    the additional-information standard of a standard
//   CDS/Draw/<link>/<layer file>        a drawing kind's layers ("Information", "Layer",
//                                       "Layout"), format 200 or 300
//   CDSVersion.ini                      "Version"\"FileVersion" of the system layer files
// Every file is read forgivingly: a missing file or key gives the documented default.
// Keys and names compare exactly.
#pragma once

#include <cstdint>

#include "cad/convkernel/stdcheck/zucv_std_array.h"
#include "cad/convkernel/stdcheck/zucv_std_frame.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CZuTreeIni;
class CZuTreeItem;

class CZuCvCustomStdItem : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvCustomStdItem)

public:
    CZuCvCustomStdItem() = default;
    explicit CZuCvCustomStdItem(CZuCvCustomStdItem* owner) : m_pOwner(owner) {}
    ~CZuCvCustomStdItem() override = default;

    const CString& GetName() const { return m_name; }
    void SetName(const CString& n) { m_name = n; }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int n) { m_nNumber = n; }
    int GetLevel() const { return m_nLevel; }
    void SetLevel(int l) { m_nLevel = l; }
    CZuCvCustomStdItem* GetOwner() const { return m_pOwner; }
    void SetOwner(CZuCvCustomStdItem* o) { m_pOwner = o; }

private:
    CString m_name;
    std::int32_t m_nNumber = 0;
    std::int32_t m_nLevel = 0;
    CZuCvCustomStdItem* m_pOwner = nullptr;
};

class CZuCvCustomStdItems : public CZuCvCustomStdItem {
    VT_DECLARE_DYNCREATE(CZuCvCustomStdItems)

public:
    using CZuCvCustomStdItem::CZuCvCustomStdItem;
    CZuCvCustomStdItems() = default;

    int GetChildCount() const { return m_children.GetCount(); }
    CZuCvCustomStdItem* GetChild(int i) const { return m_children.GetAt(i); }
    // The first child with exactly that name; -1.
    int GetIndex(const char* name) const;

    // For re-ordering a list: the children leave the array without being deleted, and
    // come back (or others come) one by one; the caller owns them meanwhile.
    CZuCvCustomStdItem* ReleaseChild(int i) { return m_children.Release(i); }
    int AppendChild(CZuCvCustomStdItem* item) { return m_children.Add(item); }

protected:
    void DeleteChildAt(int i) { m_children.Delete(i); }
    // Every entry that is this pointer, scanning from the end.
    void DeleteChildPointer(const CZuCvCustomStdItem* item);

private:
    ZuCvOwnedArray<CZuCvCustomStdItem> m_children;
};

// A node of a standard master's tree, as the class tree names it.
class CZuCvStdMasterSub : public CZuCvCustomStdItems {
    VT_DECLARE_DYNCREATE(CZuCvStdMasterSub)

public:
    using CZuCvCustomStdItems::CZuCvCustomStdItems;
    CZuCvStdMasterSub() = default;
};

class CZuCvStdPlanItem;

class CZuCvCustomStdList : public CZuCvCustomStdItems {
    VT_DECLARE_DYNCREATE(CZuCvCustomStdList)

public:
    using CZuCvCustomStdItems::CZuCvCustomStdItems;
    CZuCvCustomStdList() = default;

    int AddDir(const char* name, int number, int level);
    int AddPlan(const char* name, int number, int level);
    void DeleteDir(int i) { DeleteChildAt(i); }
    void DeletePlan(CZuCvCustomStdItem* item) { DeleteChildPointer(item); }
};

// Part of the class tree; the loaders build directories as CZuCvCustomStdList.
class CZuCvStdDirItem : public CZuCvCustomStdList {
    VT_DECLARE_DYNCREATE(CZuCvStdDirItem)
};

class CZuCvStdItem : public CZuCvCustomStdList {
    VT_DECLARE_DYNCREATE(CZuCvStdItem)

public:
    // Without owner the delimiter is "-", with one it starts empty.
    CZuCvStdItem();
    explicit CZuCvStdItem(CZuCvCustomStdItem* owner);
    ~CZuCvStdItem() override;

    const CString& GetHistory() const { return m_history; }
    void SetHistory(const CString& s) { m_history = s; }
    const CString& GetStdID() const { return m_id; }
    void SetStdID(const CString& s) { m_id = s; }
    const CString& GetStdLinkID() const { return m_linkID; }
    void SetStdLinkID(const CString& s) { m_linkID = s; }
    const CString& GetDelimit() const { return m_delimit; }
    void SetDelimit(const CString& s) { m_delimit = s; }
    const CString& GetFileNameFormat() const { return m_fileNameFormat; }
    void SetFileNameFormat(const CString& s) { m_fileNameFormat = s; }
    int GetCountry() const { return m_nCountry; }
    void SetCountry(int v) { m_nCountry = v; }
    int GetArea() const { return m_nArea; }
    void SetArea(int v) { m_nArea = v; }
    int GetField() const { return m_nField; }
    void SetField(int v) { m_nField = v; }
    int GetNew() const { return m_nNew; }
    void SetNew(int v) { m_nNew = v; }
    int IsNew() const { return m_nNew == 1 ? 1 : 0; }
    int GetUseResponsibility() const { return m_bUseResponsibility; }
    void SetUseResponsibility(int v) { m_bUseResponsibility = v; }

    CZuCvFlameList* GetFlameList() { return &m_frames; }
    CZuCvFontSize* GetFontList() { return &m_fonts; }
    CZuCvUseLineStyle* GetLineStyleList() { return &m_lineStyles; }
    CZuCvLineWidth* GetLineWidthList() { return &m_lineWidths; }
    CZuCvLineWidthGroupList* GetLineWidthGroupList() { return &m_groups; }
    CZuCvTitleFrameDataList* GetTitleFrameDataList() { return &m_titleFrames; }
    CZuCvCheckDimensionAttr* GetCheckDimensionAttr() { return &m_dimension; }

    int IsUserMaster() const { return m_bUserMaster; }
    void SetIsUserMaster(int v) { m_bUserMaster = v; }
    int IsRead() const { return m_bRead; }
    void SetRead(int v) { m_bRead = v; }
    CString GetFileName() const { return m_fileName; }
    void SetFielName(const CString& s) { m_fileName = s; }
    void SetAddInfoFlagTrue() { m_bAddInfo = 1; }
    int IsAddInfo() const { return m_bAddInfo; }
    CZuCvStdItem* GetAddInfo() const { return m_pAddInfo; }

    int IsLink() const { return m_linkID.IsEmpty() ? 0 : 1; }
    // The link ID when linked, else the ID.
    CString GetLinkFolder() const { return IsLink() ? m_linkID : m_id; }

    // Reads the definition file named by the file name; noTree 0 also builds the
    // drawing-kind tree. 1, also for a missing file.
    int LoadFromFile(int noTree);
    // The layers of the additional-information drawing kind whose directory is named
    // dirName (read on first use); null without one.
    CZuCvStdLayerList* GetAddInfoLayerList(const CString& dirName);

    // The drawing-kind tree below the tree-INI node (recursive).
    static void TreeIniToStdMasterSub(CZuTreeItem* node, CZuCvCustomStdItem* item);
    // 1 when the node holds a section.
    static int IsDir(CZuTreeItem* node);

private:
    void SetInformation(CZuTreeIni* ini);
    void SetPaperAttr(CZuTreeIni* ini);
    void SetTitleFrameAttr(CZuTreeIni* ini);
    void SetFontAttr(CZuTreeIni* ini);
    void SetLineAttr(CZuTreeIni* ini);
    void SetDimensionAttr(CZuTreeIni* ini);
    CZuCvCustomStdItem* GetSelectAddInfoPlanItem(CZuCvCustomStdItem* item, const CString& name);

    CString m_history;
    CString m_id;
    CString m_linkID;
    CString m_delimit;
    CString m_fileNameFormat;
    std::int32_t m_nCountry = -1;
    std::int32_t m_nArea = -1;
    std::int32_t m_nField = -1;
    std::int32_t m_nNew = 0;
    std::int32_t m_bUseResponsibility = 1;
    CZuCvFlameList m_frames;
    CZuCvFontSize m_fonts;
    CZuCvUseLineStyle m_lineStyles;
    CZuCvLineWidth m_lineWidths;
    CZuCvLineWidthGroupList m_groups;
    CZuCvTitleFrameDataList m_titleFrames;
    CZuCvCheckDimensionAttr m_dimension;
    std::int32_t m_bUserMaster = 0;
    std::int32_t m_bRead = 0;
    CString m_fileName;
    std::int32_t m_bAddInfo = 0;
    CZuCvStdItem* m_pAddInfo = nullptr;
};

class CZuCvStdItemList : public CZuCvCustomStdItems {
    VT_DECLARE_DYNCREATE(CZuCvStdItemList)

public:
    int AddStd(const char* name, int number, int level);
    void DeleteStd(int i) { DeleteChildAt(i); }
    void DeleteStd(CZuCvStdItem* item) { DeleteChildPointer(item); }
    CZuCvStdItem* GetStd(int i) const { return static_cast<CZuCvStdItem*>(GetChild(i)); }
    // Name and edition compared exactly; null or -1 when none.
    CZuCvStdItem* FindStdItem(const CString& name, const CString& edition) const;
    int FindStdItemNo(const CString& name, const CString& edition) const;
};

class CZuCvStdPlanItem : public CZuCvCustomStdItem {
    VT_DECLARE_DYNCREATE(CZuCvStdPlanItem)

public:
    CZuCvStdPlanItem() = default;
    // With an owner the user-master ID starts as "-1".
    explicit CZuCvStdPlanItem(CZuCvCustomStdItem* owner) : CZuCvCustomStdItem(owner), m_userMasterID("-1") {}

    const CString& GetPlanKind() const { return m_planKind; }
    void SetPlanKind(const CString& s) { m_planKind = s; }
    const CString& GetFileName() const { return m_fileName; }
    void SetFileName(const CString& s) { m_fileName = s; }
    const CString& GetUserMasterID() const { return m_userMasterID; }
    void SetUserMasterID(const CString& s) { m_userMasterID = s; }
    CZuCvStdLayerList* GetStdLayerList() { return &m_layers; }
    int IsRead() const { return m_bRead; }
    void SetRead(int v) { m_bRead = v; }
    CZuCvLayoutList* GetLayoutList() { return &m_layouts; }
    int GetFileVersion() const { return m_nFileVersion; }
    void SetFileVersion(int v) { m_nFileVersion = v; }

    // The first owner, walking up, that is a standard; null.
    CZuCvStdItem* GetStdItem() const;
    // "Lay" + the numbers of this kind and its directories ("%06d" each, outermost first)
    // + ".Tin"; "" for none.
    CString GetLayerFileName() const;
    void StdPlanCopy(CZuCvStdPlanItem* other, int flag);

    // The layer file: 1 after reading (also for a missing file), 0 for a format version
    // above 300 (nothing is read then: the caller reports it as unsupported).
    int LoadFromFile(const char* path);
    // 1 when written, 0 when the file could not be written.
    int SaveToFile(const char* path);
    // Where LoadFromFile reads: a given path only when it holds "AddInfo", else the
    // kind's own file below the user or the system folder.
    CString GetLayerFilePath(const char* path) const;

private:
    CString m_planKind;
    CString m_fileName;
    CString m_userMasterID;
    CZuCvStdLayerList m_layers;
    std::int32_t m_bRead = 0;
    CZuCvLayoutList m_layouts;
    std::int32_t m_nFileVersion = 0;
};

// The folders of the standards, with their closing separator: the system standards below
// the install root, ROOT + "CDS/Draw/". User masters are the user's own data and the
// install root stays read-only, so they live in the system's user data folder,
// "CDS/User/" below it; for another root (a tree of a host or a test) its own
// "CDS/User/".
CString ZuCvStdDrawFolder();
CString ZuCvStdUserFolder();
CString ZuCvStdUserFolder(const char* root);
