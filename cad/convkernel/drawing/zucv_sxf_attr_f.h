// The builder of a record's SXF attribute-file figure: a figure (ID, name) holding attribute
// sets with groups and attributes, and target sets with targets. It owns one figure tag of
// the SXF attribute manager; a node it creates is added to its parent at once, which owns
// it from then on, and the builder answers only a pointer for adding children. Reading goes
// the other way: SetFigure binds the tree already on a record.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoDtbCtrl;
class CQoDtbRecord;
class CQoFig;
class CZuCvSxfAttrGroupTag;
class CZuCvSxfAttrTag;
class CZuCvSxfAttributeSetTag;
class CZuCvSxfFigureTag;
class CZuCvSxfTargetSetTag;
class CZuCvSxfTargetTag;

class CZuCvSxfAttrF : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvSxfAttrF)

public:
    CZuCvSxfAttrF();
    ~CZuCvSxfAttrF() override;
    CZuCvSxfAttrF(const CZuCvSxfAttrF&) = delete;
    CZuCvSxfAttrF& operator=(const CZuCvSxfAttrF&) = delete;

    // Reads the record's figure tag: 1 when it is an attribute-file figure, 0 for another
    // kind (still bound) or a record without one.
    int SetFigure(CQoDtbRecord* record);
    // Writes the figure onto the record; 1, 0 without a figure tag.
    int ApplyRecord(CQoDtbRecord* record);
    CZuCvSxfFigureTag* GetFigure() const { return m_pFigure; }
    CQoFig* GetFig() const { return m_pFig; }

protected:
    // 0 without a figure tag; otherwise as SetFigure.
    int IsAttrF(CQoDtbRecord* record);
    // A fresh attribute-file figure for the record, keeping its ID (a new one from the
    // database control, else the record's, when it has none); 0 when no ID can be had.
    int CreateFigure(CQoDtbRecord* record, CQoDtbCtrl* ctrl, const char* name);
    // For a record not attributed yet: the given ID, kind 0 and the name; 0 when the
    // record carries a figure tag already.
    int CreateFigure(CQoDtbRecord* record, CQoDtbCtrl* ctrl, const char* name, const char* id);
    // Each answers null when the parent is missing or refuses the node.
    CZuCvSxfAttributeSetTag* CreateAttributeSet(const char* name, const char* version, const char* designedBy);
    CZuCvSxfTargetSetTag* CreateTargetSet(const char* name, const char* version, const char* designedBy);
    CZuCvSxfAttrGroupTag* CreateGroup(CZuCvSxfAttributeSetTag* set, const char* name);
    CZuCvSxfAttrGroupTag* CreateGroup(CZuCvSxfAttrGroupTag* group, const char* name);
    CZuCvSxfTargetTag* CreateTarget(CZuCvSxfTargetSetTag* set, const char* id, const char* memo);
    CZuCvSxfAttrTag* CreateAttr(CZuCvSxfAttributeSetTag* set, const char* name, const char* type, const char* unit,
                                const char* value);
    CZuCvSxfAttrTag* CreateAttr(CZuCvSxfAttrGroupTag* group, const char* name, const char* type, const char* unit,
                                const char* value);
    // The value as decimal text.
    CZuCvSxfAttrTag* CreateAttr(CZuCvSxfAttrGroupTag* group, const char* name, const char* type, const char* unit,
                                int value);

    CZuCvSxfFigureTag* m_pFigure = nullptr;
    CQoFig* m_pFig = nullptr;

private:
    template <typename Parent>
    static CZuCvSxfAttrTag* NewAttr(Parent* parent, const char* name, const char* type, const char* unit,
                                    const char* value);
    static int SetAttr(CZuCvSxfAttrTag* attr, const char* name, const char* type, const char* unit, const char* value);
};
