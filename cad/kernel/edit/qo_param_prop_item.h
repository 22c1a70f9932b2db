// The named values of a parametric figure: CQoParamPropItem holds one value in typed form
// and as text, the keyword by which it is substituted into other texts, its title and the
// display settings of a property grid. CQoParamPropArray and CQoParamOpRecArray are the
// lists the operation records and their controller keep; neither owns its elements.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win/types.h"

inline constexpr std::uint32_t QOPRM_ITEM_USER = 0x2;
inline constexpr std::uint32_t QOPRM_ITEM_REF = 0x4;
inline constexpr std::uint32_t QOPRM_ITEM_NOINPUT = 0x100;

inline constexpr int QOPRM_EDIT_NUMBER = 11;
inline constexpr int QOPRM_EDIT_LIST = 30;
inline constexpr int QOPRM_EDIT_LIST2 = 31;

inline constexpr int QOPRM_TYPE_CHAR = 1;
inline constexpr int QOPRM_TYPE_INT = 2;
inline constexpr int QOPRM_TYPE_FLOAT = 3;
inline constexpr int QOPRM_TYPE_DOUBLE = 4;
inline constexpr int QOPRM_TYPE_STRING = 5;

class CQoParamPropItem : public CObject {
    VT_DECLARE_SERIAL(CQoParamPropItem)

    CQoParamPropItem();
    CQoParamPropItem(const CQoParamPropItem& other);
    CQoParamPropItem(int editorKind, std::uint32_t style, const char* title, const char* text2,
                     std::uint32_t color);
    CQoParamPropItem& operator=(const CQoParamPropItem& other);
    ~CQoParamPropItem() override = default;

    void Serialize(CArchive& ar) override;

    virtual void Init();
    virtual int SetValue(const char* text);
    virtual int SetValue(double value);
    virtual int SetValue(float value);
    virtual int SetValue(int value);
    virtual int SetValue(char value);
    virtual void SetList(const char* text);
    virtual void SetList(const CStringList& list);
    virtual void SetList(const CStringList* list);
    virtual void SetDoubleForm(int places, int minimum);
    virtual void GetDoubleForm(int* places, int* minimum) const;
    virtual void SetColor(std::uint32_t color, int state);
    virtual std::uint32_t GetColor(int state) const;
    virtual void SetBkColor(std::uint32_t color, int state);
    virtual std::uint32_t GetBkColor(int state) const;
    virtual void SetVisibleColumn(int column) { m_nVisibleColumn = column; }
    virtual int GetVisibleColumn() const { return m_nVisibleColumn; }
    virtual void SetDroppedItemSize(int width, int height);
    virtual platform::win::SIZE GetDroppedItemSize() const {
        return platform::win::SIZE{m_nDroppedWidth, m_nDroppedItemHeight};
    }
    virtual void SetDroppedHeight(int height) { m_nDroppedHeight = height; }
    virtual int GetDroppedHeight() const { return m_nDroppedHeight; }

    void SetLimit(double minimum, int word1, int word2, double maximum);
    int SetItemData(int editorKind, std::uint32_t style, const char* title, const char* text2,
                    std::uint32_t color);
    int SetValiable(int valueType, const char* title, const char* keyword, const char* valueText);

    bool IsUserKeyword() const;
    bool IsActKeyword() const;
    bool IsInputItem() const { return (m_dwFlags & QOPRM_ITEM_NOINPUT) == 0; }
    bool IsRefItem() const { return (m_dwFlags & QOPRM_ITEM_REF) != 0; }

    std::uint32_t m_dwFlags = 1;
    std::uint32_t m_dwParamNo = 0;
    std::int16_t m_nParamCode = 0;
    int m_nSelIndex = -1;
    int m_nEditorKind = 0;
    std::uint32_t m_dwStyle = 0;
    CString m_strTitle;
    CString m_strKeyword;
    int m_nValueType = QOPRM_TYPE_STRING;
    int m_nValue = 0;
    double m_dValue = 0.0;
    CString m_strValue;
    int m_nDecimalPlaces = 5;
    int m_nMinimumDecimals = 1;
    CString m_strText2;
    CStringList m_listChoice;
    std::uint32_t m_dwColor[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};    // [0] state 1, [1] state 0
    std::uint32_t m_dwBkColor[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};  // [0] state 1, [1] state 0
    std::uint32_t m_dwReserve = 0;
    int m_nReserve = 0;
    int m_nVisibleColumn = 0;
    int m_nDroppedWidth = 0;
    int m_nDroppedItemHeight = 0;
    int m_nDroppedHeight = 0;
    CString m_strDisp;
    int m_nLimitSet = 0;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    int m_nLimitWord1 = 0;
    int m_nLimitWord2 = 0;
};

class CQoParamPropArray : public CObArray {
public:
    CQoParamPropArray() = default;
    CQoParamPropArray(const CQoParamPropArray&) = delete;
    CQoParamPropArray& operator=(const CQoParamPropArray&) = delete;
    ~CQoParamPropArray() override { RemoveAll(); }

    CQoParamPropItem* GetAt(INT_PTR i) const { return static_cast<CQoParamPropItem*>(CObArray::GetAt(i)); }
    CQoParamPropItem* operator[](INT_PTR i) const { return GetAt(i); }
    INT_PTR Add(CQoParamPropItem* item) { return CObArray::Add(item); }

    virtual int Find(const char* keyword) const;
    virtual CQoParamPropItem* FindItem(const char* keyword) const;
};

class CQoParamOpRec;

class CQoParamOpRecArray : public CPtrArray {
public:
    CQoParamOpRec* GetAt(INT_PTR i) const { return static_cast<CQoParamOpRec*>(CPtrArray::GetAt(i)); }
    CQoParamOpRec* operator[](INT_PTR i) const { return GetAt(i); }
    INT_PTR Add(CQoParamOpRec* rec) { return CPtrArray::Add(rec); }
};

// Shared by the records and the controller: the class tag and version that begin each of
// their archives. Loading raises bad index for another tag and bad schema for a version
// of 0 or above `maxVersion`; the version read is returned.
void QoParamStoreTag(CArchive& ar, const char* tag, std::uint32_t version);
std::uint32_t QoParamLoadTag(CArchive& ar, const char* tag, std::uint32_t maxVersion,
                             const char* className);
// Reads an archived object array whose objects the reader owns: each element is a new
// object of the class or null (nulls are kept only with keepNulls). A reference to an
// object read before (a file naming one object twice would give it two owners) or
// another class raises the archive's exception; what was read is then freed.
std::vector<std::unique_ptr<CObject>> QoParamLoadObjects(CArchive& ar, const CRuntimeClass* cls,
                                                         bool keepNulls);
