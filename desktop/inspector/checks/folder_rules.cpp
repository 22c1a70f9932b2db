// The folder, binder, document and original-file steps of the data check manager.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "desktop/common/base/kstring.h"
#include "desktop/common/base/normalize_input_text.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/checks/bimcim_checks.h"
#include "desktop/inspector/checks/cad_accessory_checks.h"
#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/checks/collected_data_rules.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/checks/data_checker.h"
#include "desktop/inspector/checks/folder_helpers.h"
#include "desktop/inspector/checks/naming_rules.h"
#include "desktop/inspector/checks/work_type_rules.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/icon_folders.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/masters/ksh_numbers.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/vcl/rtl/strings.h"

namespace {

// Drops the top bit of the kind byte, so a folder stored as 0x87 compares as kind 7. Kind tests on
// folders, binders and documents here use the masked value; comparing GetKind() directly would
// miss entities with that bit set.
int KindOf(const TCustomEntity& Entity) {
    return Entity.GetKind() & 0x7F;
}

// Narrows the series 040 test to the revisions that need an ORG001 sub-folder: revision 8 and
// everything from 11 on are left out. CheckSubFolders then splits what remains, with 9 and 10
// taking the wood-use rules and lower revisions the CREDAS rule.
bool Kochi040Org001Edition(const TPovBook& B) {
    const int revision = B.GetRevisionCode();
    return B.IsSeries040Rev2Up() && revision != 8 && revision < 11;
}

// Each file of a document: its file entries, or the document itself when it is a file.
template <class Visit>
void ForEachFileOf(TCustomEntity& Document, Visit&& Fn) {
    // Set once a file entry has been visited. It keeps the document's own file from being visited
    // as well, so a collected document that has entries is seen through its entries only.
    bool any = false;
    if (auto* node = dynamic_cast<TCustomEntityNode*>(&Document)) {
        for (const auto& child : node->Children.Items) {
            if (auto* file = dynamic_cast<TPovFile*>(child.get())) {
                any = true;
                // An entry without a delivered file is still visited, with an empty name, so the
                // callbacks must cope with an empty string.
                Fn(*file, file->File ? FileNamePart(file->File->GetFileName()) : std::string());
            }
        }
    }
    if (!any)
        if (auto* collected = dynamic_cast<TCollectedDocument*>(&Document))
            if (collected->GetFile())
                Fn(*collected, FileNamePart(collected->GetFile()->GetFileName()));
}

// The documents of a sub-folder and, recursively, of its folders other than collections.
template <class Visit>
void ForEachDocumentOf(TCustomEntity& Folder, Visit&& Fn) {
    auto* node = dynamic_cast<TCustomEntityNode*>(&Folder);
    if (node == nullptr) return;
    for (const auto& child : node->Children.Items) {
        // Documents are handed over and not entered; only plain folders are searched further. A
        // TAnyFolder is passed over with everything below it.
        if (dynamic_cast<TPovDocument*>(child.get()))
            Fn(*child);
        else if (dynamic_cast<TPovFolder*>(child.get()) && !dynamic_cast<TAnyFolder*>(child.get()))
            ForEachDocumentOf(*child, Fn);
    }
}

// Gives the element that a finding points at. Null means the entity has no information or no such
// item, and callers pass it on to Report as it is.
const TCustomElement* InfoItem(const TCustomEntity& Entity, const char* Name) {
    const TPovInfo* info = Entity.GetInfo();
    return info ? info->FindNode(Name) : nullptr;
}

// A file that is not on disk counts as missing only while its media number is 0; any other media
// number keeps it from being reported with code 13.
bool FileIsMissing(const TCustomDeliveredFile& File) {
    return !File.GetExists() && File.MediaNumber == 0;
}

// The folder's index file was read; the construction folder always is.
bool IsPresent(const TPovFolder& Folder) {
    return (Folder.GetKind() & 0x7F) == 1 || Folder.XMLRead;
}

// Entities that are not nodes have no entries, so a failed cast gives false.
bool HasEntries(const TCustomEntity& Entity) {
    const auto* node = dynamic_cast<const TCustomEntityNode*>(&Entity);
    return node && node->HasChildren();
}

// The leaves of the ICON structure in tree order.
void CollectLeaves(const TICONFolderStructure& S,
                   std::vector<const TICONFolderStructure*>& Leaves) {
    // A structure without sub-folders is its own leaf, so for an ICON folder with nothing below it
    // the single leaf is the root. CheckIconStructure relies on this for code 118. Leaves are
    // appended, so the caller starts with an empty vector.
    if (S.SubFolders.GetCount() == 0) {
        Leaves.push_back(&S);
        return;
    }
    for (int i = 0; i < S.SubFolders.GetCount(); ++i)
        CollectLeaves(*S.SubFolders.GetItem(i), Leaves);
}

// Counts files at every level, including the root and the folders between root and leaves, and
// stops at the first one found.
bool AnyFile(const TICONFolderStructure& S) {
    if (S.Files.GetCount() > 0) return true;
    for (int i = 0; i < S.SubFolders.GetCount(); ++i)
        if (AnyFile(*S.SubFolders.GetItem(i))) return true;
    return false;
}

}  // namespace

