// The SXF attribute file (SAF) as a tree of tag objects: one root CQoSxfAttributeXMLTag
// (the file), its figure tags (one per element or group that carries attributes), their
// attribute sets and target sets, the attributes and attribute groups of a set, the
// targets of a target set, and the root's attribute-set headers (the shared definitions
// that version "3.1" sets refer to by id).
//
// Every text is CP932 bytes; names compare exactly (bytes, letter case counts). Lists own
// their objects and may hold null entries or, read from a damaged archive, objects of
// other classes, which every operation skips. An add that succeeds takes ownership; a
// refused object stays the caller's. The root's figure index and all root links never own.
// Build trees bottom up: a container's Add checks the object's validity at that moment.
//
// Stored form (Serialize): the platform archive, each tag a marker string, a 32-bit
// schema and its fields; a figure tag lives on an element record as the sub-extended
// attribute "CQoSxfFigureTag", the root's headers on the drawing as the extra data
// "SXF属性::属性セット". Reading damaged bytes raises the archive's exceptions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoDtbCtrl;
class CQoDtbRecord;
class CQoEntityProc;
class CQoFig;
class CQoSxfAttributeXMLTag;

// The tag kinds of a figure tag and their group-name markers.
enum : std::int32_t {
    kSxfFigureATRF = 0,  // attribute and target sets under a figure name
    kSxfFigureATRU = 1,  // one attribute with a figure name and a value
    kSxfFigureATRS = 2,  // one attribute without figure name and value
};

// The drawing's extra-data block of the headers and the record entry of a figure tag.
inline constexpr char kSxfAttrSetExtraData[] = "SXF属性::属性セット";
inline constexpr char kSxfFigureTagEntry[] = "CQoSxfFigureTag";

class CQoSxfAttrBase : public CObject {
    VT_DECLARE_DYNAMIC(CQoSxfAttrBase)

public:
    ~CQoSxfAttrBase() override = default;
    // The base comparison: any two tags are equal.
    virtual int operator==(const CQoSxfAttrBase&) const { return 1; }
    virtual int operator!=(const CQoSxfAttrBase&) const { return 0; }
    virtual void Init() { m_pRoot = nullptr; }
    virtual void SetRootTag(CQoSxfAttributeXMLTag* root) { m_pRoot = root; }
    CQoSxfAttributeXMLTag* GetRootTag() const { return m_pRoot; }

protected:
    CQoSxfAttrBase() = default;
    CQoSxfAttrBase(const CQoSxfAttrBase&) = default;
    CQoSxfAttrBase& operator=(const CQoSxfAttrBase&) = default;

    CQoSxfAttributeXMLTag* m_pRoot = nullptr;
};

class CQoSxfAttrTag : public CQoSxfAttrBase {
    VT_DECLARE_SERIAL(CQoSxfAttrTag)

public:
    static const char* const s_DataName[];

    CQoSxfAttrTag() = default;
    CQoSxfAttrTag(const CQoSxfAttrTag& other);
    CQoSxfAttrTag& operator=(const CQoSxfAttrTag& other);

    int SetAttribute(const char* name, const char* value);
    int GetAttributes(CStringArray* names, CStringArray* values, int all) const;
    int SetAttributes(const char* name, const char* type, const char* unit);
    int IsValid() const;
    void Init() override;
    int operator==(const CQoSxfAttrTag& other) const;
    int operator!=(const CQoSxfAttrTag& other) const { return *this == other ? 0 : 1; }
    // 1, or 0 when a write fails.
    int OutputText(std::FILE* file, int level) const;
    void Serialize(CArchive& ar) override;

    // A contour attribute ("等高線") in km, um, nm, pm or fm becomes metres or millimetres
    // (type "LEN"); 1 when converted.
    static int ConvContourUnit(CQoSxfAttrTag& attr);

    std::int32_t GetMark() const { return m_nMark; }
    void SetMark(std::int32_t mark) { m_nMark = mark; }
    const CString& GetName() const { return m_strName; }
    const CString& GetType() const { return m_strType; }
    const CString& GetUnit() const { return m_strUnit; }
    const CString& GetValue() const { return m_strValue; }
    void SetName(const char* s) { m_strName = s; }
    void SetType(const char* s) { m_strType = s; }
    void SetUnit(const char* s) { m_strUnit = s; }
    void SetValue(const char* s) { m_strValue = s; }

private:
    std::int32_t m_nMark = 0;  // non-zero: valid without a name; never written to XML
    CString m_strName, m_strType, m_strUnit, m_strValue;
};

