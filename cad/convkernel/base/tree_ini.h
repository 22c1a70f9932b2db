// Owning lists of items, named trees built on them, and the converter kernel's settings
// file stored as such a tree: CZuTreeIni. A tree INI file holds nested sections, each
// header one blank deeper than its parent and each key one blank less deep than its
// header's children would be:
//
//   [A]
//   k=v
//
//    [B]
//    x=1
//
// Values are read and written by a section path (names joined by "\", case sensitive)
// and a key. A path ending in ".ini" (any letter case) is CP932 text with CR LF line
// ends; any other path is the binary form: a scramble byte (1), a 32-bit little-endian
// line count and the lines as string records (BinWrite).
//
// This is the converter kernel's own dialect; desktop/common/settings/tree_ini reads
// other rules (case, its record file) and shares nothing with it.
#pragma once

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

enum eZuListNotify {
    eZuListNotify_Added = 0,     // an item was placed at the position
    eZuListNotify_Removing = 1,  // the item at the position is being removed
};

class CZuList;

class CZuListItem : public CObject {
    VT_DECLARE_DYNCREATE(CZuListItem)

public:
    CZuListItem() = default;
    ~CZuListItem() override = default;
    CZuListItem(const CZuListItem&) = delete;
    CZuListItem& operator=(const CZuListItem&) = delete;

    CZuListItem* GetParent() const { return m_pParent; }
    void SetParent(CZuListItem* parent) { m_pParent = parent; }
    void DoNotify(int code, long param) { OnNotify(code, param); }

    virtual void OnNotify(int /*code*/, long /*param*/) {}
    virtual void ListNotify(POSITION /*position*/, eZuListNotify /*kind*/) {}
    virtual int SetData(const char* /*text*/) { return 0; }
    virtual const char* GetData() { return nullptr; }
    virtual int GetData(CString& /*out*/) { return 0; }

private:
    CZuListItem* m_pParent = nullptr;
};

// Owns its items: an item removed through the list is destroyed.
class CZuList : public CZuListItem {
    VT_DECLARE_DYNCREATE(CZuList)

public:
    CZuList() = default;
    // Every entry gets the removing notification, destroying the items still held.
    ~CZuList() override;

    POSITION Add(CZuListItem* item);
    // Before the position (at the head for null).
    POSITION Insert(POSITION position, CZuListItem* item);
    // The item that was there is neither notified nor destroyed: the caller owns it.
    void SetItem(POSITION position, CZuListItem* item);
    void Delete(POSITION position);
    void Clear();
    CZuListItem* GetItem(POSITION position) const { return m_items.GetAt(position); }
    CZuListItem* operator[](POSITION position) const { return GetItem(position); }
    // The item at the position; the position moves on (null after the last).
    CZuListItem* GetNextPos(POSITION& position) const { return m_items.GetNext(position); }
    POSITION GetHeadPos() const { return m_items.GetHeadPosition(); }
    int GetCount() const { return static_cast<int>(m_items.GetCount()); }
    // The first position holding exactly that item, or null.
    POSITION IndexOf(const CZuListItem* item) const;

    // Passes the call to every item in list order.
    void OnNotify(int code, long param) override;
    // Added: the item's parent becomes this list. Removing: the item is destroyed.
    void ListNotify(POSITION position, eZuListNotify kind) override;

private:
    CList<CZuListItem*, CZuListItem*> m_items;
};

class CZuTreeItem : public CZuList {
    VT_DECLARE_DYNCREATE(CZuTreeItem)

public:
    CZuTreeItem() = default;

    const CString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
    int GetLevel() const { return m_nLevel; }
    void SetLevel(int level) { m_nLevel = level; }
    CZuTreeItem* GetRootParent() const { return m_pRootParent; }
    void SetRootParent(CZuTreeItem* item) { m_pRootParent = item; }

    // The parent when it is a tree item, else null.
    CZuTreeItem* GetParent() const;
    // The item at the position when it is a tree item, else null.
    CZuTreeItem* GetItem(POSITION position) const;
    using CZuList::IndexOf;
    // The first child that is a tree item with exactly this name, or null.
    POSITION IndexOf(const char* name) const;
    // The node reached by a "\"-separated path of names below this node, or null.
    CZuTreeItem* GetPathItem(const char* path);
    // The same, making every missing node (a header, or a key for the last name);
    // `parent` receives the first node made (callers pass this node).
    CZuTreeItem* GetForcePathItem(const char* path, CZuTreeItem* parent);

    // Added: also sets the child's level to this node's level + 1. Removing: destroys the
    // child with everything below it.
    void ListNotify(POSITION position, eZuListNotify kind) override;

private:
    std::int32_t m_nLevel = 0;
    CString m_name;
    CZuTreeItem* m_pRootParent = nullptr;
};

class CZuTreeIniItem : public CZuTreeItem {
    VT_DECLARE_DYNCREATE(CZuTreeIniItem)

public:
    CZuTreeIniItem() = default;

    int IsHeader() const { return m_nHeader; }
    void SetHeader(int header) { m_nHeader = header; }
    CZuTreeIniItem* GetItem(POSITION position) const;

    int SetData(const char* text) override;
    const char* GetData() override { return m_data.GetString(); }
    int GetData(CString& out) override;

private:
    CString m_data;
    std::int32_t m_nHeader = 0;
};

class CZuTreeIni : public CZuTreeIniItem {
    VT_DECLARE_DYNCREATE(CZuTreeIni)

public:
    CZuTreeIni() = default;

    // Replaces the tree with the file's. 0 for a path that names no file or that cannot be
    // opened (tree and file name unchanged), or when a text file cannot be read (the tree
    // is empty and the file name "" then). Lines that do not fit the nesting end the
    // reading; what was read stays and the load succeeds. Blank lines are skipped.
    // Sections nest at most kMaxDepth deep: a deeper header ends the reading.
    int LoadFromFile(const char* path);
    // Writes the tree to a temporary file beside the path and renames it into place, so a
    // failure leaves the old file as it was: 1, or 0 when the file could not be written
    // (the file name is set once the temporary file was made).
    int SaveToFile(const char* path);
    const CString& GetFileName() const { return m_fileName; }

    // The data of (section, key); a missing node gives the default. The text lives in one
    // buffer shared by every tree of the process, until the next ReadString.
    const char* ReadString(const char* section, const char* key, const char* defaultValue);
    // The number the kernel's number reader reads; 0 for empty or non-numeric data.
    int ReadInteger(const char* section, const char* key, int defaultValue);
    double ReadDouble(const char* section, const char* key, double defaultValue);
    // "TRUE" 1, "FALSE" 0 in any letter case; other data give the default.
    int ReadBoolean(const char* section, const char* key, int defaultValue);
    // Hexadecimal digits, with or without a leading "$".
    int ReadColor(const char* section, const char* key, int defaultValue);

    void WriteString(const char* section, const char* key, const char* text);
    void WriteInteger(const char* section, const char* key, int value);
    // 3 decimals, trailing zeros and a bare point removed (2.0 is "2").
    void WriteDouble(const char* section, const char* key, double value);
    void WriteBoolean(const char* section, const char* key, int flag);  // "True", "False"
    void WriteColor(const char* section, const char* key, int color);   // "$000000FF"

    static constexpr int kMaxDepth = 256;

private:
    CZuTreeItem* NodeOf(const char* section, const char* key);
    // The data of (section, key): false when there is no such node.
    bool DataOf(const char* section, const char* key, CString& data);
    void WriteNode(const char* section, const char* key, const char* text);
    CString m_fileName;
};