// Wants one of the DTD names the edition allows for photographs to exist in the work folder; a
// single hit is enough. Nothing is asked when the photo folder was not read or the edition gives
// no names. CheckFolder leaves kind 9 out of its own DTD test.
void TDataCheckManager::CheckPhotoDtd() {
    if (!Book->IsCategory2To7()) return;
    const TPovFolder* photo = Deliverable->Construction->FindFolderByKind(9);
    if (photo == nullptr || !IsPresent(*photo)) return;
    vcl::TStringList names;
    Book->GetPhotoDtdNames(names);
    if (names.GetCount() == 0) return;
    for (int i = 0; i < names.GetCount(); ++i)
        if (FileExistsEx(Deliverable->WorkFolder + "/" + names.Strings(i))) return;
    Report(55);
}

// Runs the folder steps in a fixed order: DTD, collected-folder rule, the steps for the kind, then
// the folder's own information. Findings come out in that order. The nested steps move
// CurrentEntity to sub-folders and files, so it is set again before each report made here.
void TDataCheckManager::CheckFolder(TPovFolder* Folder) {
    if (Folder == nullptr) return;
    const int kind = KindOf(*Folder);
    const bool prePostPictures = kind == 42 && !Book->IsSeries020Rev6Up() && Book->IsCategory6Or7();
    if (!IsPresent(*Folder)) {
        // A picture folder that was not read can hold neither picture, so both codes are reported
        // here without running the picture check. For other kinds an unread folder gives no
        // finding.
        if (prePostPictures) {
            CurrentEntity = Folder;
            Report(108);
            Report(109);
        }
        return;
    }
    if (kind != 3 && kind != 9) {
        CurrentEntity = Folder;
        // The DTD name comes from the folder's property. Without a property the name stays empty
        // and the test is skipped, so only a DTD that is named but not found in the work folder is
        // reported.
        const TDocumentProperty* property =
            Folder->FolderProperty ? Folder->FolderProperty->Property : nullptr;
        const std::string dtd = property ? property->GetDTDName() : std::string();
        if (!dtd.empty() && !FileExistsEx(Deliverable->WorkFolder + "/" + dtd))
            Report(36, "DTDﾌｧｲﾙ名");
    }
    if (Book->IsCategory2To7()) {
        if (!CollectedFolderRule(*Folder, *Book)) {
            CurrentEntity = Folder;
            Report(53);
        }
        if (kind == 7 || kind == 19) CheckSubFolders(*Folder);
        if (kind == 1) CheckAppliedStandard(*Folder);
        // The four drawing steps run for kinds 2 and 6 alike. The standard comes first and the
        // sub-folders before the work type numbers, so a code 45 of a sub-folder precedes a code
        // 39 of the folder.
        if ((kind == 2 || kind == 6) && !Book->IsCadStandardType1()) {
            CheckAppliedStandard(*Folder);
            CheckDrawingSubFolders(*Folder);
            CheckWorkTypeNumbers(*Folder);
            CheckAdditionalWorkTypeSummaries(*Folder);
        }
        if (kind == 8 && Book->IsSeries040Rev2Up() && Book->IsIdKind3Or6Or7() &&
            HasEntries(*Folder)) {
            CurrentEntity = Folder;
            Report(54);
        }
        if (kind == 5 && Book->IsSeries420Rev3To6() && HasEntries(*Folder)) {
            CurrentEntity = Folder;
            Report(87);
        }
        if (prePostPictures) {
            // The picture check knows nothing of the manager; it hands entity, item and code to
            // this callback, which turns them into a folder error without an element or input
            // text.
            TRegisterPrePostPicDataCheckManager pictures(
                [this](TCustomEntity* Entity, const std::string& Item, int Code) {
                    ReportFolderError(Entity, nullptr, Item, {}, 0, 0, Code);
                });
            pictures.Check(*Folder);
        }
    }
    // Set again because the steps above may have left CurrentEntity on a sub-folder or file.
    CurrentEntity = Folder;
    CheckInformation(Folder->GetInfo());
}