// The children of an attribute set or group: attributes and groups, owned, in order. A
// copy copies them by their class (an entry of another class is left out).
class CQoSxfAttrChildren {
public:
    CQoSxfAttrChildren() = default;
    CQoSxfAttrChildren(const CQoSxfAttrChildren& other);
    CQoSxfAttrChildren& operator=(const CQoSxfAttrChildren& other);
    ~CQoSxfAttrChildren();

    // -1 when refused (null, another class or an invalid attribute); else the index.
    int Add(CQoSxfAttrTag* attr);
    int GetChildTagCount(int deep) const;
    // Null for an empty list or an entry of another class; an index outside the list
    // raises CInvalidArgException.
    CObject* GetChildTag(int index, int* isGroup) const;
    CQoSxfAttrTag* FindAttrTag(const char* name) const;
    int RemoveAttrTag(const char* name);
    void RemoveAll();
    int OptCC1();

    CObArray& GetChildren() { return m_aChildren; }
    const CObArray& GetChildren() const { return m_aChildren; }

protected:
    CObArray m_aChildren;
};

class CQoSxfAttrGroupTag : public CQoSxfAttrBase, public CQoSxfAttrChildren {
    VT_DECLARE_SERIAL(CQoSxfAttrGroupTag)

public:
    static const char* const s_DataName[];

    CQoSxfAttrGroupTag() = default;
    CQoSxfAttrGroupTag(const CQoSxfAttrGroupTag& other);
    CQoSxfAttrGroupTag& operator=(const CQoSxfAttrGroupTag& other);

    int SetAttribute(const char* name, const char* value);
    int GetAttributes(CStringArray* names, CStringArray* values, int all) const;
    int SetAttributes(const char* name);
    int IsValid() const { return m_strName.IsEmpty() ? 0 : 1; }
    void Init() override;
    void SetRootTag(CQoSxfAttributeXMLTag* root) override;
    int operator==(const CQoSxfAttrGroupTag& other) const;
    int operator!=(const CQoSxfAttrGroupTag& other) const { return *this == other ? 0 : 1; }
    int OutputText(std::FILE* file, int level) const;
    void Serialize(CArchive& ar) override;

    using CQoSxfAttrChildren::Add;
    // -1 when refused (null, another class, invalid, or this group already at depth 2);
    // else the index. A group added here gets this depth + 1.
    int Add(CQoSxfAttrGroupTag* group);

    const CString& GetName() const { return m_strName; }
    std::int32_t GetDepth() const { return m_nDepth; }
    void SetDepth(std::int32_t depth) { m_nDepth = depth; }

private:
    CString m_strName;
    std::int32_t m_nDepth = 1;
};

// The name, version and designedBy that an attribute set, its shared header and a target
// set carry alike, in the order of their s_DataName.
class CQoSxfSetHead {
public:
    const CString& GetName() const { return m_strName; }
    const CString& GetVersion() const { return m_strVersion; }
    const CString& GetDesignedBy() const { return m_strDesignedBy; }

protected:
    // One of the three named fields set to value: 1, or 0 for another name or a null.
    int SetHeadField(const char* const* dataNames, const char* name, const char* value);
    // The three names and values (all, or the non-empty ones) appended: 1 with all, else
    // when all three are there.
    int GetHeadFields(const char* const* dataNames, CStringArray* names, CStringArray* values, int all) const;
    // 0, nothing taken, unless all three are given.
    int SetHeadAttributes(const char* name, const char* version, const char* designedBy);
    void SetHead(const CString& name, const CString& version, const CString& designedBy);
    bool IsHeadComplete() const;
    bool IsHeadEmpty() const;
    void EmptyHead();
    bool SameHead(const CQoSxfSetHead& other) const;

    CString m_strName, m_strVersion, m_strDesignedBy;
};

class CQoSxfAttrSetHeader : public CQoSxfAttrBase, public CQoSxfSetHead {
    VT_DECLARE_SERIAL(CQoSxfAttrSetHeader)

public:
    static const char* const s_DataName[];

    CQoSxfAttrSetHeader() = default;
    CQoSxfAttrSetHeader(const CQoSxfAttrSetHeader& other);
    CQoSxfAttrSetHeader& operator=(const CQoSxfAttrSetHeader& other);

