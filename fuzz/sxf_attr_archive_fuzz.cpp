// Fuzz target of the stored form of the attribute tags: the first byte picks the class
// (the root, a figure tag, an attribute set, a group, a header list), the rest is read
// through an archive; what was read is copied, compared, reduced and written again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_extra_data_fig_testing.h"
#include "fuzz/fuzz_archive.h"

namespace {

// The header list as the drawing's extra data holds it.
void Headers(const std::uint8_t* data, std::size_t size) {
    qo_table_testing::ExtraDataFig fig;
    CQoExtraData* block = fig.extra.GetDataEx(kSxfAttrSetExtraData);
    if (block == nullptr || size == 0 || block->SetSize(size) == 0) return;
    std::memcpy(block->GetPtr(0), data, size);
    CObArray headers;
    try {
        CQoSxfAttributeXMLTag::GetFigExtraData(&fig, headers);
        CQoSxfAttributeXMLTag::SetFigExtraData(&fig, headers);
    } catch (const CException&) {
    }
    SxfDeleteTags(headers);
}

template <class T>
void Exercise(T& tag, const std::uint8_t* data, std::size_t size) {
    if (!LoadFromFuzzInput(tag, data, size)) return;
    T copy(tag);
    (void)(copy == tag);
    StoreForFuzz(copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t pick = data[0] % 5;
    ++data;
    --size;
    switch (pick) {
        case 0: {
            CQoSxfAttributeXMLTag root;
            if (!LoadFromFuzzInput(root, data, size)) return 0;
            CQoSxfAttributeXMLTag copy(root);
            root.CreateNewID();
            root.HasATRF();
            for (int i = 0; i < root.GetFigureTagCount(); ++i)
                if (CQoSxfFigureTag* f = root.GetFigureTag(i)) root.FindTargetFigureTag(f->GetID(), nullptr);
            StoreForFuzz(copy);
            break;
        }
        case 1: {
            CQoSxfFigureTag fig;
            Exercise(fig, data, size);
            char name[257];
            fig.MakeGroupName(name);
            fig.OptCC1();
            break;
        }
        case 2: {
            CQoSxfAttributeSetTag set;
            Exercise(set, data, size);
            set.GetChildTagCount(1);
            set.OptCC1();
            break;
        }
        case 3: {
            CQoSxfAttrGroupTag group;
            Exercise(group, data, size);
            group.RemoveAttrTag("x");
            break;
        }
        default:
            Headers(data, size);
            break;
    }
    return 0;
}
