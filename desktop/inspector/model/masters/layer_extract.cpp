/*
 * Collects the layers of one drawing from the layer files of a drawing standard. A call enters
 * through Extract, which empties the lent result list, refuses a blank number and passes on to the
 * DoExtract of the edition's family. That method looks the work type and drawing kind up in a
 * standard's information, reads the layer files named there and adds them to Layers, which stays
 * empty when nothing matches. The facility path first gathers many files in Cache through
 * TCDSFacilityMerger and then copies the cache out. The lent pointers and folders have to be set
 * before Extract is called.
 */
#include "desktop/inspector/model/masters/layer_extract.h"

#include <algorithm>
#include <array>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

constexpr std::array<std::string_view, 6> kFacilityCodes = {"EA", "EB", "EC", "ED", "EE", "EF"};
constexpr std::array<std::string_view, 6> kGeologyCodes = {"GP", "GF", "GC", "GH", "GT", "GD"};

template <std::size_t N>
bool IsOneOf(const std::array<std::string_view, N>& Codes, std::string_view Code) {
    for (std::string_view code : Codes) {
        if (code == Code) return true;
    }
    return false;
}

void ReadLayers(const std::string& Path, TCDSLayerEntities& Into) {
    TCDSLayerReader(Into).Read(Path);
}

// A category past the end and a category without work types both give null, so callers handle them
// alike. There is no check for a negative index; the callers here pass 0 or 1.
TCDSKshEntity* FirstKsh(const TCDSInfo& Info, int Category) {
    if (Category >= Info.GetCount()) return nullptr;
    const TCDSCategoryEntity* category = Info.GetCategory(Category);
    return category->GetCount() > 0 ? category->GetKsh(0) : nullptr;
}

}  // namespace

bool IsFacilityDrawingCode(std::string_view Code) {
    return IsOneOf(kFacilityCodes, Code);
}

bool IsGeologyDrawingCode(std::string_view Code) {
    return IsOneOf(kGeologyCodes, Code);
}

// The layer-check types 3, 4 and 5 decide by themselves, and the series is asked only for other
// types. Numbers are compared as text, so "12" does not match "012".
bool IsCDSGeologyWorkType(const TPovBook& Book, const std::string& Number) {
    switch (Book.LayerCheckType) {
        case 5:
            return Number == "012";
        case 3:
            return Number == "009";
        case 4:
            return Number == "010";
        default:
            // The last facility number is geology (see IsFacilityNumber).
            if (Book.IsSeries010Rev3Up()) return Number == "324";
            // Has to follow the revision test above: an edition that passes both tests must answer
            // to "324", and asking this first would give it "325".
            if (Book.IsSeries010()) return Number == "325";
            return Number == "025";
    }
}

// ---- Base ----

TCDSLayerEntities* TCustomLayerExtractManager::Extract(const std::string& Number,
                                                       const std::string& Code) {
    // Cleared before the number is checked, so that no layers of an earlier drawing remain even
    // when the exception is thrown. The trimmed text serves the test alone; DoExtract receives the
    // number as it was given.
    Layers->Clear();
    if (vcl::Trim(Number).empty()) throw ENoInputKshException();
    return DoExtract(Number, Code);
}

void TCustomLayerExtractManager::ReadLayerFile(const std::string& FileName,
                                               TCDSLayerEntities& Into) const {
    ReadLayers(BaseFolder + FileName, Into);
}

std::string TCustomLayerExtractManager::StandardFolder(const std::string& Standard) const {
    return RootFolder + "CDS2/Draw/" + Standard + "/";
}

// ---- Facility standard ----

bool TFCLLayerExtractManager::IsValidKshNumber(const std::string&) {
    return true;
}

bool TFCLLayerExtractManager::IsGeologyWorkType(const std::string& Number) const {
    return IsCDSGeologyWorkType(*Book, Number);
}