// The construction folder is compared with ConstStr and read from the construction information;
// other folders are compared with DrawStr and read from their own. A missing item, or one that is
// not text, reads as empty and so passes only when the edition expects an empty string.
void TDataCheckManager::CheckAppliedStandard(TPovFolder& Folder) {
    const bool construction = KindOf(Folder) == 1;
    const TCategory* info = construction ? Deliverable->Construction->ConstructionInfo.get()
                                         : static_cast<const TCategory*>(Folder.GetInfo());
    const TCustomElement* item = info ? info->FindNode("適用要領基準") : nullptr;
    const auto* text = dynamic_cast<const TTextElement*>(item);
    const std::string value = text ? text->GetText() : std::string();
    const std::string& expected = construction ? Book->ConstStr : Book->DrawStr;
    if (value == expected) return;
    CurrentEntity = &Folder;
    // Only the construction finding carries the element; the drawing finding is reported with the
    // folder and the value alone.
    Report(construction ? 24 : 25, "適用要領基準", value, construction ? item : nullptr);
}

// Looks for "OTHRS/name" or "REGISTER/name" in the original-folder groups of the construction
// information. Without that information or without such a group nothing is listed, and
// CheckSubFolders reports code 37 for each sub-folder it gets to.
bool TDataCheckManager::FolderIsListed(const TCustomEntity& SubFolder, int Kind) const {
    const std::string prefix = Kind == 7 ? "その他" : Kind == 19 ? "台帳" : "";
    const TPovInfo* info = Deliverable->Construction->ConstructionInfo.get();
    if (info == nullptr) return false;
    std::string groupName = prefix + "オリジナルフォルダ情報";
    const TCustomElement* group = info->FindNode(groupName);
    // The group goes by one of two names. The second is tried only when the first has no group at
    // all, so groups of the two names are not combined.
    if (group == nullptr) {
        groupName = prefix + "オリジナルファイルフォルダ情報";
        group = info->FindNode(groupName);
    }
    if (group == nullptr) return false;
    const std::string wanted = std::string(Kind == 7    ? "OTHRS"
                                           : Kind == 19 ? "REGISTER"
                                                        : "") +
                               "/" + FolderNameOf(SubFolder);
    const std::string item = prefix + "オリジナルファイルフォルダ名";
    // Walks the run of neighbouring groups with the same name, one group per folder, and ends at
    // the first sibling named otherwise. The wanted text may stand anywhere in the field. Letter
    // case counts: "OTHRS/ORG001" does not list a folder called org001.
    for (const TCustomElement* g = group; g != nullptr && g->GetName() == groupName;) {
        const auto* category = dynamic_cast<const TCategory*>(g);
        if (category && FindChars(category->GetFieldValue(item), wanted) != std::string::npos)
            return true;
        const auto* node = dynamic_cast<const TElementNode*>(g);
        g = node ? node->NextSibling() : nullptr;
    }
    return false;
}

// Checks each child in tree order, first the rules for certain editions and then the general ones
// for name, listing and repetition. Rules for the required ORG001 and ORG002 look at the
// upper-cased name, so a folder called org001 also counts as seen, though its spelling still earns
// code 34.
void TDataCheckManager::CheckSubFolders(TPovFolder& Folder) {
    const int kind = KindOf(Folder);
    const std::string item = std::string(kind == 7 ? "その他" : "台帳") + "ｻﾌﾞﾌｫﾙﾀﾞ名";
    const TPovBook& B = *Book;
    std::set<std::string> names;
    bool seen001 = false, seen002 = false;
    for (const auto& child : Folder.Children.Items) {
        TCustomEntity& e = *child;
        const bool isSubFolder = dynamic_cast<TPovFolder*>(&e) != nullptr;
        // In these editions files lying directly in the OTHRS folder are not sub-folders to be
        // named; without this skip they would be reported for their names and as unlisted.
        if (kind == 7 && !isSubFolder &&
            (B.IsSeries570Rev5UpOtherKind() || B.IsSeries570Rev7UpKind4Or7()))
            continue;
        const std::string name = FolderNameOf(e);
        const std::string u = CaseKey(name);
        // Sets the entity on every call because CheckAlbum, CheckOrg003Names, CheckFacilityNames
        // and CheckZipNames leave CurrentEntity on one of the files.
        auto report = [&](int Code) {
            CurrentEntity = &e;
            Report(Code, item, name);
        };
        if (Kochi040Org001Edition(B) && u == "ORG001") {
            seen001 = true;
            if (B.GetRevisionCode() >= 9) {
                if (!WoodUseNameRule(e, B)) report(104);
                if (!WoodUseDataRule(e, B)) report(48);
            } else if (!CredasDataRule(e, B)) {
                report(48);
            }
        }
        if (B.IsSeries040Rev5To8() && u == "ORG002") {
            seen002 = true;
            if (!WoodUseNameRule(e, B)) report(104);
            if (!WoodUseDataRule(e, B)) report(48);
        }
        if (B.IsSeries090Rev4To5() && u == "ORG001") {
            seen001 = true;
            if (!CheckAlbum(e)) report(48);
        }
        if (B.IsSeries420Rev7Up() && kind == 7 && u != "ORG003") CheckOrg003Names(e);
        if (!CollectedSubFolderRule(e, B)) report(53);
        if (B.IsCategory6Or7() && kind == 19) CheckFacilityNames(e);
        if (B.IsSeries010Rev8() && kind == 19) CheckZipNames(e);
        // Six characters starting with upper-case "ORG"; what follows the prefix is not looked at.
        // ORGABC passes, while org001 fails on the prefix and ORG0001 on its seven characters.
        if (!B.IsSeries631() && (CharCount(name) != 6 || name.compare(0, 3, "ORG") != 0))
            report(34);
        if (!FolderIsListed(e, kind)) report(37);
        // Repetition ignores letter case: after ORG001 both org001 and Org001 are reported. The
        // first holder of a name is not.
        if (!names.insert(u).second) report(38);
    }
    // A sub-folder that is absent has no entity to point at, so the missing ones are reported
    // against the parent, once the loop has seen all children.
    CurrentEntity = &Folder;
    if (!seen001 && (B.IsSeries090Rev4To5() || Kochi040Org001Edition(B))) Report(49);
    if (!seen002 && B.IsSeries040Rev5To8()) Report(62);
}

