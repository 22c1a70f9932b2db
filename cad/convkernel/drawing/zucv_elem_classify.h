// Element classification: the records of a work database sorted into classes, each class
// remembering which drawing records (database number and element number) fell into it so
// that a later pass can visit them again. The colour class sorts hatching nodes by colour;
// on it CZuCvAreaClassify answers the hatched area of one colour.
//
// Each run starts from empty classes, so that running again does not count a record twice.
#pragma once

#include <cstdint>

#include "cad/convkernel/base/number_set.h"
#include "platform/mfc/typed_ptr_list.h"
#include "platform/mfc/object.h"

class CQoDtbRecord;
class CQoFig;
class CQoWorkDtb;

class CZuCvElemClassifyItem : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvElemClassifyItem)

public:
    ~CZuCvElemClassifyItem() override = default;
    // Non-zero when the record (standing for drawing record dtbNo / elemNo) belongs to the
    // class, which then remembers it.
    virtual int ClassifyElem(CQoDtbRecord* record, int dtbNo, int elemNo) = 0;
    // Forgets the remembered records, so that a new run does not count them twice.
    virtual void RemoveAllRecords() {}
};

class CZuCvElemClassifySingleItem : public CZuCvElemClassifyItem {
    VT_DECLARE_DYNAMIC(CZuCvElemClassifySingleItem)

public:
    using Visitor = int (*)(CQoDtbRecord* record, long user);
    // The figure is the classifier's current one, through its figure field.
    void SetFigLink(CQoFig** link) { m_figLink = link; }
    CQoFig* GetFig() const { return m_figLink != nullptr ? *m_figLink : nullptr; }
    // Calls fn for every remembered record that reads, in the order remembered; 0.
    int SchElemInfo(Visitor fn, long user) const;
    void RemoveAllRecords() override { m_records.RemoveAll(); }

protected:
    CZuCvNumberSetList m_records;
    CQoFig** m_figLink = nullptr;
};

class CZuCvElemClassifyPluralItem : public CZuCvElemClassifyItem {
    VT_DECLARE_DYNAMIC(CZuCvElemClassifyPluralItem)

public:
    ~CZuCvElemClassifyPluralItem() override;
    void SetFigLink(CQoFig** link) { m_figLink = link; }
    // Null for an index outside the list.
    CZuCvElemClassifyItem* GetItem(int index) const;
    int GetCount() const { return static_cast<int>(m_items.GetCount()); }
    void RemoveAllItems();
    void RemoveAllRecords() override;

protected:
    CTypedPtrList<CObList, CZuCvElemClassifyItem*> m_items;
    CQoFig** m_figLink = nullptr;
};

class CZuCvColorClassifyItem : public CZuCvElemClassifySingleItem {
    VT_DECLARE_DYNCREATE(CZuCvColorClassifyItem)

public:
    CZuCvColorClassifyItem() = default;
    explicit CZuCvColorClassifyItem(unsigned long color) : m_color(color) {}
    unsigned long GetColor() const { return m_color; }
    // Hatching nodes whose colour (through the figure's palette) is the class colour.
    int ClassifyElem(CQoDtbRecord* record, int dtbNo, int elemNo) override;

private:
    // The RGB value of the hatching's colour; 0xffffff for kinds without one; false when
    // the record has no hatching data.
    bool ElemHatchingCheck(const CQoDtbRecord* record, unsigned long* rgb) const;
    unsigned long m_color = 0xffffff;
};

class CZuCvElemClassify : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvElemClassify)

public:
    CZuCvElemClassify() = default;
    ~CZuCvElemClassify() override;
    CZuCvElemClassify(const CZuCvElemClassify&) = delete;
    CZuCvElemClassify& operator=(const CZuCvElemClassify&) = delete;

    void SetData(CQoFig* fig, CQoWorkDtb* work) {
        m_fig = fig;
        m_work = work;
    }
    // The classes forget what they remembered; then every live record of the work
    // database goes to the first class that takes it. 1.
    int DoElemClassify();
    void RemoveAllItems();

protected:
    CTypedPtrList<CObList, CZuCvElemClassifyItem*> m_items;
    CQoFig* m_fig = nullptr;
    CQoWorkDtb* m_work = nullptr;
};

class CZuCvAreaClassify : public CZuCvElemClassify {
    VT_DECLARE_DYNCREATE(CZuCvAreaClassify)

public:
    // A class for the colour unless one exists.
    void AddCondition(unsigned long color);
    CZuCvColorClassifyItem* FindItem(unsigned long color) const;
    // The summed hatched area of the colour's records into area: 1 when every hatching
    // could be analysed, 0 otherwise (the others still summed); 1 with area unwritten when
    // there is no class for the colour.
    int GetArea(unsigned long color, double& area) const;
};