bool TFCLLayerExtractManager::IsTargetDrawing(const std::string& Number, const std::string& Code) {
    return IsGeologyWorkType(Number) ? IsGeologyDrawingCode(Code) : IsFacilityDrawingCode(Code);
}

TCDSLayerEntities* TFCLLayerExtractManager::DoExtract(const std::string& Number,
                                                      const std::string& Code) {
    if (!IsTargetDrawing(Number, Code)) return Layers;
    // The cache carries no key. Once it holds layers they are used for whatever number and code
    // pass the test above, so its owner has to empty it before a different set is wanted. A merge
    // that yields nothing leaves it empty, and the next call reads the files again.
    if (Cache->GetCount() == 0) {
        TCDSFacilityMerger merger(*Cache, RootFolder);
        if (!Book->IsSeries010() || Book->IsIdKind3Or6Or7()) {
            // The linked standard is the source here. For an edition of series 030 the geology
            // flag is false even with a geology number, so Merge takes the non-geology categories
            // and does not look at the code.
            merger.Merge(Info->GetLinkID(), IsGeologyWorkType(Number) && !Book->IsSeries030(),
                         Code);
        } else {
            merger.Merge("FCL0000001606", IsGeologyWorkType(Number), Code);
        }
    }
    Layers->Append(*Cache);
    return Layers;
}

void TCDSFacilityMerger::Merge(const std::string& Standard, bool Geology, const std::string& Code) {
    // The same path that StandardFolder builds for the managers; a change of the folder layout has
    // to be made in both places.
    const std::string folder = RootFolder + "CDS2/Draw/" + Standard + "/";
    TCDSInfo info;
    TCDSInfoReader(info).Read(folder + "Info.tin");
    TCDSLayerEntities read;
    auto mergeFile = [&](const std::string& FileName) {
        ReadLayers(folder + FileName, read);
        Target->Merge(read);
    };

    // A first work type numbered "999" stands for the whole standard: its first drawing
    // kind's file is the set of every non-geology category.
    const TCDSKshEntity* first = FirstKsh(info, 0);
    const bool wholeStandard = first != nullptr && first->Number == "999";
    std::vector<std::string> merged;
    for (const auto& category : info.Categories.Items) {
        if (category->Name == "地質") {
            // Geology is looked up in the first work type of the category alone, and by code; a
            // code it does not list adds nothing.
            if (!Geology || category->GetCount() == 0) continue;
            if (const TCDSDrawingEntity* drawing = category->GetKsh(0)->FindDrawing(Code)) {
                mergeFile(drawing->FileName);
            }
            continue;
        }
        if (Geology) continue;
        if (wholeStandard) {
            if (const TCDSDrawingEntity* drawing = first->FirstDrawing())
                mergeFile(drawing->FileName);
            continue;
        }
        // File names are remembered across work types and categories. With files a and b in one
        // work type and a and b again in the next, the second stops at its first a. The break
        // leaves that work type only, and the loop goes on with the one after it.
        for (const auto& ksh : category->Kshs.Items) {
            for (const auto& drawing : ksh->Drawings.Items) {
                // A file met again means the work type shares an earlier one's files.
                if (std::find(merged.begin(), merged.end(), drawing->FileName) != merged.end())
                    break;
                merged.push_back(drawing->FileName);
                mergeFile(drawing->FileName);
            }
        }
    }
}

// ---- Series 030 ----

bool TKumamotoLayerExtractManager::IsValidKshNumber(const std::string& Number) {
    // Text that is not a number becomes 0, which lies below each of the ranges and is therefore
    // refused.
    const std::int32_t n = vcl::StrToIntDef(Number, 0);
    // The two tests give four ranges: both true 1 to 10, the first alone 1 to 25, the second alone
    // 501 to 511, neither 1 to 35. The upper end of each is the geology number in
    // IsGeologyWorkType, so the two methods have to change together.
    if (Book->IsIdKind3Or6Or7())
        return Book->IsIdKind4Or7() ? 1 <= n && n <= 10 : 1 <= n && n <= 25;
    return Book->IsIdKind4Or7() ? 501 <= n && n <= 511 : 1 <= n && n <= 35;
}