    int SetAttribute(const char* name, const char* value);
    int GetAttributes(CStringArray* names, CStringArray* values, int all) const;
    int SetAttributes(const char* name, const char* version, const char* designedBy);
    int IsValid() const;
    void Init() override;
    int operator==(const CQoSxfAttrSetHeader& other) const;
    int operator!=(const CQoSxfAttrSetHeader& other) const { return *this == other ? 0 : 1; }
    int OutputText(std::FILE* file, int level) const;
    void Serialize(CArchive& ar) override;

    const CString& GetID() const { return m_strID; }
    void SetID(const char* id) { m_strID = id; }

private:
    CString m_strID;
};

class CQoSxfAttributeSetTag : public CQoSxfAttrBase, public CQoSxfAttrChildren, public CQoSxfSetHead {
    VT_DECLARE_SERIAL(CQoSxfAttributeSetTag)

public:
    static const char* const s_DataName[];

    CQoSxfAttributeSetTag() = default;
    CQoSxfAttributeSetTag(const CQoSxfAttributeSetTag& other);
    CQoSxfAttributeSetTag& operator=(const CQoSxfAttributeSetTag& other);

    int SetAttribute(const char* name, const char* value);
    int GetAttributes(CStringArray* names, CStringArray* values, int all) const;
    int SetAttributes(const char* name, const char* version, const char* designedBy);
    // Complete (name, version, designedBy), or a reference (only the id).
    int IsValid() const;
    void Init() override;
    void SetRootTag(CQoSxfAttributeXMLTag* root) override;
    int operator==(const CQoSxfAttributeSetTag& other) const;
    int operator!=(const CQoSxfAttributeSetTag& other) const { return *this == other ? 0 : 1; }
    int OutputText(std::FILE* file, int level) const;
    void Serialize(CArchive& ar) override;

    using CQoSxfAttrChildren::Add;
    // The group keeps its depth.
    int Add(CQoSxfAttrGroupTag* group);

    const CString& GetID() const { return m_strID; }
    void SetID(const char* id) { m_strID = id; }
    // Takes over a header's name, version and designedBy.
    using CQoSxfSetHead::SetHead;

private:
    CString m_strID;
};

class CQoSxfTargetTag : public CQoSxfAttrBase {
    VT_DECLARE_SERIAL(CQoSxfTargetTag)

public:
    static const char* const s_DataName[];

    CQoSxfTargetTag() = default;
    CQoSxfTargetTag(const CQoSxfTargetTag& other);
    CQoSxfTargetTag& operator=(const CQoSxfTargetTag& other);

    int SetAttribute(const char* name, const char* value);
    int GetAttributes(CStringArray* names, CStringArray* values, int all) const;
    int SetAttributes(const char* id, const char* memo);
    int IsValid() const { return m_strID.IsEmpty() ? 0 : 1; }
    void Init() override;
    int operator==(const CQoSxfTargetTag& other) const;
    int operator!=(const CQoSxfTargetTag& other) const { return *this == other ? 0 : 1; }
    int OutputText(std::FILE* file, int level) const;
    void Serialize(CArchive& ar) override;

    std::int32_t GetMark() const { return m_nMark; }
    void SetMark(std::int32_t mark) { m_nMark = mark; }
    const CString& GetID() const { return m_strID; }
    void SetID(const char* id) { m_strID = id; }
    const CString& GetMemo() const { return m_strMemo; }

private:
    std::int32_t m_nMark = 0;
    CString m_strID, m_strMemo;
};

class CQoSxfTargetSetTag : public CQoSxfAttrBase, public CQoSxfSetHead {
    VT_DECLARE_SERIAL(CQoSxfTargetSetTag)

public:
    static const char* const s_DataName[];

    CQoSxfTargetSetTag() = default;
    CQoSxfTargetSetTag(const CQoSxfTargetSetTag& other);
    CQoSxfTargetSetTag& operator=(const CQoSxfTargetSetTag& other);
    ~CQoSxfTargetSetTag() override;

    int SetAttribute(const char* name, const char* value);
    int GetAttributes(CStringArray* names, CStringArray* values, int all) const;
    int SetAttributes(const char* name, const char* version, const char* designedBy);
    int IsValid() const;
    void Init() override;
    void SetRootTag(CQoSxfAttributeXMLTag* root) override;
    int operator==(const CQoSxfTargetSetTag& other) const;
    int operator!=(const CQoSxfTargetSetTag& other) const { return *this == other ? 0 : 1; }
    int OutputText(std::FILE* file, int level) const;
    void Serialize(CArchive& ar) override;

