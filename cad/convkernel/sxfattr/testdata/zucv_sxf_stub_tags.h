// For tests and benchmarks only: a figure tag and a document that answer "nothing" to
// every operation, so that a test's own double overrides only what it is about.
#pragma once

#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"

struct SxfFigureTagStub : CZuCvSxfFigureTag {
    CObject* CreateQoSxfTag() override { return nullptr; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    int GetAttributeSetCount() const override { return 0; }
    int GetTargetSetCount() const override { return 0; }
    CZuCvSxfAttributeSetTag* GetAttributeSet(int) const override { return nullptr; }
    CZuCvSxfTargetSetTag* GetTargetSet(int) const override { return nullptr; }
    int MakeGroupName(CString&) const override { return 0; }
    int GetElemCount() const override { return 0; }
    int GetDtbNo() const override { return 0; }
    std::uint32_t GetElemNo(int) const override { return 0; }
    int IsEmpty() const override { return 1; }
    int WriteToRecord(CQoDtbRecord*) override { return 0; }
    const char* GetId() const override { return ""; }
};

struct SxfDocumentStub : CZuCvSxfAttributeXMLTag {
    CObject* CreateQoSxfTag() override { return nullptr; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    int GetFigureCount() const override { return 0; }
    CZuCvSxfFigureTag* GetFigure(int) const override { return nullptr; }
    CZuCvSxfFigureTag* FindFigureById(const char*) const override { return nullptr; }
    int HasTarget(const char*) const override { return 0; }
    int BuildFromDtbCtrl(CQoDtbCtrl*, int) override { return 1; }
    int RemoveTarget(const char*, int) override { return 0; }
    int HasTargetAttr(const char*) const override { return 0; }
    int RemoveTargetAttr(const char*, int) override { return 0; }
    int UpdateRecords() override { return 1; }
};