// Returns whether a PDF was found at all, and the caller reports code 48 if not. Files breaking
// the name pattern are reported here with code 68, so a misnamed PDF still counts as album data
// while getting its own finding.
bool TDataCheckManager::CheckAlbum(TCustomEntity& SubFolder) {
    bool anyPdf = false;
    ForEachDocumentOf(SubFolder, [&](TCustomEntity& Document) {
        ForEachFileOf(Document, [&](TCustomEntity& Entry, const std::string& Name) {
            const bool pdf = UpperExtension(Name) == ".PDF";
            anyPdf = anyPdf || pdf;
            const std::string b = BaseName(Name);
            // The base name is "ALBUM" and three digits, as in ALBUM001.PDF. The length is tested
            // first, which keeps the substr call in range. The extension may be in any letter
            // case, but the base name may not.
            const bool inOrder = pdf && b.size() == 8 && b.compare(0, 5, "ALBUM") == 0 &&
                                 IsDigitText(std::string_view(b).substr(5));
            if (inOrder) return;
            CurrentEntity = &Entry;
            Report(68, "ｵﾘｼﾞﾅﾙﾌｧｲﾙ名", Name, InfoItem(Entry, "オリジナルファイル名"));
        });
    });
    return anyPdf;
}

// Called for OTHRS sub-folders whose name is not ORG003. It walks the whole tree below the
// sub-folder: a child without a delivered file is only searched further, while a collected
// document is judged on its own file and then searched too, so an outer finding precedes the inner
// ones.
void TDataCheckManager::CheckOrg003Names(TCustomEntity& SubFolder) {
    auto* node = dynamic_cast<TCustomEntityNode*>(&SubFolder);
    if (node == nullptr) return;
    for (const auto& child : node->Children.Items) {
        auto* file = dynamic_cast<TPovFile*>(child.get());
        auto* collected = dynamic_cast<TCollectedDocument*>(child.get());
        const TCustomDeliveredFile* delivered = file        ? file->File.get()
                                                : collected ? collected->GetFile()
                                                            : nullptr;
        if (delivered == nullptr) {
            CheckOrg003Names(*child);
            continue;
        }
        const std::string name = FileNamePart(delivered->GetFileName());
        const std::string b = BaseName(name);
        // A base name passes with at most eight characters and if NormalizeInputText gives it back
        // unchanged. PLAN_0001 fails on its nine characters whatever the normalizing does.
        if (CharCount(b) <= 8 && NormalizeInputText(b, kInputUpperAlnumUnderscore, true) == b) {
            if (collected) CheckOrg003Names(*child);
            continue;
        }
        CurrentEntity = child.get();
        Report(106, "ｵﾘｼﾞﾅﾙﾌｧｲﾙ名", name, InfoItem(*child, "オリジナルファイル名"));
        if (collected) CheckOrg003Names(*child);
    }
}

