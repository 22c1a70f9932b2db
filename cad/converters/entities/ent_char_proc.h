// The text type (one-line texts and text blocks): the kernel draws them; the element
// process answers point searches on the text's outline and control points, tests
// validity at its database's zoom, gives an italic font a default slant when the text is
// resolved and scales the character information when the text is zoomed. The property
// block shows the base point and the character style, attributes and information; the
// checks test text height, colour and forbidden strings (record kind 4).
#pragma once

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"

class CZuCvCharEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvCharEntityProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    // A text the base rejects may still be valid at the zoom of its database.
    int IsValid(CQoDtbRecord* rec) override;
    // In place or through the kernel, never under a node; an italic font with no slant
    // gets a slant of 15 degrees. 1.
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) override;
    int MaskTest(CQoDtbRecord*, const CQoElemMask&, int*) override { return 0; }
    // Hits on the outline (or inside it) and snaps to the control points; *hit 0 for a hit,
    // 16 for none. 0.
    int DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* base, SchHost* sch, double* distance,
                       int* hit) override;
    // The text's string; 0 (text untouched) for an empty one.
    int GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure pointFormat, int unit,
                       int swapXY, int separator, CString* text) const override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 7; }
    int GetEType() override { return 8; }
    // 0 for the factors (1, 1); else the scaled information without its style, updated.
    int ChangeZoomLook(CQoDtbRecord* rec, DPoint zoom) override;
    int SetZoomParam(CQoDtbRecord* rec, DPoint zoom) override;
};

class CZuCvCharPropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvCharPropertyEntityProc)

public:
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;

protected:
    // The character style (position in the figure's table + 1, 0 none), attributes and
    // information, shared by every selected text; the number type uses them too.
    void AddCharItems(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    void SetCharItems(CQoDtbRecord* rec, CZuCvEntityBlock* block);
};

class CZuCvCharStdCheckEntityProc : public CZuCvCustomStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvCharStdCheckEntityProc)

public:
    int CheckStrHeight(CZuCvStdCheckItemGroup* group) override;
    int CheckStrColor(CZuCvStdCheckItemGroup* group) override;
    int CheckNoUseStr(CZuCvStdCheckItemGroup* group) override;
    int AmendStrHeight(CZuCvStdCheckItemGroup* group) override;
    int AmendStrColor(CZuCvStdCheckItemGroup* group) override;
    int AmendNoUseStr(CZuCvStdCheckItemGroup* group) override;
};

class CZuCvCharSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvCharSubEntityProc)

public:
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
};
