// For tests only: the dimensions of a figure as the SXF readers left them (each top-level
// dimension node with the records below it, read afresh so that their marks are there),
// and the node blocks of every dimension a file reads into.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/procs/sxf_dim_sub_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/mfc/array.h"

namespace savrel::testing {

struct Dimension {
    CQoDtbRecord node;
    std::vector<CQoDtbRecord> parts;
};

struct Collect {
    std::vector<Dimension> dims;
    std::map<std::uint32_t, std::size_t> index;
    CQoDtbCtrl* ctrl = nullptr;
    int no = -1;
    // The walk's record lacks the sub-entity entries: each is read afresh.
    static int Visit(std::uint32_t, CQoDtbRecord* walked, long data) {
        auto* c = reinterpret_cast<Collect*>(data);
        CQoDtbRecord fresh;
        if (c->ctrl->Read(c->no, walked->GetElemNo(), &fresh) < 0) return 0;
        const CQoDtbRecord* r = &fresh;
        const char* name = r->GetEtype() == kEtypeNode ? r->GetDtNode() : nullptr;
        if (name != nullptr && std::strncmp(name, "BaseModule::Dimension::", 23) == 0 && r->GetLinkFather() == 0) {
            c->index[r->GetElemNo()] = c->dims.size();
            c->dims.push_back({*r, {}});
        } else if (auto at = c->index.find(r->GetLinkFather()); at != c->index.end()) {
            // Serial dimensions hold their members as nodes of their own.
            c->index[r->GetElemNo()] = at->second;
            c->dims[at->second].parts.push_back(*r);
        }
        return 0;
    }
};

// The dimensions of the figure's standard database.
inline Collect DimensionsOf(CQoFig* fig) {
    Collect seen;
    seen.ctrl = fig->GetDtbCtrl();
    seen.no = seen.ctrl->FindName("STANDARD DTB");
    seen.ctrl->LoopRead(seen.no, 0, Collect::Visit, reinterpret_cast<long>(&seen));
    return seen;
}

// The part's class bits as the reader marked them, -1 without a mark.
inline std::int32_t ClassOf(const CQoDtbRecord& part) {
    const void* data = SxfDimSub<CQoSxfDimEntitySubProc>().GetSubExAttr(&part);
    std::int32_t bits = -1;
    if (data != nullptr) std::memcpy(&bits, data, 4);
    return bits;
}

// The SXF values of every dimension read from the file: kind and node block.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Blocks(const std::string& path, CQoFig* fig) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    if (SavrelSfcConverter().DoLoad(path.c_str(), fig, nullptr, CQoConverter::LoadNormal) != 1) return out;
    const Collect seen = DimensionsOf(fig);
    for (const Dimension& d : seen.dims) {
        CStringArray names;
        d.node.GetSubEntityProcName(names, 1);
        for (int i = 0; i < names.GetSize(); ++i) {
            const std::string name = static_cast<const char*>(names.GetAt(i));
            if (name == "CQoSxfDimEntitySubProc") continue;
            std::uint32_t size = 0;
            const auto* data = static_cast<const std::uint8_t*>(d.node.GetSubExAttr(name.c_str(), &size));
            out.emplace_back(name, std::vector<std::uint8_t>(data, data + size));
        }
    }
    return out;
}

}  // namespace savrel::testing
