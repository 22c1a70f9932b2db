// CQoDimUnknown: a dimension node that keeps its records without interpreting them. Read,
// every child becomes another CQoDimUnknown (nodes recursively), except arrowheads and
// arc-length texts, which keep their own part classes; written, the records go out as
// plain elements: no process entries, no dimension condition bits, and arrowheads with
// reversed or scaled tips and arc texts expanded into plain geometry by their processes.
// This is how a dimension is turned into plain drawing elements.
#pragma once

#include "cad/kernel/dimension/qo_dimension.h"

class CQoDimUnknown : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimUnknown)

public:
    CQoDimUnknown();
    explicit CQoDimUnknown(CQoFig* fig);
    // The dimension part only: the copy's switches are 0.
    CQoDimUnknown(const CQoDimUnknown& other);
    CQoDimUnknown& operator=(const CQoDimUnknown& other);
    ~CQoDimUnknown() override;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) override;
    int Update(CQoDtbCtrl* ctrl) override;
    int ReadChild() override;
    int AfterReadProc() override;

    // On a top-level node: only the children are written, not the node itself.
    void SetSkipflag(int flag) { Skipflag = flag; }
    int IsSkip() const { return Skipflag; }
    // On a nested node: the node is written with its children; children read inherit it.
    void SetMultiflag(int flag) { Multiflag = flag; }
    int IsMulti() const { return Multiflag; }

    // Removes the record's process entry and its dimension condition bits.
    void DeleteEntityProc();

protected:
    const char* GetKindWord() const override { return "Unknown"; }

private:
    // Writes an arrowhead or arc text part: expanded through its process when it needs it,
    // else as a plain record.
    int WriteExpanded(CQoDimEntity* part, CQoDtbCtrl* ctrl, int dtbNo, int layNo, bool arrow);

    int Skipflag = 0;
    int Multiflag = 0;
};

// The process classes whose parts an unknown dimension keeps as they are.
bool qoIsDimTipArrowRecord(const CQoDtbRecord* rec);
bool qoIsDimArcTextRecord(const CQoDtbRecord* rec);

// Rewrites a top-level dimension node as plain elements on its own layer (inside its
// father node when inFather is set and it has one). The plain copy is written first and
// the dimension deleted only then: a failed write removes the partial copy and keeps the
// dimension. 1 when the dimension was rewritten.
int qoDimRewritePlain(CQoDtbRecord* rec, int inFather);