    int Add(CQoSxfTargetTag* target);
    int GetTargetTagCount() const { return static_cast<int>(m_aTargets.GetSize()); }
    CQoSxfTargetTag* GetTargetTag(int index) const;
    CQoSxfTargetTag* FindTargetTag(const char* id) const;
    int FindTargetTag(const char* id, CString* memo) const;
    int RemoveTargetTag(const char* id);
    void RemoveTargetTag(int index);
    void RemoveAll();

private:
    CObArray m_aTargets;
};

class CQoSxfFigureTag : public CQoSxfAttrBase {
    VT_DECLARE_SERIAL(CQoSxfFigureTag)

public:
    static const char* const s_DataName[];

    CQoSxfFigureTag() = default;
    CQoSxfFigureTag(const CQoSxfFigureTag& other);
    CQoSxfFigureTag& operator=(const CQoSxfFigureTag& other);
    ~CQoSxfFigureTag() override;

    // Stores this tag on the record's sub-extended attribute "CQoSxfFigureTag" and binds
    // it to the record; proc is not used. The result of the record's store (0 for null).
    virtual int SetRecordSubExAttr(CQoDtbRecord* record, CQoEntityProc* proc);
    // Re-initialises, then reads the tag stored on the record: 1, or 0 when it has none.
    // Damaged bytes raise the archive's exceptions.
    virtual int GetRecordSubExAttr(CQoDtbRecord* record);

    int SetAttribute(const char* name, const char* value);
    int GetAttributes(CStringArray* names, CStringArray* values, int all) const;
    int SetAttributes(const char* id, const char* name);
    // Reads a group name "$$ATRU$$id$$..." or "$$ATRS$$id$$..." into the tag; 1 when read.
    int SetAttributes(const char* groupName);
    // The group name of a tag of kind 1 or 2 (at most 256 bytes) into out (257 bytes).
    int MakeGroupName(char* out) const;
    // The title-block field (1 to 11) a kind-2 tag carries, else 0.
    int IsFigTitle(int* number, char* valueOut, char* nameOut) const;
    int IsValid() const;
    void Init() override;
    void SetRootTag(CQoSxfAttributeXMLTag* root) override;
    int operator==(const CQoSxfFigureTag& other) const;
    int operator!=(const CQoSxfFigureTag& other) const { return *this == other ? 0 : 1; }
    // The comparison without the id; kinds 1 and 2 compare their embedded attribute only.
    int IsEqualAttr(const CQoSxfFigureTag& other) const;
    int OutputText(std::FILE* file, int level) const;
    void Serialize(CArchive& ar) override;

    int Add(CQoSxfAttributeSetTag* set);
    int Add(CQoSxfTargetSetTag* set);
    int GetAttrSetTagCount() const { return static_cast<int>(m_aAttrSets.GetSize()); }
    int GetTargetSetTagCount() const { return static_cast<int>(m_aTargetSets.GetSize()); }
    CQoSxfAttributeSetTag* GetAttrSetTag(int index) const;
    CQoSxfTargetSetTag* GetTargetSetTag(int index) const;
    CQoSxfAttrTag* FindAttrTag(const char* attrName, const char* setName) const;
    int RemoveAttrTag(const char* attrName, const char* setName);
    int HasTargetTag(const char* id) const;
    int FindTargetTag(const char* id, CObArray* out) const;
    // Appends the ids of every target not in out yet: out's new size, 0 without target
    // sets, -1 for null.
    int GetTargetID(CStringArray* out) const;
    void RemoveAll();
    int OptCC1();

    std::int32_t GetKind() const { return m_nKind; }
    void SetKind(std::int32_t kind) { m_nKind = kind; }
    const CString& GetID() const { return m_strID; }
    void SetID(const char* id) { m_strID = id; }
    const CString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    CQoSxfAttrTag& GetAttr() { return m_attr; }
    const CQoSxfAttrTag& GetAttr() const { return m_attr; }
    CObArray& GetAttrSets() { return m_aAttrSets; }
    CObArray& GetTargetSets() { return m_aTargetSets; }
    std::int32_t GetBoundDtbNo() const { return m_nDtbNo; }
    std::uint32_t GetBoundElemNo() const { return m_dwElemNo; }

private:
    bool EmbedsAttr() const;
    bool SameSets(const CQoSxfFigureTag& other) const;

