// The node-like element types: parallel elements, point nodes, application nodes, group
// nodes and plain nodes. A node does not draw, measure or resolve itself (its children
// do); its processes name it, show and edit the user part of its node name as the union
// name, and pass pen and style edits on to its children.
#pragma once

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"

// Every slot keeps the base behaviour; records name it as a sub-entity process.
class CZuCvParrElemEntityProc : public CZuCvSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvParrElemEntityProc)
};

class CZuCvPntNodeEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPntNodeEntityProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    // 0: the view draws the children.
    int DrawElem(CQoDtbRecord*, CQoViewCtrl*, int) override { return 0; }
    int BeginChildEdit(CZuCvRecord*) override { return 1; }
    int EndChildEdit(CZuCvRecord* rec) override;
    // Releases the node's links once for every ellipse child. 1.
    int DoLinkRelease(CZuCvRecord* rec) override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 209; }
};

class CZuCvAppNodeEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvAppNodeEntityProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 1001; }
};

class CZuCvGrpNodeEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvGrpNodeEntityProc)

public:
    const char* GetName(CQoDtbRecord* rec) const override;
    int Resolve(CQoDtbRecord*, const ArrangeParam*, CQoDtbCtrl*, int) override { return 0; }
    int MaskTest(CQoDtbRecord*, const CQoElemMask&, int*) override { return 0; }
    // The stored explanation of the group, else its display name.
    int GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure pointFormat, int unit,
                       int swapXY, int separator, CString* text) const override;
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    int GetZuCvDType() override { return 201; }
    int GetEType() override { return 4096; }
};

class CZuCvNodeEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvNodeEntityProc)

public:
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    // Makes the record a group node: "CZuCvGrpNodeEntityProc" becomes its process.
    virtual int SetGrpNodeProc(CZuCvRecord* rec);
};

// The union name of a node is its node name after a prefix of fixed length.
class CZuCvGrpNodePropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvGrpNodePropertyEntityProc)

public:
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int IsValidModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;

protected:
    // The prefix counted off the node name: "BaseModule::Group::".
    virtual const char* Prefix() const { return "BaseModule::Group::"; }
};

class CZuCvAppNodePropertyEntityProc : public CZuCvGrpNodePropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvAppNodePropertyEntityProc)

protected:
    const char* Prefix() const override { return "BaseModule::Group::AppNode::"; }
};

// Pens of a node are the pens of its converter children, in child order.
class CZuCvGrpNodeSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvGrpNodeSubEntityProc)

public:
    int GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) override;
    int UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) override;
};

class CZuCvAppNodeSubEntityProc : public CZuCvGrpNodeSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvAppNodeSubEntityProc)
};

// The node-name user part after a prefix of the given length: the first `length`
// characters are dropped whatever they are; empty for a shorter name.
CString EntNodeUserName(const char* nodeName, std::size_t length);
