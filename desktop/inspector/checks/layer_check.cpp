/*
 * Decides, drawing by drawing, whether the saved layer names conform to the standard, and hands
 * the outcome to OnResult. CheckAll walks the saved layers and CheckDrawing runs a chain of gates
 * on each drawing; the first gate that fails ends the check with a state for the whole drawing. A
 * drawing that passes gets its standard layers from StandardLayers and a checker chosen by
 * edition, which loads the names and collects those not accepted. Drawing states and layer states
 * are separate number sets, so a 3 means different things in each.
 */
#include "desktop/inspector/checks/layer_check.h"

#include <algorithm>

#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/checks/layer_name_tools.h"
#include "desktop/inspector/checks/work_type_rules.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/masters/cds_connector.h"
#include "desktop/inspector/model/masters/ksh_numbers.h"
#include "desktop/inspector/model/masters/master_fields.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/vcl/rtl/strings.h"

namespace {

// The 35 values that can stand for the number in a numbered layer, in counting order. There is no
// 0, so STR0 does not match the entry STRn.
constexpr std::string_view kSequence = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Accepts ASCII digits only. Full-width digits fail because their bytes lie outside '0' to '9',
// and so does empty text.
bool IsDigits(const std::string& Text) {
    if (Text.empty()) return false;
    for (char c : Text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsOneOf(const std::string& Text, std::initializer_list<const char*> Values) {
    for (const char* value : Values)
        if (Text == value) return true;
    return false;
}

// A null item counts as not having the kind, so callers can pass the result of a failed lookup
// directly.
bool IsKindOf(const TKshField* Item, const std::string& Kind) {
    return Item != nullptr && Item->Drawings && Item->Drawings->IndexOfKind(Kind) >= 0;
}

}  // namespace

// The partial form lets a pattern that itself contains a hyphen be extended by one more hyphen and
// at least one character: BGD-TXT accepts BGD-TXT-A, but not BGD-TXT- or BGD-TXTA. A pattern such
// as STR has no hyphen and needs an exact match. The length test must precede the access to
// Name[Pattern.size()].
bool LayerMatches(const std::string& Name, const std::string& Pattern, bool Partial) {
    if (Name == Pattern) return true;
    return Partial && Pattern.find('-') != std::string::npos &&
           Name.compare(0, Pattern.size(), Pattern) == 0 && Name.size() >= Pattern.size() + 2 &&
           Name[Pattern.size()] == '-';
}

void TLayerChecker::LoadLayerNames(const std::string&, std::vector<std::string>&) const {}

bool TLayerChecker::IsAcceptedOrderLayer(const std::string&, bool) const {
    return false;
}

// A missing file or one that fails to load adds no names, so the drawing then passes without a
// layer result.
void TTextLayerChecker::LoadLayerNames(const std::string& Path,
                                       std::vector<std::string>& Names) const {
    if (!FileExistsEx(Path)) return;
    vcl::TStringList lines;
    try {
        lines.LoadFromFile(Path);
    } catch (const std::exception&) {
        return;
    }
    for (int i = 0; i < lines.GetCount(); ++i) Names.push_back(lines.Strings(i));
}

bool TTextLayerChecker_AcceptOrderLayer::IsAcceptedOrderLayer(const std::string& Name,
                                                              bool OrderFlag) const {
    // "ORD--" is five characters long, so the length test demands something after the hyphens.
    return OrderFlag && (Name == "ORD" || (Name.size() > 5 && Name.compare(0, 5, "ORD--") == 0));
}

// Clearing here matters because CheckLayers only appends; calling CheckLayers directly twice
// accumulates both sets of results.
void TLayerChecker::CheckFile(const std::string& Path, const TCDSLayerEntities* Standard,
                              bool Partial, bool OrderFlag,
                              const std::vector<std::string>* NewLayerNames) {
    results.clear();
    std::vector<std::string> names;
    LoadLayerNames(Path, names);
    CheckLayers(names, Standard, Partial, OrderFlag, NewLayerNames);
}

void TLayerChecker::CheckLayers(const std::vector<std::string>& Names,
                                const TCDSLayerEntities* Standard, bool Partial, bool OrderFlag,
                                const std::vector<std::string>* NewLayerNames) {
    for (const std::string& x : Names) {
        // New layers are compared by their full name and before the prefix test, so a listed name
        // is accepted even without a life-cycle prefix.
        if (NewLayerNames &&
            std::find(NewLayerNames->begin(), NewLayerNames->end(), x) != NewLayerNames->end())
            continue;
        if (!HasLifecyclePrefix(x)) {
            results.emplace_back(x, 0);
            continue;
        }
        // The prefix test guarantees a letter and a hyphen, so the start position 2 is within the
        // string. C-STR1 becomes STR1, the form in which the standard entries are written.
        const std::string b = x.substr(2, 255);
        if (IsAcceptedOrderLayer(b, OrderFlag)) continue;
        std::uint8_t state = 0;
        bool accepted = false;
        bool matched = false;
        // The first matching entry decides, even when its state is not an accepting one; later
        // entries are not consulted. A null Standard skips the loop and leaves state 0.
        for (int i = 0; Standard && i < Standard->GetCount() && !matched; ++i) {
            const TCDSLayerEntity* entry = Standard->GetLayer(i);
            if (entry->UserCount == 1) {
                // The part before the first 'n' is the fixed stem: STRn gives STR. Without an 'n'
                // the whole name is the stem, since find returns npos.
                const std::string prefix = entry->LayerName.substr(0, entry->LayerName.find('n'));
                // StartIndex counts from 1 while kSequence is indexed from 0. A StartIndex of 2
                // gives start 1, so the candidates begin at STR2 and STR1 is refused. Zero or less
                // starts at the first value.
                const std::size_t start = entry->StartIndex > 0 ? entry->StartIndex - 1 : 0;
                for (std::size_t c = start; c < kSequence.size() && !matched; ++c)
                    matched = LayerMatches(b, prefix + kSequence[c], Partial);
                if (matched) {
                    // Bit 2 wins over the numbered state. State 4 exists only as the signal for
                    // acceptance and therefore does not reach the results.
                    state = (entry->Attr & 2) ? 3 : NumberedLayerState();
                    accepted = state == 4;
                }
            } else if (LayerMatches(b, entry->LayerName, Partial)) {
                matched = true;
                // Bit 2 is tested before bit 1, so an Attr of 3 gives state 3. With neither bit
                // set the layer is accepted.
                if (entry->Attr & 2)
                    state = 3;
                else if (entry->Attr & 1)
                    state = 1;
                else
                    accepted = true;
            }
        }
        if (!accepted) results.emplace_back(x, state);
    }
}

// The deliverable is kept by reference and must outlive the manager.
TInspLayerCheckManager::TInspLayerCheckManager(const TCheckedDeliverable& Deliverable)
    : Deliverable(Deliverable),
      Connector(std::make_unique<TCDSConnector>(1, Deliverable.ProgramFolder)) {
    if (Deliverable.Construction && Deliverable.Construction->Book)
        Connector->LoadBook(Deliverable.Construction->Book.get());
    StandardLayers = [this](const std::string& Number,
                            const std::string& Kind) -> const TCDSLayerEntities* {
        try {
            // A standard that cannot be extracted is treated like one without entries: the drawing
            // is still checked, and its layers come out with state 0 unless another rule accepts
            // them.
            return Connector->ExtractLayers(Number, Kind, 1);
        } catch (const std::exception&) {
            return nullptr;
        }
    };
}

TInspLayerCheckManager::TInspLayerCheckManager(const TCheckedDeliverable& Deliverable,
                                               TStandardLayers Layers)
    : Deliverable(Deliverable), StandardLayers(std::move(Layers)) {}

// Defined here because the header only declares TCDSConnector, and deleting it through unique_ptr
// needs the complete type.
TInspLayerCheckManager::~TInspLayerCheckManager() = default;

void TInspLayerCheckManager::CheckAll() {
    // The callbacks run inside this loop, so they must not add to or clear Deliverable.Layers,
    // which would invalidate the iteration.
    for (const TLayerInformation& layer : Deliverable.Layers) {
        CheckDrawing(layer);
        if (ProcessMessages) ProcessMessages();
    }
}

// The order of the gates decides which state is reported when several apply. A missing drawing, a
// missing book and a work type that is not made of digits end the check without a report.
void TInspLayerCheckManager::CheckDrawing(const TLayerInformation& Layer) {
    TDrawing* d = Layer.Drawing;
    if (d == nullptr || Deliverable.Construction == nullptr || !Deliverable.Construction->Book)
        return;
    const TPovBook& book = *Deliverable.Construction->Book;
    const TPovInfo* info = d->GetInfo();
    auto report = [&](const TLayerResults* Results, std::uint8_t State) {
        if (OnResult) OnResult(d, Results, State);
    };
    // A drawing file found without management information is not checked.
    if (info == nullptr || !info->FromIndex) return;
    const auto* nameField = dynamic_cast<const TPovField*>(info->FindNode("図面ファイル名"));
    if (nameField == nullptr || nameField->GetText().empty()) return report(nullptr, 3);
    const TDeliveredFile* file = d->GetFile();
    // An absent file is reported only when its MediaNumber is 0; with another number the check
    // goes on.
    if (file && !file->GetExists() && file->MediaNumber == 0) return report(nullptr, 8);
    const std::string extension = UpperExtension(file ? file->GetFileName() : std::string());
    if (!IsOneOf(extension, {".P21", ".SFC", ".P2Z", ".SFZ"})) return report(nullptr, 2);
    if (book.IsSeries040Rev2To8()) return report(nullptr, 10);
    std::string k, a;
    if (!GetDrawingFileInfo(nameField, k, a)) return report(nullptr, 16);
    if (!IsDigits(k)) return;
    if (book.IsSeries420Rev2() && book.IsIdKind4Or7() && IsOneOf(k, {"701", "702", "703"}))
        return report(nullptr, 13);
    if (book.IsSeries620Rev3() && book.IsIdKind3Or6Or7() && IsOneOf(k, {"034", "035"}))
        return report(nullptr, 17);
    if (book.IsSeries160Rev4Up() && IsOneOf(k, {"700", "800"})) return report(nullptr, 15);

    const TKshFieldList* master = Deliverable.KshFields;
    const TKshField* item = master ? master->FindByNumber(k) : nullptr;
    bool additional = false;
    // This branch looks only at the drawing kinds and ignores additional kinds. The other one also
    // asks whether the work type is known and lets an additional kind stand in for a missing one.
    if (book.IsIdKind3Or6Or7() && (!book.IsCategory4To7() || book.IsSeries010Rev5()) &&
        book.LayerCheckType != 3) {
        // An unknown number is measured by the first work type; an empty master by none.
        const TKshField* measured = item;
        if (measured == nullptr && master && master->GetCount() > 0) measured = master->GetItem(0);
        if (measured != nullptr && !IsKindOf(measured, a)) return report(nullptr, 6);
    } else {
        additional = !InfoValue(info, "追加図面種類-略語").empty();
        // A number can be in range yet absent from the master. The item is then null, so IsKindOf
        // is false and the drawing gets state 5 unless it declares an additional kind.
        const bool known = book.IsSeries160() || book.IsSeries900Sub02()
                               ? item != nullptr
                               : Deliverable.KshNumbers && Deliverable.KshNumbers->InRange(k, 1);
        if (known) {
            const bool isKind = IsKindOf(item, a);
            if (!isKind && !additional) return report(nullptr, 5);
            // An additional kind that the master already lists for this work type is a
            // contradiction and is reported as 7.
            if (isKind && additional) return report(nullptr, 7);
        } else if (!additional) {
            return report(nullptr, 4);
        }
    }
    // An additional kind has no standard layers, so the null pointer makes each prefixed layer
    // that no other rule accepts come out as 0. The final report marks this with drawing state 1.
    const TCDSLayerEntities* standard =
        additional || !StandardLayers ? nullptr : StandardLayers(k, a);
    std::unique_ptr<TLayerChecker> checker;
    // The series test comes first, so AcceptOrderLayer has no effect for that series.
    if (book.IsSeries900Sub02())
        checker = std::make_unique<TTextLayerChecker_TokyoSuido>();
    else if (book.AcceptOrderLayer)
        checker = std::make_unique<TTextLayerChecker_AcceptOrderLayer>();
    else
        checker = std::make_unique<TTextLayerChecker>();
    // The list is a member reused for each drawing; without the clear, new layers of one drawing
    // would be accepted in the next.
    NewLayerNames.clear();
    const int first = info->IndexOfName("新規レイヤ");
    // Reads the consecutive run of groups that begins at the first one and stops at the first node
    // of another name or type. A negative index means there are none.
    for (int i = first; first >= 0 && i < info->GetCount(); ++i) {
        const auto* group = dynamic_cast<const TCategory*>(info->GetNode(i));
        if (group == nullptr || group->GetName() != "新規レイヤ") break;
        NewLayerNames.push_back(group->GetFieldValue("新規レイヤ-略語"));
    }
    checker->CheckFile(Layer.LayerFile, standard, book.IsCadStandardType4(),
                       (d->GetKind() & 0x7F) == 2, &NewLayerNames);
    // A conforming drawing is not reported at all. The results belong to the local checker and
    // vanish when this method returns, so a handler that needs them later must copy them.
    if (!checker->Results().empty()) report(&checker->Results(), additional ? 1 : 0);
}