void TDataCheckManager::CheckZipNames(TCustomEntity& SubFolder) {
    ForEachDocumentOf(SubFolder, [&](TCustomEntity& Document) {
        ForEachFileOf(Document, [&](TCustomEntity& Entry, const std::string& Name) {
            const std::string b = BaseName(Name);
            // Accepts ZIP files with a base name of length eight and an underscore in fifth place,
            // such as 1234_567.ZIP. The length test stands before b[4] so that the index is valid.
            if (UpperExtension(Name) == ".ZIP" && b.size() == 8 && b[4] == '_') return;
            CurrentEntity = &Entry;
            Report(94, "ｵﾘｼﾞﾅﾙﾌｧｲﾙ名", Name, InfoItem(Entry, "オリジナルファイル名"));
        });
    });
}

// Compares the facility names given for each file with those of the construction information. Only
// documents directly in the sub-folder are looked at; unlike CheckZipNames it does not go into
// folders below.
void TDataCheckManager::CheckFacilityNames(TCustomEntity& SubFolder) {
    const TPovInfo* construction = Deliverable->Construction->ConstructionInfo.get();
    auto* node = dynamic_cast<TCustomEntityNode*>(&SubFolder);
    if (node == nullptr) return;
    for (const auto& child : node->Children.Items) {
        if (!dynamic_cast<TPovDocument*>(child.get())) continue;
        ForEachFileOf(*child, [&](TCustomEntity& Entry, const std::string&) {
            const TPovInfo* info = Entry.GetInfo();
            if (info == nullptr) return;
            std::vector<const TTextElement*> items;
            // A std::function because the lambda calls itself for nested groups. The names are
            // gathered first and compared afterwards, so several names on one file can each give a
            // finding.
            std::function<void(const TElementNode&)> collect = [&](const TElementNode& Node) {
                for (int i = 0; i < Node.GetCount(); ++i) {
                    const TCustomElement* element = Node.GetNode(i);
                    if (const auto* text = dynamic_cast<const TTextElement*>(element)) {
                        if (text->GetName() == "施設名称") items.push_back(text);
                    } else if (const auto* group = dynamic_cast<const TElementNode*>(element)) {
                        collect(*group);
                    }
                }
            };
            collect(*info);
            for (const TTextElement* item : items) {
                if (IsFacilityNameListed(construction, item->GetText())) continue;
                CurrentEntity = &Entry;
                Report(112, "施設名称", item->GetText(), item);
            }
        });
    }
}

// The two tests are independent: a sub-folder absent from the index gets code 45 and still enters
// its name in the set, so a later folder of the same name gets code 38 as well.
void TDataCheckManager::CheckDrawingSubFolders(TPovFolder& Folder) {
    std::set<std::string> names;
    for (const auto& child : Folder.Children.Items) {
        auto* sub = dynamic_cast<TDrawingSubFolder*>(child.get());
        if (sub == nullptr) continue;
        CurrentEntity = sub;
        const std::string name = FolderNameOf(*sub);
        if (!sub->IsAdded) Report(45, "追加ｻﾌﾞﾌｫﾙﾀﾞ名称", name);
        if (!names.insert(CaseKey(name)).second) Report(38, "追加ｻﾌﾞﾌｫﾙﾀﾞ名称", name);
    }
}

