// For tests only: figure tags kept in the records themselves. A record's figure-tag entry
// holds "id|kind|name" (name: the own attribute's name, the first header value); a root
// built over a control gathers the entries of every record into figures by identifier.
// Include it in one source of a test program: it defines the tag classes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_stub_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

struct RecordAttrTag : CZuCvSxfAttrTag {
    std::string name;
    CObject* CreateQoSxfTag() override { return nullptr; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* s) override { name = s != nullptr ? s : ""; }
};

struct RecordFigureTag : SxfFigureTagStub {
    VT_DECLARE_DYNCREATE(RecordFigureTag)
    std::string id;
    int kind = 0;
    int dtb = -1;
    std::vector<std::uint32_t> elems;
    RecordAttrTag own;

    void CopyFrom(const CZuCvCustomSxfFigTag& other) override {
        const auto& o = static_cast<const RecordFigureTag&>(other);
        id = o.id, kind = o.kind, dtb = o.dtb, elems = o.elems, own.name = o.own.name;
    }
    const char* GetId() const override { return id.c_str(); }
    void SetId(const char* s) override { id = s != nullptr ? s : ""; }
    int GetImpType() const override { return kind; }
    void SetImpType(int k) override { kind = k; }
    CZuCvSxfAttrTag* GetAttrTag() const override { return const_cast<RecordAttrTag*>(&own); }
    int IsEmpty() const override { return 0; }
    int GetDtbNo() const override { return dtb; }
    int GetElemCount() const override { return static_cast<int>(elems.size()); }
    std::uint32_t GetElemNo(int i) const override { return elems.at(static_cast<std::size_t>(i)); }
    void SetElemNo(int i, std::uint32_t no) override { elems.at(static_cast<std::size_t>(i)) = no; }
    int WriteToRecord(CQoDtbRecord* rec) override {
        const std::string text = id + "|" + std::to_string(kind) + "|" + own.name;
        return rec->SetSubExAttr(kQoSxfFigureTag, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    }
    int ReadFromRecord(const CQoDtbRecord* rec) override {
        const auto* data = static_cast<const char*>(rec->GetSubExAttr(kQoSxfFigureTag, static_cast<std::uint32_t*>(nullptr)));
        if (data == nullptr) return 0;
        const std::string text(data);
        const std::size_t a = text.find('|');
        const std::size_t b = a == std::string::npos ? a : text.find('|', a + 1);
        if (b == std::string::npos) return 0;
        id = text.substr(0, a);
        kind = std::atoi(text.substr(a + 1, b - a - 1).c_str());
        own.name = text.substr(b + 1);
        dtb = rec->GetDtbNo();
        elems = {rec->GetElemNo()};
        return 1;
    }
};
VT_IMPLEMENT_DYNCREATE(RecordFigureTag, CZuCvSxfFigureTag)

struct RecordRoot : SxfDocumentStub {
    VT_DECLARE_DYNCREATE(RecordRoot)
    std::vector<std::unique_ptr<RecordFigureTag>> figures;
    CQoDtbCtrl* ctrl = nullptr;

    int GetFigureCount() const override { return static_cast<int>(figures.size()); }
    CZuCvSxfFigureTag* GetFigure(int i) const override { return figures.at(static_cast<std::size_t>(i)).get(); }
    CZuCvSxfFigureTag* FindFigureById(const char* id) const override {
        for (const auto& f : figures)
            if (f->id == id) return f.get();
        return nullptr;
    }
    int BuildFromDtbCtrl(CQoDtbCtrl* from, int) override {
        figures.clear();
        ctrl = from;
        if (from == nullptr) return 0;
        from->DtbLoopRead(0x307, kLoopFullRead, &Gather, reinterpret_cast<long>(this));
        return 1;
    }
    int UpdateRecords() override {
        for (const auto& f : figures) {
            if (f->IsUpdate() == 0) continue;
            for (const std::uint32_t no : f->elems) {
                CZuCvRecord rec;
                if (ctrl->Read(f->dtb, no, &rec) < 0) continue;
                if (f->IsDelete() != 0) {
                    rec.DeleteSubExAttr(kQoSxfFigureTag);
                } else {
                    f->WriteToRecord(&rec);
                }
                ctrl->Update(rec);
            }
        }
        return 1;
    }

private:
    static int Gather(std::uint32_t, CQoDtbRecord* rec, long data) {
        auto* root = reinterpret_cast<RecordRoot*>(data);
        auto tag = std::make_unique<RecordFigureTag>();
        if (tag->ReadFromRecord(rec) == 0) return 0;
        if (auto* known = static_cast<RecordFigureTag*>(root->FindFigureById(tag->GetId()))) {
            known->elems.push_back(rec->GetElemNo());
        } else {
            root->figures.push_back(std::move(tag));
        }
        return 0;
    }
};
VT_IMPLEMENT_DYNCREATE(RecordRoot, CZuCvSxfAttributeXMLTag)

// The manager makes the tags above from now on.
inline void UseRecordSxfTags() {
    GetZuCvSxfAttrManager()->SetFigureTagRuntime(VT_RUNTIME_CLASS(RecordFigureTag));
    GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(VT_RUNTIME_CLASS(RecordRoot));
}
