// One edge of a structure section: a step from one corner of the outline to the next,
// given by any two independent values of five (horizontal distance X, vertical distance
// Y, slope length A, cross slope C in percent, slope gradient G as 1 : n); the others
// are derived, and a value that the entered ones already determine is locked and
// refuses input. Lengths in millimetres. A change through the setters is announced to
// the subject with event 0.
#pragma once

#include "cad/convkernel/base/mvc_observer.h"
#include "cad/convkernel/xmlzip/xml_document.h"
#include "cad/kernel/util/num_string.h"

class CZuCvStructEdge;

class CZuCvStructElem : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvStructElem(CMVCEventSubject* subject) : CMVCEventSubjectNotifier(subject) {}

    // From an element's text (empty clears); 0 when locked. No notice.
    virtual int SetValue(const CZuXmlNode& node) = 0;
    virtual int SetValue(double value) = 0;
    // An empty text clears the value; 0 when locked.
    virtual int SetValueStr(const char* text) = 0;
    // One child named by the item with its display text; 0 when not entered.
    virtual int GetValue(CZuXmlNode& parent) const = 0;
    // The calculated value with six decimals; empty when undetermined.
    virtual CString GetDispStr() const = 0;
    // The entered value, else the derived one when locked, else empty.
    virtual CQoNumString GetCalcValue() const = 0;
    virtual int IsInput() const = 0;
    virtual int IsLocked() const = 0;
    virtual CString GetTypeName() const = 0;
    virtual void Assign(const CZuCvStructElem& other) = 0;
    virtual int IsEqual(const CZuCvStructElem& other) const = 0;
    virtual void SetNumValue(double value) = 0;
    virtual void SetNumText(const char* text) = 0;
};

class CZuCvStructItemWrapper : public CZuCvStructElem {
public:
    CZuCvStructItemWrapper(const CZuCvStructEdge* parent, CMVCEventSubject* subject);

    int SetValue(const CZuXmlNode& node) override;
    int SetValue(double value) override;
    int SetValueStr(const char* text) override;
    int GetValue(CZuXmlNode& parent) const override;
    CString GetDispStr() const override;
    int IsInput() const override { return m_value.IsEmpty() ? 0 : 1; }
    void Assign(const CZuCvStructElem& other) override;
    int IsEqual(const CZuCvStructElem& other) const override;
    void SetNumValue(double value) override;
    void SetNumText(const char* text) override;
    CQoNumString GetCalcValue() const override;

protected:
    // The derived value of a locked item; empty when the rules give none.
    virtual CQoNumString Derive() const = 0;
    const CZuCvStructEdge& Edge() const { return *m_pParent; }
    CQoNumString m_value;

private:
    const CZuCvStructEdge* m_pParent;
};

class CDistanceX : public CZuCvStructItemWrapper {
public:
    using CZuCvStructItemWrapper::CZuCvStructItemWrapper;
    int IsLocked() const override;
    CString GetTypeName() const override { return "DistX"; }

protected:
    CQoNumString Derive() const override;
};

class CDistanceY : public CZuCvStructItemWrapper {
public:
    using CZuCvStructItemWrapper::CZuCvStructItemWrapper;
    int IsLocked() const override;
    CString GetTypeName() const override { return "DistY"; }

protected:
    CQoNumString Derive() const override;
};

class CAngleDist : public CZuCvStructItemWrapper {
public:
    using CZuCvStructItemWrapper::CZuCvStructItemWrapper;
    // A negative slope length is refused.
    int SetValueStr(const char* text) override;
    int IsLocked() const override;
    CString GetTypeName() const override { return "AngleDist"; }

protected:
    CQoNumString Derive() const override;
};

class CSlopeCrossStruct : public CZuCvStructItemWrapper {
public:
    using CZuCvStructItemWrapper::CZuCvStructItemWrapper;
    int IsLocked() const override;
    CString GetTypeName() const override { return "SlopeCross"; }

protected:
    CQoNumString Derive() const override;
};

class CSlopeGradientStruct : public CZuCvStructItemWrapper {
public:
    using CZuCvStructItemWrapper::CZuCvStructItemWrapper;
    int IsLocked() const override;
    CString GetTypeName() const override { return "SlopeGradient"; }

protected:
    CQoNumString Derive() const override;
};

class CZuCvStructEdge : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvStructEdge(CMVCEventSubject* subject = nullptr);
    CZuCvStructEdge(const CZuCvStructEdge& other, CMVCEventSubject* subject = nullptr);
    ~CZuCvStructEdge() override;
    CZuCvStructEdge& operator=(const CZuCvStructEdge& other);
    bool operator==(const CZuCvStructEdge& other) const;

    const CDistanceX* GetDistX() const { return m_pX; }
    const CDistanceY* GetDistY() const { return m_pY; }
    const CAngleDist* GetAngleDistance() const { return m_pA; }
    const CSlopeCrossStruct* GetSlopeCross() const { return m_pC; }
    const CSlopeGradientStruct* GetSlopeGradient() const { return m_pG; }
    CDistanceX* GetDistXRef() { return m_pX; }
    CDistanceY* GetDistYRef() { return m_pY; }
    CAngleDist* GetAngleDistanceRef() { return m_pA; }
    CSlopeCrossStruct* GetSlopeCrossRef() { return m_pC; }
    CSlopeGradientStruct* GetSlopeGradientRef() { return m_pG; }

    // An "Edge" child with the entered items.
    void GetValue(CZuXmlNode& node) const;
    // From an "Edge" element: each child goes to the item of its name (letter case aside).
    void SetValue(const CZuXmlNode& edge);
    // 1 when every item is determined.
    int IsInputData() const;
    // Left to right.
    void Mirror();

    void Attach(CMVCEventSubject* subject) override;
    void Detach() override;

private:
    CZuCvStructElem* Item(int i) const;

    CDistanceX* m_pX;
    CDistanceY* m_pY;
    CAngleDist* m_pA;
    CSlopeCrossStruct* m_pC;
    CSlopeGradientStruct* m_pG;
};