// Three steps: gather the additional numbers, test every number against the ranges, then look for
// repetitions. Selector 1 serves ordinary numbers and selector 2 additional ones. With 1 to 99 as
// selector 1 and 900 to 999 as selector 2, 500 gives code 39, and 902 gives code 44 unless an
// additional work type group declares it.
void TDataCheckManager::CheckWorkTypeNumbers(TPovFolder& Folder) {
    CurrentEntity = &Folder;
    const TPovInfo* info = Folder.GetInfo();
    const TKshNumberManager* ranges = Deliverable->KshNumbers;
    if (info == nullptr) return;
    // Without a range table no number is in range, so every number that is not empty ends in code
    // 39.
    auto inRange = [ranges](const std::string& Number, int Selector) {
        return ranges != nullptr && ranges->InRange(Number, Selector);
    };
    // Filled in a pass of its own because the groups may stand after the numbers in the
    // information; testing for code 44 during a single pass would miss declarations still to come.
    std::vector<std::string> declaredAdditional;
    for (int i = 0; i < info->GetCount(); ++i) {
        const auto* group = dynamic_cast<const TCategory*>(info->GetNode(i));
        if (group && group->GetName() == "追加工種") {
            const int index = group->IndexOfName("追加対象工種-数値");
            if (const auto* text =
                    index < 0 ? nullptr : dynamic_cast<const TTextElement*>(group->GetNode(index)))
                declaredAdditional.push_back(text->GetText());
        }
    }
    for (int i = 0; i < info->GetCount(); ++i) {
        const TCustomElement* element = info->GetNode(i);
        if (const auto* text = dynamic_cast<const TTextElement*>(element);
            text && text->GetName() == "対象工種-数値") {
            const std::string v = text->GetText();
            long long value = -1;
            // Text that is no integer becomes -1 and so cannot pass as an ordinary number; it is
            // still tried as text with selector 2.
            if (!ToInteger(v, value)) value = -1;
            if (!((value >= 1 && inRange(v, 1)) || inRange(v, 2)) && !v.empty())
                Report(39, "対象工種-数値", v);
            else if (inRange(v, 2) &&
                     std::find(declaredAdditional.begin(), declaredAdditional.end(), v) ==
                         declaredAdditional.end())
                Report(44, "対象工種-数値", v);
        } else if (const auto* group = dynamic_cast<const TCategory*>(element);
                   group && group->GetName() == "追加工種") {
            const int index = group->IndexOfName("追加対象工種-数値");
            const auto* number =
                index < 0 ? nullptr : dynamic_cast<const TTextElement*>(group->GetNode(index));
            if (number && !inRange(number->GetText(), 2) && !number->GetText().empty())
                Report(39, "追加対象工種-数値", number->GetText());
        }
    }
    std::set<std::string> seen;
    const int first = info->IndexOfName("対象工種-数値");
    // Compares only the unbroken run of numbers that starts at the first one; the first element of
    // another name ends it. The comparison is by text, so "001" and "1" are different, and an
    // empty number given twice is a repetition.
    for (int i = first; first >= 0 && i < info->GetCount(); ++i) {
        const auto* text = dynamic_cast<const TTextElement*>(info->GetNode(i));
        if (text == nullptr || text->GetName() != "対象工種-数値") break;
        if (!seen.insert(text->GetText()).second) Report(40, "対象工種-数値", text->GetText());
    }
    // Cleared because a number belongs in both lists when it is additional: 901 has to appear as a
    // work type and in its group, which must not count as a repetition.
    seen.clear();
    for (const std::string& v : declaredAdditional)
        if (!seen.insert(v).second) Report(40, "追加対象工種-数値", v);
}

// Compares the summary of each additional work type with the register, in certain editions only.
// The first number and the first summary of a group count. Groups lacking either, and numbers
// outside selector 2, are passed over; CheckWorkTypeNumbers already reports the latter with code
// 39.
void TDataCheckManager::CheckAdditionalWorkTypeSummaries(TPovFolder& Folder) {
    if (!Book->IsSeries120Sub01Rev4Up()) return;
    const TPovInfo* info = Folder.GetInfo();
    if (info == nullptr) return;
    for (int i = 0; i < info->GetCount(); ++i) {
        const auto* group = dynamic_cast<const TCategory*>(info->GetNode(i));
        if (group == nullptr || group->GetName() != "追加工種") continue;
        const TTextElement* number = nullptr;
        const TTextElement* summary = nullptr;
        for (int j = 0; j < group->GetCount(); ++j) {
            const auto* text = dynamic_cast<const TTextElement*>(group->GetNode(j));
            if (text && text->GetName() == "追加対象工種-数値" && !number) number = text;
            if (text && text->GetName() == "追加対象工種-概要" && !summary) summary = text;
        }
        if (!number || !summary || !Deliverable->KshNumbers ||
            !Deliverable->KshNumbers->InRange(number->GetText(), 2))
            continue;
        if (IsRegisterOutlineMatching(*Deliverable, number->GetText(), summary->GetText()))
            continue;
        CurrentEntity = &Folder;
        Report(89, "追加対象工種-概要", summary->GetText(), summary);
    }
}

// Reports on the ICON tree as a whole (116 no file anywhere, 117 no sub-folder, 118 files not
// where expected) and then on single empty leaves with code 119. Several codes can apply to one
// tree.
void TDataCheckManager::CheckIconStructure(TPovFolder& Folder) {
    const TICONFolderStructure* structure = Deliverable->Construction->IconStructure.get();
    if (structure == nullptr) return;
    CurrentEntity = &Folder;
    const bool files = AnyFile(*structure);
    const bool subFolders = structure->SubFolders.GetCount() > 0;
    std::vector<const TICONFolderStructure*> leaves;
    CollectLeaves(*structure, leaves);
    bool everyLeafEmpty = true, someLeafFull = false;
    for (const TICONFolderStructure* leaf : leaves) {
        everyLeafEmpty = everyLeafEmpty && leaf->Files.GetCount() == 0;
        someLeafFull = someLeafFull || leaf->Files.GetCount() > 0;
    }
    bool directFiles = false;
    for (int i = 0; i < structure->SubFolders.GetCount(); ++i)
        directFiles = directFiles || structure->SubFolders.GetItem(i)->Files.GetCount() > 0;
    if (!files) Report(116);
    if (!subFolders) Report(117);
    // The first half holds when no leaf and no first-level folder has a file. The second holds
    // when files lie directly in an ICON folder without sub-folders, as the root is then a leaf.
    // ICON with only A.PNG therefore gives 117 and 118, and ICON with one empty folder gives 116
    // and 118.
    if ((everyLeafEmpty && !directFiles) || (someLeafFull && !subFolders)) Report(118);
    // Empty leaves are named only when there is a file somewhere; with none at all, code 116
    // already covers them.
    if (files)
        for (const TICONFolderStructure* leaf : leaves)
            if (leaf->Files.GetCount() == 0) Report(119, {}, leaf->Name);
}

