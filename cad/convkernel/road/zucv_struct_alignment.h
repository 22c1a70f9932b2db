// The alignments of a horizontal structure, in millimetres: the plan course as a chain
// of straight segments with an optional base distance (part "Alignment_H.xml"), and the
// profile as grade points (distance along the course, height), each with a 32-bit id
// that stays when points are inserted or removed (part "Alignment_V.xml"). An empty
// alignment is written as an empty part and reads back as empty, so a saved structure
// can always be opened again.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "cad/convkernel/base/mvc_observer.h"
#include "cad/convkernel/road/zucv_alignment.h"
#include "cad/convkernel/road/zucv_qo_array.h"
#include "cad/convkernel/xmlzip/zip_xml_document.h"
#include "cad/kernel/geom/point_array.h"

// A point in structure parts: X and Y with six decimals, one blank between.
CString ZuCvStructPointText(const DPoint& p);
// The first two numbers of such a text; 0 with fewer, or when either is not a number.
int ZuCvStructReadPoint(const CString& text, DPoint& out);

class CZuCvStructHorAlignment : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvStructHorAlignment(CMVCEventSubject* subject = nullptr);
    CZuCvStructHorAlignment(const CZuCvStructHorAlignment& other) = default;
    CZuCvStructHorAlignment& operator=(const CZuCvStructHorAlignment& other);

    int GetCount() const { return static_cast<int>(m_elems.size()); }
    int AddElem(const HorElem& elem);
    int AddElem(const DtLine& line);
    const HorElem* GetElem(int index) const;
    int GetElem(int index, HorElem& out) const;
    void DeleteElem(int index);
    // Also unsets the base distance.
    void DeleteAll();
    // 0 when unset.
    int GetBaseDist(double& out) const;
    // Only a value above the tolerance is taken.
    void SetBaseDist(double value);
    // The course's points (count + 1); 0 without elements, the array untouched.
    int GetAlignment(CDPointArray& out) const;
    // One segment between each pair of the distinct points, the base distance unset.
    void SetAlignment(const CDPointArray& points);
    double GetTotalLength() const;
    int Prll(const DPoint* vector);
    int Rote(const DPoint* centre, double angle);
    // Same elements bit for bit; the base distance is not compared.
    bool operator==(const CZuCvStructHorAlignment& other) const;
    bool operator!=(const CZuCvStructHorAlignment& other) const { return !(*this == other); }

    // Under the part's root: "BaseDist" when set, a "Line" per element: 1.
    int GetValue(CZuZipXmlDocument& part) const;
    // 0 for a part whose header or version does not pass, or with a line that lacks an
    // end (the other lines are read); a root without children is an empty alignment.
    int SetValue(CZuZipXmlDocument& part);

private:
    int LoadLineFromXML(const CZuXmlNode& line);

    std::vector<HorElem> m_elems;
    double m_dBaseDist;
};

// Carries a grade point's change to the alignment's subject.
class CZuCvVerAlignEventWrapper : public CMVCEventSubjectNotifier {
public:
    CZuCvVerAlignEventWrapper(VerElem* elem, CMVCEventSubject* subject) : CMVCEventSubjectNotifier(subject), m_pElem(elem) {}
    void Changed() { OnZuCvSubjectEvent(0, 0); }
    VerElem* GetElem() const { return m_pElem; }

private:
    VerElem* m_pElem;
};

class CZuCvStructVerAlignment : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvStructVerAlignment(CMVCEventSubject* subject = nullptr);
    CZuCvStructVerAlignment(const CZuCvStructVerAlignment& other);
    CZuCvStructVerAlignment& operator=(const CZuCvStructVerAlignment& other);
    ~CZuCvStructVerAlignment() override = default;

    int GetCount() const { return m_aryElems.GetSize(); }
    // Takes ownership; the id is made from the last element's.
    int AddElem(VerElem* elem);
    int AddElem(const DPoint& point);
    // The id from the time, the count and the previous id; made again while another
    // grade point holds it, since sections are keyed by these ids.
    std::uint32_t CreateNewHash(std::uint32_t previous) const;
    // 0 outside or without an id.
    std::uint32_t GetVertAlignHash(int index) const;
    const VerElem* GetElem(int index) const;
    int GetElem(int index, VerElem& out) const;
    double GetTotalDistX(int index) const;
    // An index outside raises the invalid-argument exception. Event 0.
    void SetElemHeight(int index, double height);
    void DeleteElem(int index);
    void DeleteAll() { m_aryElems.RemoveAll(); }
    void Zoom(const DPoint* factors, const DPoint* base);
    bool operator==(const CZuCvStructVerAlignment& other) const;
    bool operator!=(const CZuCvStructVerAlignment& other) const { return !(*this == other); }

    // "ProfAlign" with a "PVI" per grade point (an empty one without points): 1.
    int GetValue(CZuZipXmlDocument& part) const;
    // 0 for a part whose header or version does not pass, without "ProfAlign", or with a
    // grade point that is not two numbers with an id (those before it stay).
    int SetValue(CZuZipXmlDocument& part);

    void Attach(CMVCEventSubject* subject) override;
    void Detach() override;

    // The clock of new ids (local time); a test sets a fixed one, null restores it.
    static void SetHashClockForTesting(std::function<std::time_t()> clock);

private:
    int Add(VerElem* elem, std::uint32_t id);

    CZuCvAutoDelArray<VerElem*, VerElem*, std::uint32_t> m_aryElems;
    CMVCEventSubject* m_pEventSubject;  // the one the notifier base holds
};
