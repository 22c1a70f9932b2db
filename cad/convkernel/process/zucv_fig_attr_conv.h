// CZuCvFigAttrConv: the references that records carry from one converter figure into
// another (or into the same one) during one move or copy: the sheet a record stands on,
// the pen of its line and its SXF figure ID. Each map entry is resolved on first use and
// kept until the next Reset: a destination sheet of the same name and placement is found
// or made (a clash of names gives "name(1)", "name(2)", ...), a pen of equal width keeps
// its number and another one takes the destination pen of nearest width.
//
// The SXF figure ID lists keep the pairs in the order met; a hash index over the source
// list answers a repeated ID at once, with the same answer as a search from the head.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoFig;
class CZuCvSheet;
class CZuCvSxfAttributeXMLTag;
class CZuCvSxfFigureTag;

class CZuCvFigAttrConv : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvFigAttrConv)

public:
    CZuCvFigAttrConv() { Construct(); }
    CZuCvFigAttrConv(const CZuCvFigAttrConv& other) : CObject() {
        Construct();
        *this = other;
    }
    // The other's entries (as many as this sheet map holds), pens, ID lists and figures;
    // the document stays this object's.
    CZuCvFigAttrConv& operator=(const CZuCvFigAttrConv& other);
    ~CZuCvFigAttrConv() override { Clear(); }

    // Empty maps: a sheet map of (largest source sheet number + 1) entries when a source
    // figure is set, 16 pen entries, all unresolved (-1). 1.
    int Reset();

    void SetFigSrc(CQoFig* fig) { m_pFigSrc = fig; }
    CQoFig* GetFigSrc() const { return m_pFigSrc; }
    void SetFigDir(CQoFig* fig) { m_pFigDir = fig; }
    CQoFig* GetFigDir() const { return m_pFigDir; }
    void SetSxfXMLTag(CZuCvSxfAttributeXMLTag* document) { m_pSxfXMLTag = document; }
    CZuCvSxfAttributeXMLTag* GetSxfXMLTag() const { return m_pSxfXMLTag; }

    // Null before the first Reset with a source figure.
    int* GetSheetNoTbl() { return m_aSheet.empty() ? nullptr : m_aSheet.data(); }
    CStringList* GetSxfAttrIDTblSrc() { return &m_SrcIDs; }
    CStringList* GetSxfAttrIDTblDir() { return &m_DirIDs; }

    // The destination sheet of a source sheet number; null when the source sheet does not
    // exist or the destination sheet cannot be made (the entry is tried again next time).
    // Without a sheet map: the same number within one figure, else null.
    CZuCvSheet* GetSheetNoDir(int srcSheetNo) const;
    // The destination pen; the pen itself without a pen map or outside 0 to 15.
    int GetPenNoDir(int srcPen) const;

    // The destination SXF figure ID of a source ID: the answer given before, else a new
    // ID of the document when the document already holds the ID or the records go into
    // another drawing, else the ID itself. The answer is reserved in the document.
    CString GetSxfAttrIDDir(const CString& srcId);
    // The pair's index: the source ID appended with the destination ID beside it; the
    // destination ID is reserved in the document by a placeholder figure ("仮設定").
    int AddSxfAttrIDList(const CString& srcId, const CString& dirId);
    // References to each source ID in the document's target sets and target attributes
    // renamed to its destination ID, pair by pair; the number renamed.
    int AdjustTargetSrcID();
    // The records of each destination figure tag are brought next to those of the source
    // tag it was copied from, in drawing order (a fresh document over the source figure).
    void AdjustSxfAttrNodeOrder();
    // The target records of two figure tags brought together: under one father the
    // records of the tag with fewer targets (b when equal) are linked after the other's
    // last one; else the tag whose first record comes first is gathered behind it.
    void MoveElemOrder(CZuCvSxfFigureTag* a, CZuCvSxfFigureTag* b);
    // The index of the source ID, -1 when it was not met yet.
    int FindSxfAttrIDSrc(const CString& srcId) const;
    // The destination ID at the index (CStringList raises for a missing position).
    CString GetSxfAttrIDDirAt(int index) const;

protected:
    void Construct();
    void Clear();

private:
    CZuCvSheet* MakeSheetDir(int srcSheetNo) const;
    // Appends the pair to the lists, reserving nothing; the pair's index.
    int AppendPair(const CString& srcId, const CString& dirId);

    mutable std::vector<int> m_aSheet;
    mutable std::vector<int> m_aPen;
    CZuCvSxfAttributeXMLTag* m_pSxfXMLTag = nullptr;
    CStringList m_SrcIDs{10};
    CStringList m_DirIDs{10};
    // Source ID to its first index in the lists; the destination list is walked to the
    // index through the position of the pair kept beside it.
    std::unordered_map<std::string, int> m_SrcIndex;
    std::vector<POSITION> m_DirPositions;
    CQoFig* m_pFigSrc = nullptr;
    CQoFig* m_pFigDir = nullptr;
};
