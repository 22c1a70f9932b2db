/*
 * Reports which required documents and folders are absent from a BIMCIM binder, its DOCUMENT
 * sub-folder and the register picture folder. Check looks at what kind of folder the binder is and
 * calls the matching steps; these collect names from the binder tree, let TBIMCIMDataChecker judge
 * the plain name lists, and turn the result into finding codes. Findings leave through OnFinding,
 * which may be unset; the checks then run silently.
 */
#include "desktop/inspector/checks/bimcim_checks.h"

#include <algorithm>

#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/checks/folder_helpers.h"
#include "desktop/inspector/model/binders.h"

namespace {

// Only the names from the binder pass through CaseKey, so the wanted literals must already be
// upper case or they would never match. An empty name list gives false.
bool Holds(const std::vector<std::string>& Names, std::initializer_list<const char*> Wanted) {
    for (const std::string& name : Names)
        for (const char* wanted : Wanted)
            if (CaseKey(name) == wanted) return true;
    return false;
}

// One document the DOCUMENT binder must hold, by the names of its documents.
class TCustomBIMCIMDocChecker {
public:
    virtual ~TCustomBIMCIMDocChecker() = default;
    virtual bool Exists(const std::vector<std::string>& Names) const = 0;
};

class TBIMCIMDocChecker_CHECK : public TCustomBIMCIMDocChecker {
public:
    bool Exists(const std::vector<std::string>& Names) const override {
        return Holds(Names, {"CHECK.PDF"});
    }
};

class TBIMCIMDocChecker_PRICON : public TCustomBIMCIMDocChecker {
public:
    bool Exists(const std::vector<std::string>& Names) const override {
        return Holds(Names, {"PRICON.XLS", "PRICON.XLSX"});
    }
};

class TBIMCIMDocChecker_BIMCIMPLA : public TCustomBIMCIMDocChecker {
public:
    bool Exists(const std::vector<std::string>& Names) const override {
        return Holds(Names, {"BIMCIMPLA00_01.PDF"});
    }
};

class TBIMCIMDocChecker_BIMCIMREP : public TCustomBIMCIMDocChecker {
public:
    bool Exists(const std::vector<std::string>& Names) const override {
        return Holds(Names, {"BIMCIMREP_01.PDF"});
    }
};

std::vector<std::string> DocumentNames(const TCustomBinder& Binder) {
    std::vector<std::string> names;
    for (int i = 0; i < Binder.GetDocumentCount(); ++i)
        if (const TPovDocument* document = Binder.GetDocument(i))
            names.push_back(document->GetName());
    return names;
}

std::vector<TCustomBinder*> ChildBinders(const TCustomBinder& Binder) {
    std::vector<TCustomBinder*> children;
    for (int i = 0; i < Binder.Children.GetCount(); ++i)
        if (TCustomBinder* child = Binder.GetChildBinder(i)) children.push_back(child);
    return children;
}

}  // namespace

// Each absent document sets its own bit: with only CHECK.PDF and PRICON.XLSX present the result is
// 4 + 8 = 12, and 0 means complete.
int TBIMCIMDataChecker::MissingDocumentFiles(const std::vector<std::string>& Names) const {
    int bits = 0;
    if (!TBIMCIMDocChecker_CHECK().Exists(Names)) bits |= 1;
    if (!TBIMCIMDocChecker_PRICON().Exists(Names)) bits |= 2;
    if (!TBIMCIMDocChecker_BIMCIMPLA().Exists(Names)) bits |= 4;
    if (!TBIMCIMDocChecker_BIMCIMREP().Exists(Names)) bits |= 8;
    return bits;
}

bool TBIMCIMDataChecker::HasDocumentFolder(const std::vector<std::string>& Names) const {
    return Holds(Names, {"DOCUMENT"});
}

void TBIMCIMDataCheckManager::Check(TCustomBinder& Binder) {
    if (IsBimCimIconFolder(&Binder) && HasDocuments(&Binder)) CheckDocumentFolderExists(Binder);
    // The cast gives null for a binder without a parent binder, and HasDocuments receives that
    // null as it is. The files are demanded only when the parent, not the DOCUMENT folder itself,
    // has documents.
    const auto* parent = dynamic_cast<const TCustomBinder*>(Binder.GetParent());
    if (IsBimCimDocumentFolder(&Binder) && HasDocuments(parent)) CheckDocumentFiles(Binder);
    // Unlike the first step, this one runs even when the binder has no documents. It comes last,
    // so code 95 is reported before 100.
    if (IsBimCimIconFolder(&Binder)) CheckResultFolders(Binder);
}

void TBIMCIMDataCheckManager::CheckDocumentFolderExists(TCustomBinder& Binder) {
    std::vector<std::string> names;
    for (TCustomBinder* child : ChildBinders(Binder)) names.push_back(child->GetName());
    if (!TBIMCIMDataChecker().HasDocumentFolder(names) && OnFinding)
        OnFinding(&Binder, "BIMCIM\\DOCUMENT", 95);
}

void TBIMCIMDataCheckManager::CheckDocumentFiles(TCustomBinder& Binder) {
    const int missing = TBIMCIMDataChecker().MissingDocumentFiles(DocumentNames(Binder));
    // The table order is the report order: a missing value of 12 gives 114 and then 115.
    static constexpr std::pair<int, int> kCodes[] = {{1, 96}, {2, 97}, {4, 114}, {8, 115}};
    for (const auto& [bit, code] : kCodes)
        if ((missing & bit) && OnFinding) OnFinding(&Binder, "BIMCIM\\DOCUMENT", code);
}

void TBIMCIMDataCheckManager::CheckResultFolders(TCustomBinder& Binder) {
    for (TCustomBinder* child : ChildBinders(Binder))
        if (child->GetName() != "DOCUMENT" && HasDocuments(child)) return;
    if (OnFinding) OnFinding(&Binder, "BIMCIM", 100);
}

// An entity that is no node has no children to search, so both pictures count as missing. The
// result does not depend on OnFinding being set.
bool TRegisterPrePostPicDataCheckManager::Check(TCustomEntity& Folder) {
    bool pre = false, post = false;
    if (auto* node = dynamic_cast<TCustomEntityNode*>(&Folder)) {
        for (const auto& child : node->Children.Items) {
            // Only documents count; a sub-folder that happens to carry a picture's name is passed
            // over.
            if (!dynamic_cast<const TPovDocument*>(child.get())) continue;
            pre = pre || child->GetName() == "PRE-PIC.JPG";
            post = post || child->GetName() == "POST-PIC.JPG";
        }
    }
    if (OnFinding) {
        if (!pre) OnFinding(&Folder, "", 108);
        if (!post) OnFinding(&Folder, "", 109);
    }
    return pre && post;
}