// Checks the documents of a binder and then its child binders, depth first. Kinds 10, 11 and 20
// end the descent, so their children are not visited either. Kind 22 goes to the BIM/CIM check in
// place of the document steps.
void TDataCheckManager::CheckBinder(TCustomBinder& Binder) {
    const int kind = KindOf(Binder);
    if (kind == 10 || kind == 11 || kind == 20) return;
    if (kind != 22) {
        for (int i = 0; i < Binder.GetDocumentCount(); ++i) {
            // Layer names gathered for one document must not reach the next, so the list is
            // emptied even before a null document is skipped.
            Lists->NewLayerNames.Clear();
            if (TPovDocument* document = Binder.GetDocument(i)) CheckDocument(*document);
        }
    } else {
        TBIMCIMDataCheckManager bimcim(
            [this](TCustomEntity* Entity, const std::string& Item, int Code) {
                ReportFolderError(Entity, nullptr, Item, {}, 0, 0, Code);
            });
        bimcim.Check(Binder);
    }
    for (int i = 0; i < Binder.Children.GetCount(); ++i)
        if (TCustomBinder* child = Binder.GetChildBinder(i)) CheckBinder(*child);
}

void TDataCheckManager::CheckDocument(TPovDocument& Document) {
    const int kind = KindOf(Document);
    // The lists of an OTHRS or REGISTER sub-folder start anew before its first document.
    if (Book->IsCategory2To7()) {
        if (kind == 7 || kind == 19) {
            // Serial numbers and original file names are compared within one sub-folder, so both
            // lists are emptied when the parent changes. The documents of a sub-folder have to
            // arrive together: coming back to it after another one starts the lists afresh.
            if (Document.GetParent() != LastSubFolderParent) {
                Lists->SerialNumbers.Clear();
                Lists->OriginalFileNames.Clear();
                LastSubFolderParent = Document.GetParent();
            }
        } else {
            // Forgets the parent so that a return to the same sub-folder after documents of
            // another kind counts as a change and empties the lists again.
            LastSubFolderParent = nullptr;
        }
    }
    CurrentEntity = &Document;
    CheckInformation(Document.GetInfo());
    // Done after the information check and before the files, so that the CAD checker used for this
    // document is not carried over to what follows.
    Checker->FreeCadChecker();
    if (OrderingBodyRules) {
        const int code = CollectedDocumentRule(Document, *Book);
        // -1 stands for no finding; any other value is the code to report.
        if (code != -1) {
            CurrentEntity = &Document;
            Report(code, "(ｵﾘｼﾞﾅﾙﾌｧｲﾙ)");
        }
    }
    if (kind == 4 && Book->IsCategory2To7()) CheckRelatedDocuments(Document);
    if (auto* drawing = dynamic_cast<TDrawing*>(&Document)) {
        // The drawing's own file is checked as the main one. The loop below passes over the first
        // file entry, whatever children of other types precede it, and checks the rest as
        // accessories, which are spared the format test but not the size test.
        CheckOriginalFile(drawing->GetFile(), true);
        bool first = true;
        for (const auto& child : drawing->Children.Items) {
            auto* entry = dynamic_cast<TPovFile*>(child.get());
            if (entry == nullptr) continue;
            if (first) {
                first = false;
                continue;
            }
            CheckOriginalFile(entry->File.get(), false);
            // Information is checked only for entries that have some taken from the index file.
            // The layer names are emptied first, as they are for a new document.
            if (entry->GetInfo() && entry->GetInfo()->FromIndex) {
                Lists->NewLayerNames.Clear();
                CheckSubDocumentInformation(*entry, Document);
            }
        }
    } else if (auto* collected = dynamic_cast<TCollectedDocument*>(&Document)) {
        CheckOriginalFile(collected->GetFile(), true);
    } else {
        for (const auto& child : Document.Children.Items) {
            auto* entry = dynamic_cast<TPovFile*>(child.get());
            if (entry == nullptr) continue;
            CheckOriginalFile(entry->File.get(), true);
            CheckSubDocumentInformation(*entry, Document);
        }
    }
}