    std::int32_t m_nKind = kSxfFigureATRF;
    CString m_strID, m_strName;
    CQoSxfAttrTag m_attr;  // kinds 1 and 2
    CObArray m_aAttrSets;
    CObArray m_aTargetSets;
    std::int32_t m_nDtbNo = -1;
    std::uint32_t m_dwElemNo = 0;
};

class CQoSxfAttributeXMLTag : public CObject {
    VT_DECLARE_SERIAL(CQoSxfAttributeXMLTag)

public:
    static const char* const s_DataName[];

    CQoSxfAttributeXMLTag() = default;
    // Copies the figures without indexing them; the copies keep their source's root links.
    CQoSxfAttributeXMLTag(const CQoSxfAttributeXMLTag& other);
    CQoSxfAttributeXMLTag& operator=(const CQoSxfAttributeXMLTag& other);
    ~CQoSxfAttributeXMLTag() override;

    int SetAttribute(const char* name, const char* value);
    int GetAttributes(CStringArray* names, CStringArray* values, int all) const;
    int SetAttributes(const char* version, const char* date, const char* sxfFile, const char* application);
    int IsValid() const;
    void Init();
    void RemoveAll();
    void Serialize(CArchive& ar) override;

    // -1 refused, -2 id already indexed; else the index.
    int Add(CQoSxfFigureTag* figure);
    int AddAttrSet(CQoSxfAttrSetHeader* header);
    int GetFigureTagCount() const { return static_cast<int>(m_aFigures.GetSize()); }
    CQoSxfFigureTag* GetFigureTag(int index) const;
    CQoSxfFigureTag* Find(const char* id) const;
    void Remove(const char* id);
    int FindTargetFigureTag(const char* id, CObArray* out) const;
    CString CreateNewID() const;
    int ReplaceID(const char* oldId, const char* newId);
    int RemoveTargetTag(const char* id);
    int HasATRF() const;
    CQoSxfAttrSetHeader* FindAttrSetHeader(const char* id) const;
    int GetAttrSetHeaderCount() const { return static_cast<int>(m_aHeaders.GetSize()); }
    CQoSxfAttrSetHeader* GetAttrSetHeader(int index) const;
    CObArray& GetAttrSetHeaders() { return m_aHeaders; }
    int GetDuplicateCount() const { return static_cast<int>(m_aDuplicates.GetSize()); }

    // The file (see the file's own rules in sxf_attr_xml.cpp): 1, or 0 when it cannot be
    // written, in which case an existing file stays as it was.
    int SaveXML(const char* path) { return OutputText(path); }
    int OutputText(const char* path);
    void OptOutputAttrSet();
    int LoadXML(const char* path);

    // Builds the root from the element databases: 1, or 0 for a null controller or a
    // failed walk (the root then empty).
    int Build(CQoDtbCtrl* dtb, int fixDuplicates);
    static int GetFigExtraData(CQoFig* fig, CObArray& headers);
    static int SetFigExtraData(CQoFig* fig, CObArray& headers);

    const CString& GetVersion() const { return m_strVersion; }
    const CString& GetDate() const { return m_strDate; }
    const CString& GetSxfFile() const { return m_strSxfFile; }
    const CString& GetApplication() const { return m_strApplication; }

private:
    friend struct SxfAttrBuildWalk;
    void Reindex();
    void AddFound(const CQoSxfFigureTag& tag);

    CString m_strVersion = "3.0";
    CString m_strDate, m_strSxfFile, m_strApplication;
    CObArray m_aFigures;
    std::map<std::string, CQoSxfFigureTag*> m_mapFigures;  // by id; not owning
    CObArray m_aHeaders;
    CObArray m_aDuplicates;
};

// Today as "%d-%02d-%02d", and the host's product as "name-major.minor" (empty without a
// product record): the date and application of an attribute file.
CString SxfToday();
CString SxfProductApplication();

// Deletes every object of the list and empties it.
void SxfDeleteTags(CObArray& list);

// Stores the object's serialised bytes on the record's sub-extended attribute named by the
// object's class: the record's store result, or 0 for a null record or object or no bytes.
int SetObjectSubExAttr(CQoDtbRecord* record, CObject* object);
