/*
 * Builds the type library once, from copies of the objects' member tables that are edited before
 * being described. Each Declaration copies one table, the Type, Remove and Insert calls change the
 * copy, and Table exposes the result to CreateTypeLibrary. The objects' own tables stay untouched,
 * so Invoke does not see these edits.
 */
#include "cad/ole/automation/dorrit_type_lib.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cad/ole/automation/aut_application.h"
#include "cad/ole/automation/aut_documents.h"
#include "cad/ole/automation/aut_frame.h"
#include "cad/ole/automation/aut_views.h"
#include "cad/ole/automation/ocx_application.h"

using namespace platform::com;

namespace {

// A declaration: the object's members with the changes the library declares.
struct Declaration {
    std::vector<DispatchMember> members;
    DispatchTable table{};

    explicit Declaration(const DispatchTable& of) : members(of.members, of.members + of.count) {
        std::erase_if(members, [](const DispatchMember& m) { return std::strcmp(m.name, "_NewEnum") == 0; });
    }
    Declaration& Type(const char* name, VARTYPE type) {
        for (DispatchMember& m : members) {
            if (!m.alias && std::strcmp(m.name, name) == 0) m.type = type;
        }
        return *this;
    }
    // Members behind the removed one move up a place, and ids are counted from places, so their
    // declared ids drop by one.
    Declaration& Remove(const char* name) {
        std::erase_if(members, [&](const DispatchMember& m) { return !m.alias && std::strcmp(m.name, name) == 0; });
        return *this;
    }
    // Puts the member in front of the default-value entry, which is last.
    Declaration& Insert(const DispatchMember& member) {
        // Without an alias entry find_if gives the end and the member is appended. In the
        // application's table CreateElement takes place 25, right after Documents at 24, so no
        // earlier id changes.
        auto alias = std::find_if(members.begin(), members.end(), [](const DispatchMember& m) { return m.alias; });
        members.insert(alias, member);
        return *this;
    }
    // The table points into the vector's storage, so edits must come before this call; a later
    // insert could move the storage and leave the table dangling.
    const DispatchTable* Table(const IID* iid) {
        table = {members.data(), members.size(), iid};
        return &table;
    }
};

// The name must be in the table, as the index found is used unchecked.
const DispatchMember& OcxMember(const char* name) {
    const DispatchTable& t = COcxApplication::DispatchTableOf();
    return t.members[FindDispatchMember(t, name)];
}

}  // namespace

ITypeLib* DorritTypeLib() {
    static ITypeLib* const library = [] {
        // The declarations are static so that they, and the tables inside them, outlive this
        // function.
        static Declaration documents(CAutDocuments::DispatchTableOf());
        documents.Type("Item", VT_VARIANT);
        static Declaration frames(CAutFrames::DispatchTableOf());
        static Declaration frame(CAutFrame::DispatchTableOf());
        frame.Type("Visible", VT_I4).Type("Activate", VT_VARIANT);
        static Declaration views(CAutViews::DispatchTableOf());
        static Declaration view(CAutView::DispatchTableOf());
        view.Type("Activate", VT_VARIANT);
        static Declaration ocx(COcxApplication::DispatchTableOf());
        ocx.Remove("CreateElement");
        static Declaration application(CAutApplication::DispatchTableOf());
        // Read from the class's own table, so the removal from the copy above has no effect here.
        application.Insert(OcxMember("CreateElement"));

        // Entry i becomes types 2i and 2i+1, interface then class: AutFrame, entry 2, gives 4 and
        // 5. Reordering the entries changes the type indexes.
        const TypeLibraryClass classes[] = {
            {"AutDocuments", "IAutDocuments", dorrit::IID_IAutDocuments, dorrit::CLSID_AutDocuments,
             documents.Table(&dorrit::IID_IAutDocuments)},
            {"AutFrames", "IAutFrames", dorrit::IID_IAutFrames, dorrit::CLSID_AutFrames,
             frames.Table(&dorrit::IID_IAutFrames)},
            {"AutFrame", "IAutFrame", dorrit::IID_IAutFrame, dorrit::CLSID_AutFrame,
             frame.Table(&dorrit::IID_IAutFrame)},
            {"AutViews", "IAutViews", dorrit::IID_IAutViews, dorrit::CLSID_AutViews,
             views.Table(&dorrit::IID_IAutViews)},
            {"AutView", "IAutView", dorrit::IID_IAutView, dorrit::CLSID_AutView,
             view.Table(&dorrit::IID_IAutView)},
            {"OcxApplication", "IOcxApplication", dorrit::IID_IOcxApplication,
             dorrit::CLSID_OcxApplication, ocx.Table(&dorrit::IID_IOcxApplication)},
            {"AutApplication", "IAutApplication", dorrit::IID_IAutApplication,
             dorrit::CLSID_AutApplication, application.Table(&dorrit::IID_IAutApplication)},
        };
        return CreateTypeLibrary({"Dorrit", dorrit::kLibId, 1, 0, 1033}, classes);
    }();
    return library;
}