// Checks an entry's information while CurrentInfo holds a copy of its document's information. The
// copy lives only for this call; left in place, it would still be there when the next document is
// checked. If the document has no information, CurrentInfo is empty but not null.
void TDataCheckManager::CheckSubDocumentInformation(TCustomEntity& Entry,
                                                    const TPovDocument& Document) {
    CurrentEntity = &Entry;
    CurrentInfo = std::make_unique<TPovInfo>();
    if (const TPovInfo* info = Document.GetInfo()) CurrentInfo->Assign(*info);
    CheckInformation(Entry.GetInfo());
    CurrentInfo.reset();
    Checker->FreeCadChecker();
}

// Only meeting records have relations to check. Each key that finds no document gives code 33,
// reported against the meeting record and not against the folder searched.
void TDataCheckManager::CheckRelatedDocuments(TPovDocument& Document) {
    auto* meeting = dynamic_cast<TMeetDocument*>(&Document);
    if (meeting == nullptr) return;
    const TConstructionFolder& construction = *Deliverable->Construction;
    // A folder that does not exist counts as not holding the key, so a relation into an absent
    // folder is reported like any other unresolved one.
    auto found = [&](std::uint8_t Kind, const std::string& Key) {
        const TPovFolder* folder = construction.FindFolderByKind(Kind);
        return folder != nullptr && TPovFolder::FindDocumentByFileName(*folder, Key) != nullptr;
    };
    auto report = [&](const char* Item, const std::string& Key) {
        CurrentEntity = &Document;
        Report(33, Item, Key);
    };
    if (!meeting->LowerMeetSerial.empty() && !found(4, meeting->LowerMeetSerial))
        report("(関連資料 下位打合せ簿)", meeting->LowerMeetSerial);
    if (!meeting->UpperMeetSerial.empty() && !found(4, meeting->UpperMeetSerial))
        report("(関連資料 上位打合せ簿)", meeting->UpperMeetSerial);
    for (int i = 0; i < meeting->PendingDrawingFiles.GetCount(); ++i) {
        const std::string name = meeting->PendingDrawingFiles.Strings(i);
        // Drawings are sought in the folder of kind 6 and then in that of kind 2. In categories 4
        // to 7 the second folder does not count.
        if (!found(6, name) && (Book->IsCategory4To7() || !found(2, name)))
            report("(関連資料 図面)", name);
    }
    for (int i = 0; i < meeting->PendingPhotoSerials.GetCount(); ++i) {
        const std::string serial = meeting->PendingPhotoSerials.Strings(i);
        if (!found(9, serial)) report("(関連資料 写真)", serial);
    }
}

// Existence and name are reported separately, then at most one further code for format or size.
// Kinds 2 and 6 follow the drawing settings of the edition, other kinds the collected-file rule. A
// null file gives no finding.
void TDataCheckManager::CheckOriginalFile(TCustomDeliveredFile* File, bool Main) {
    if (File == nullptr) return;
    auto* owner = dynamic_cast<TCustomEntity*>(File->Owner);
    CurrentEntity = owner;
    const std::string name = FileNamePart(File->GetFileName());
    const std::string item = "(ｵﾘｼﾞﾅﾙﾌｧｲﾙ)";
    if (FileIsMissing(*File)) Report(13, item, name);
    if (!CheckOriginalFileName(*File)) Report(35, item, name);
    const int kind = EntityKindOf(owner);
    const std::string extension = UpperExtension(name);
    int code = -1;
    if (kind != 2 && kind != 6) {
        code = CollectedFileRule(*File, *Book);
    } else {
        if (Main) {
            // An edition without a format setting accepts any extension, except that P2Z and SFZ
            // give code 110 under the series 440 test. With a setting, an extension it does not
            // allow gives code 85.
            if (Book->DrawingFileFormatInfo.IsEmpty()) {
                if (Book->IsSeries440Rev7Up() && (extension == ".P2Z" || extension == ".SFZ"))
                    code = 110;
            } else if (!Book->DrawingFileFormatInfo.IsAllowed(extension)) {
                code = 85;
            }
        }
        // Comes last, so a drawing that is both of a wrong format and too large is reported with
        // code 111 alone. The limit is in units of 1024 bytes: for 1024 a file of 1048576 bytes
        // passes and one of 1048577 does not. Widening before the multiplication keeps a large
        // limit from overflowing.
        if (Book->DrawingFileSizeCheck.AppliesTo(extension) &&
            GetFileSize64(File->GetFileName()) >
                static_cast<std::int64_t>(Book->DrawingFileSizeCheck.LimitSize) * 1024)
            code = 111;
    }
    if (code != -1) Report(code, item, name);
}
