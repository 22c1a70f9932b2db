// The info record of a structure file: the structure's kind ("Horizontal" or
// "Vertical"), its total length in millimetres (six decimals, empty when unset) and its
// colour (-1 none), as the "Type", "Length" and "Color" children of the info part's root.
#pragma once

#include "cad/convkernel/base/mvc_observer.h"
#include "cad/convkernel/road/zucv_struct_document.h"
#include "cad/kernel/util/num_string.h"

// The kinds of structure.
enum STRUCT_TYPE { STRUCT_TYPE_INVALID = 0, STRUCT_TYPE_HORIZONTAL = 1, STRUCT_TYPE_VERTICAL = 2 };

class CZuCvStructCustomInfo : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvStructCustomInfo(CMVCEventSubject* subject = nullptr) : CMVCEventSubjectNotifier(subject) {}

    // Horizontal for an empty type too (letter case aside).
    STRUCT_TYPE GetType() const;
    // Writes "Type" under the part's root: 1.
    virtual int GetValue(CZuStructInfoXmlDocument& part) const;
    // Reads "Type" when the header and version of the part pass: 1, else 0.
    virtual int SetValue(CZuStructInfoXmlDocument& part);

protected:
    void SetType(const char* type) { m_strType = type != nullptr ? type : ""; }

private:
    CString m_strType;
};

// What both kinds keep besides the type: the total length and the colour.
class CZuCvStructSizedInfo : public CZuCvStructCustomInfo {
public:
    void SetTotalLength(double length);
    void SetTotalLength(const char* length);
    double GetTotalLengthValue() const { return m_sTotalLength.GetDouble(); }
    CQoNumString GetTotalLength() const { return m_sTotalLength; }
    int GetColor() const { return m_nColor; }
    void SetColor(int color) { m_nColor = color; }
    // The type, then "Length" (unit "mm") when set and "Color" when not -1.
    int GetValue(CZuStructInfoXmlDocument& part) const override;
    // Refused (0) unless the part holds a structure of this kind; a length in "cm" or
    // "m" is turned into millimetres.
    int SetValue(CZuStructInfoXmlDocument& part) override;

protected:
    CZuCvStructSizedInfo(CMVCEventSubject* subject, const char* type, STRUCT_TYPE kind);

private:
    STRUCT_TYPE m_kind;
    CQoNumString m_sTotalLength;
    int m_nColor = -1;
};

class CZuCvStructInfo : public CZuCvStructSizedInfo {
public:
    explicit CZuCvStructInfo(CMVCEventSubject* subject = nullptr)
        : CZuCvStructSizedInfo(subject, "Horizontal", STRUCT_TYPE_HORIZONTAL) {}
};

class CZuCvVerStructInfo : public CZuCvStructSizedInfo {
public:
    explicit CZuCvVerStructInfo(CMVCEventSubject* subject = nullptr)
        : CZuCvStructSizedInfo(subject, "Vertical", STRUCT_TYPE_VERTICAL) {}
};