bool TKumamotoLayerExtractManager::IsGeologyWorkType(const std::string& Number) const {
    if (Book->IsIdKind4Or7()) return Number == (Book->IsIdKind3Or6Or7() ? "010" : "511");
    return Number == (Book->IsIdKind3Or6Or7() ? "025" : "035");
}

bool TKumamotoLayerExtractManager::IsTargetDrawing(const std::string& Number,
                                                   const std::string& Code) {
    if (Book->IsIdKind3Or6Or7()) {
        return IsGeologyWorkType(Number) ? IsGeologyDrawingCode(Code) : IsFacilityDrawingCode(Code);
    }
    // This local information is read from the disk on each call and comes from a fixed standard,
    // not from the lent Info that DoExtract uses afterwards. An unlisted number gives a null work
    // type and so false.
    TCDSInfo info;
    TCDSInfoReader(info).Read(StandardFolder(Book->IsIdKind4Or7() ? "A0000001704" : "C0000001606") +
                              "Info.tin");
    const TCDSKshEntity* ksh = info.FindKsh(Number);
    return ksh != nullptr && ksh->FindDrawing(Code) != nullptr;
}

TCDSLayerEntities* TKumamotoLayerExtractManager::DoExtract(const std::string& Number,
                                                           const std::string& Code) {
    if (!IsValidKshNumber(Number) || !IsTargetDrawing(Number, Code)) return Layers;
    const TCDSDrawingEntity* drawing = nullptr;
    // For these editions geology has a category of its own, at index 1, and its file is chosen by
    // the code. If that category or the code is missing, drawing stays null and Layers stays
    // empty; there is no fall back to category 0.
    if ((Book->IsSeries030Sub01Rev5Up() || Book->IsSeries030Sub02Or03()) &&
        IsGeologyWorkType(Number)) {
        if (const TCDSKshEntity* ksh = FirstKsh(*Info, 1)) drawing = ksh->FindDrawing(Code);
    } else if (const TCDSKshEntity* ksh = FirstKsh(*Info, 0)) {
        // One file serves the whole category, so the code has no part in the choice; it was
        // already checked by IsTargetDrawing.
        drawing = ksh->FirstDrawing();
    }
    if (drawing) {
        TCDSLayerEntities read;
        ReadLayerFile(drawing->FileName, read);
        Layers->Append(read);
    }
    return Layers;
}

// ---- Construction and machinery ----

TCDSLayerEntities* TConstLayerExtractManager::DoExtract(const std::string& Number,
                                                        const std::string& Code) {
    const std::string key = NormaliseNumber(Number);
    const TCDSKshEntity* ksh = Info->FindKsh(key);
    // Leaving here also skips the additional file, which is merged only for a drawing kind that
    // the standard itself lists.
    if (!ksh || !ksh->FindDrawing(Code)) return Layers;
    TCDSLayerEntities read;
    // Several entries may carry the same ID, so the loop runs to the end and merges the file of
    // each.
    for (const auto& drawing : ksh->Drawings.Items) {
        if (drawing->ID != Code) continue;
        ReadLayerFile(drawing->FileName, read);
        Layers->Merge(read);
    }
    if (AddInfo) {
        const TCDSKshEntity* added = AddInfo->FindKsh(key);
        if (added && added->GetCount() > 0) {
            const std::string file = BaseFolder + "AddInfo/" + added->FirstDrawing()->FileName;
            // The additional file is optional: a listed file that is not on the disk is passed
            // over and the layers gathered so far are kept.
            if (FileExistsEx(file)) {
                ReadLayers(file, read);
                Layers->Merge(read);
            }
        }
    }
    return Layers;
}

std::string TMachineLayerExtractManager::NormaliseNumber(const std::string& Number) const {
    return Number == "001" || Number == "011" ? Number : "010";
}
