// One break point of a cross section (a cross-section item) with its seven measurements:
// the distance from the centre line, the horizontal and the slope distance from the
// previous point, the ground height, the height difference to the previous point, the
// cross slope (percent) and the slope gradient (the n of 1:n). Each value is entered, or
// derived from what was entered for this point and the previous one (the centre point for
// the first item of a side). Entering a value the others already determine is refused.
// Values are metres; they are written with eight decimals.
#pragma once

#include <optional>

#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/convkernel/road/zucv_mvc_event_child.h"
#include "cad/convkernel/xmlzip/xml_document.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "platform/mfc/mfc_string.h"

class CZuCvCrossItem;
class CZuCvCrossItemArray;
class CZuCvCrossData;

// The element kinds in the order every item holds them.
enum ZuCvCrossElemKind : int {
    CrossElem_CLDistance = 0,
    CrossElem_HorizonDistance = 1,
    CrossElem_AngleDistance = 2,
    CrossElem_GroundHeight = 3,
    CrossElem_UpDownDifference = 4,
    CrossElem_SlopeCross = 5,
    CrossElem_SlopeGradient = 6,
    CrossElem_Count = 7,
};

class CZuCvCrossItemElement : public CMVCEventChild {
public:
    CZuCvCrossItemElement(CMVCEventSubject* subject, CZuCvCrossItem* item);
    // Copies only the stored value.
    CZuCvCrossItemElement& operator=(const CZuCvCrossItemElement& other) {
        m_dValue = other.m_dValue;
        return *this;
    }

    // Refused (0) while locked; no event.
    virtual int SetValue(double value);
    // An empty text clears the value. Refused (0) while locked.
    virtual int SetValue(const CZuXmlNode& node);
    // An empty text clears the value; sends event 3 with the item's index. Refused (0)
    // while locked.
    virtual int SetValueStr(const char* number) { (void)number; return 0; }
    // The stored value with eight decimals: 1; 0 (text untouched) when not entered.
    virtual int GetValue(CString& text) const;
    // Appends "Elem" (type, stored value with eight decimals) when entered: 1, else 0.
    virtual int GetValue(CZuXmlNode& parent) const;
    // The calculated value with the cross-section decimals of the figure settings.
    virtual CString GetDispStr() const { return CString(); }
    // The entered, else the derived value with eight decimals; empty when there is none.
    virtual CString GetCalcValue() const { return CString(); }
    virtual int IsInput() const { return 0; }
    virtual int IsLocked() const { return 0; }
    virtual const char* GetTypeName() const { return ""; }

    double GetStoredValue() const { return m_dValue; }

protected:
    CZuCvCrossItem* Item() const;
    double m_dValue;
};

class CZuCvCrossItemElementWrapper : public CZuCvCrossItemElement {
public:
    using CZuCvCrossItemElement::CZuCvCrossItemElement;
    int SetValueStr(const char* number) override;
    CString GetDispStr() const override;
    int IsInput() const override;
};

#define ZUCV_CROSS_ELEMENT(NAME)                                               \
    class NAME : public CZuCvCrossItemElementWrapper {                         \
    public:                                                                    \
        using CZuCvCrossItemElementWrapper::CZuCvCrossItemElementWrapper;      \
        CString GetCalcValue() const override;                                 \
        int IsLocked() const override;                                         \
        const char* GetTypeName() const override;                              \
    };

ZUCV_CROSS_ELEMENT(CCLDistance)
ZUCV_CROSS_ELEMENT(CHorizonDistance)
ZUCV_CROSS_ELEMENT(CGroundHeight)
ZUCV_CROSS_ELEMENT(CUpDownDifference)
ZUCV_CROSS_ELEMENT(CSlopeCross)
ZUCV_CROSS_ELEMENT(CSlopeGradient)
#undef ZUCV_CROSS_ELEMENT

// A negative slope distance is refused.
class CAngleDistance : public CZuCvCrossItemElementWrapper {
public:
    using CZuCvCrossItemElementWrapper::CZuCvCrossItemElementWrapper;
    int SetValueStr(const char* number) override;
    CString GetCalcValue() const override;
    int IsLocked() const override;
    const char* GetTypeName() const override;
};

class CZuCvCrossItem : public CMVCEventChild {
public:
    CZuCvCrossItem(CMVCEventSubject* subject, CZuCvCrossItemArray* array);
    // The copy's elements belong to it; only the stored values are copied.
    CZuCvCrossItem(const CZuCvCrossItem& other);
    CZuCvCrossItem& operator=(const CZuCvCrossItem& other);
    ~CZuCvCrossItem() override;

    CZuCvCrossItemElement* GetCLDistance() const { return m_pElems[CrossElem_CLDistance]; }
    CZuCvCrossItemElement* GetHorizonDistance() const { return m_pElems[CrossElem_HorizonDistance]; }
    CZuCvCrossItemElement* GetAngleDistance() const { return m_pElems[CrossElem_AngleDistance]; }
    CZuCvCrossItemElement* GetGroundHeight() const { return m_pElems[CrossElem_GroundHeight]; }
    CZuCvCrossItemElement* GetUpDownDifference() const { return m_pElems[CrossElem_UpDownDifference]; }
    CZuCvCrossItemElement* GetSlopeCross() const { return m_pElems[CrossElem_SlopeCross]; }
    CZuCvCrossItemElement* GetSlopeGradient() const { return m_pElems[CrossElem_SlopeGradient]; }
    CZuCvCrossItemElement* GetElem(int kind) const { return m_pElems[kind]; }

    // 1 when every value can be shown (the point is fully determined).
    int IsInputData() const;
    // Appends "ComposedPnt" with the location and the entered values.
    void GetValue(CZuXmlNode& parent, const char* location) const;
    // Reads the entered values of a "ComposedPnt"; values locked by those read before
    // them, and unknown types, are dropped.
    void SetValue(const CZuXmlNode& node);
    // The point in plan (mm) along the line from the centre towards this side, with its
    // ground height (mm): 1; 0 when the point is not fully determined.
    int GetValue(const CDtLine& line, CZuCvDtPoint3D& out) const;
    // CL distance = x, ground height = y (metres).
    void SetValue(const CDtPoint& point);

    CZuCvCrossItemArray* GetArray() const;
    // This item's position in its array (the array's count while it is not in it).
    int GetIndex() const;
    // The previous item on the same side; null for the first.
    const CZuCvCrossItem* GetPrevItem() const;
    // The GL height of the cross data (0 when unset or when there is none).
    double GetBaseHeight() const;

private:
    void MakeElems(CMVCEventSubject* subject);

    CZuCvCrossItemElement* m_pElems[CrossElem_Count];
};

// The calculated value of an element as a number (its eight-decimal text read back).
std::optional<double> ZuCvCalcNumber(const CZuCvCrossItemElement* element);
