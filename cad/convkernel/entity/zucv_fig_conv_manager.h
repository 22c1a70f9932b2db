// The registry of figure converters (first fit in registration order), a scoped override
// of a kernel converter's property, the count of pens in use and the colour-to-pen list
// filled when pens are mapped for output.
#pragma once

#include "cad/kernel/figure/qo_converter.h"
#include "platform/com/variant.h"
#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"

class CQoFig;
class CZuCvCustomFigConverter;

class CZuCvFigConvManager {
public:
    CZuCvFigConvManager() : m_List(10) {}
    CZuCvFigConvManager(const CZuCvFigConvManager&) = delete;
    CZuCvFigConvManager& operator=(const CZuCvFigConvManager&) = delete;

    POSITION AddFigConverter(CZuCvCustomFigConverter* converter) { return m_List.AddTail(converter); }
    // 0 when it is not listed.
    int RemoveFigConverter(CZuCvCustomFigConverter* converter);
    // The first listed converter that can convert the figure with the kernel converter.
    CZuCvCustomFigConverter* GetFigConverter(CQoFig& fig, CQoConverter* converter);
    // By run-time class name, without regard to case.
    CZuCvCustomFigConverter* GetFigConverter(const char* className);
    // The first whose extension text, upper-cased, contains the given text upper-cased.
    CZuCvCustomFigConverter* FindConverter(const char* ext);
    int LoadSettings();
    int SaveSettings();
    // Every converter's; 0 when any answered 0.
    int InitializeSetting();
    int GetCount() const { return static_cast<int>(m_List.GetCount()); }

    // The kernel's DWG and DXF converters.
    static int IsACadConv(CQoConverter* converter);
    // A DWG or DXF converter whose "ReadAllLayout" property is 1.
    static int IsACadAllLayoutOpenMode(CQoConverter* converter);
    static int IsACadAllLayoutOpenMode(CQoFig* fig);

private:
    CPtrList m_List;
};

CZuCvFigConvManager* GetZuCvFigConvManager();

// Sets a kernel converter's property for the object's scope; the value before is written
// back when the scope ends.
class CTrevanePropertySetter {
public:
    using VARIANT = platform::com::VARIANT;
    CTrevanePropertySetter(CQoConverter& converter, const char* name, const VARIANT& value);
    CTrevanePropertySetter(const CTrevanePropertySetter& other);
    CTrevanePropertySetter& operator=(const CTrevanePropertySetter& other);
    virtual ~CTrevanePropertySetter();

private:
    void GetProperty(VARIANT& value) const { m_pConverter->GetProperty(m_strName, value); }
    void SetProperty(const VARIANT& value) { m_pConverter->SetProperty(m_strName, value); }

    CQoConverter* m_pConverter;
    CString m_strName;
    VARIANT m_Saved;
};

// At most eight pens in use.
class CZuCvPenArray {
public:
    int CanAddUsePen() const { return m_nCount < 8 ? 1 : 0; }
    int AddUsePen();
    int IsUsePen(int pen) const { return pen >= 0 && pen < m_nCount ? 1 : 0; }
    int GetCount() const { return m_nCount; }

private:
    int m_nCount = 0;
};

class CZuCvFigConvPenAttr {
public:
    void SetColorNo(int colour) { m_nColorNo = colour; }
    int GetColorNo() const { return m_nColorNo; }
    void SetPen(int pen) { m_nPen = pen; }
    int GetPen() const { return m_nPen; }

private:
    int m_nColorNo = -1;
    int m_nPen = -1;
};

class CZuCvFigConvPenAttrList {
public:
    CZuCvFigConvPenAttrList() = default;
    CZuCvFigConvPenAttrList(const CZuCvFigConvPenAttrList&) = delete;
    CZuCvFigConvPenAttrList& operator=(const CZuCvFigConvPenAttrList&) = delete;
    virtual ~CZuCvFigConvPenAttrList();

    // The new entry's index.
    int Add(int colorNo, int pen);
    // An index outside the list raises the invalid-argument exception.
    void Delete(int index);
    int GetCount() const { return static_cast<int>(m_aAttr.GetSize()); }
    CZuCvFigConvPenAttr* GetPenAttr(int index) const { return static_cast<CZuCvFigConvPenAttr*>(m_aAttr[index]); }

private:
    CPtrArray m_aAttr;
};

class CZuCvFigConvPenAttrInfo {
public:
    explicit CZuCvFigConvPenAttrInfo(CZuCvFigConvPenAttrList& list) : m_pList(&list) {}
    void SetZuCvFigConvPenAttrList(CZuCvFigConvPenAttrList& list) { m_pList = &list; }
    CZuCvFigConvPenAttrList& GetZuCvFigConvPenAttrList() const { return *m_pList; }
    void SetPenAttrListIndex(int* index) { m_pIndex = index; }
    int* GetPenAttrListIndex() const { return m_pIndex; }

private:
    CZuCvFigConvPenAttrList* m_pList;
    int* m_pIndex = nullptr;
};
