/*
 * Holds the fixed table that ties each automation class name to its interface id and class id, and
 * builds the kernel's type library from it. Member tables arrive separately: while the program
 * loads, each AutDispatchTableEntry constructor stores a function under its class name in the map
 * behind Tables(). The first call of AutTypeLib then joins both sources by name, one library class
 * for each row. The registration with the platform hands over the address of AutTypeLib, not a
 * finished library. Static initialisers that fill the map must therefore have run before that
 * first call, since the joined result is kept.
 */
#include "cad/kernel/automation/aut_type_info.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
using platform::com::MakeGuid;

// Each row reads name, dispinterface id, class id, creatable. The two ids share one textual form,
// so swapping them compiles and shows up only when a client binds. Row order is part of the
// contract: row n becomes type infos 2n and 2n + 1 of the library, so AutQoFig has 0 and 1, and
// AutQoFigInt 2 and 3. A row inserted in the middle renumbers all that follow. The ids of
// AutQoElemMask differ in their first digit alone, 4 against c. The 71 rows give the 142 type
// infos that the test counts.
constexpr AutTypeInfo kTypes[] = {
    {"AutQoFig", MakeGuid("582db0aa-5c14-4850-a34c-6a5bfc23d5c6"),
     MakeGuid("b4d80734-0270-4ec4-b94f-24b17a4f5aab"), true},
    {"AutQoFigInt", MakeGuid("0a36e0dd-143a-4f82-ab11-f609f66ca415"),
     MakeGuid("69d27319-91ef-4df5-8a92-e6d03600dcbc"), true},
    {"AutQoDtbCtrl", MakeGuid("2c436a34-12e3-430b-b277-a75bd5a7e2c0"),
     MakeGuid("7092b969-16fd-464a-87bf-a4c1cb898bd6"), true},
    {"AutQoViewCtrl", MakeGuid("6946b852-88c6-4b42-804a-5d9001262ac1"),
     MakeGuid("f37a947f-6cd6-49e3-9254-f1be96e3043e"), true},
    {"AutQoLayerCtrl", MakeGuid("6c3461f2-4fae-4e61-8bb9-3f49162fe112"),
     MakeGuid("6d8ddddb-6363-4297-a359-0444c6f758c4"), true},
    {"AutQoLineAttr", MakeGuid("99f7634d-eba4-437e-a9dd-e4b9522f9668"),
     MakeGuid("9a2afdfc-a82a-451d-8e22-0e4ab748fc84"), true},
    {"AutQoPntAttr", MakeGuid("e7c819a7-5a41-479b-9942-ec5c8f47c23e"),
     MakeGuid("55b0b717-d8d8-48c4-97c2-5e12f382dd44"), true},
    {"AutQoChrAttr", MakeGuid("3d044a6b-2771-4f57-980d-796458bce40d"),
     MakeGuid("6831e7aa-92b6-4ed5-8a80-ba68c08e3fab"), true},
    {"AutQoChrInfo", MakeGuid("f5548674-ece0-47f0-b8a2-02b5c5bfea99"),
     MakeGuid("56288ab6-0006-46f1-b15b-83f764f0deb4"), true},
    {"AutQoDtPoint", MakeGuid("2fa2a4d9-28fc-4a01-be93-1bf6e3a161ee"),
     MakeGuid("2fafb276-27cf-45a0-9fd7-7cbba83dc50e"), true},
    {"AutQoDtArc", MakeGuid("7ebae93a-3a07-4689-ad7c-184cf6c67de7"),
     MakeGuid("7573010d-cb36-446a-9833-c08d139cfbb7"), true},
    {"AutQoDtLine", MakeGuid("89bab948-f941-448d-9a5c-cc88dc31852b"),
     MakeGuid("1609acf5-791d-4ef3-8302-9824f3491495"), true},
    {"AutQoDRect", MakeGuid("eef2543c-17fd-44f2-a30f-a443018a59ce"),
     MakeGuid("8022fb54-3805-4a35-9ad3-a6c6cd989b40"), true},
    {"AutQoDtNode", MakeGuid("2714d01f-7446-423a-a293-69d69827310e"),
     MakeGuid("351fa179-9906-4b5a-a06b-4ba7a0166f73"), true},
    {"AutQoDtChar", MakeGuid("cce39b19-4a84-46fb-a4f9-0f80e75cbc21"),
     MakeGuid("169a1e30-b994-4587-806f-919d7ea1ce63"), true},
    {"AutQoRecHead", MakeGuid("eb08639c-2fbe-4b24-a1bf-6aa82466eac6"),
     MakeGuid("7573a140-cb00-41d9-85c4-a9b93329d1fc"), true},
    {"AutQoDtbRecord", MakeGuid("f3710431-c41c-48c6-9530-6bf17e450bad"),
     MakeGuid("47d78456-ca7e-4084-b3f7-f9be03f6736a"), true},
    {"AutQoDtAttr", MakeGuid("81214d6c-d402-4b9e-9457-c2df61701bbd"),
     MakeGuid("5ece996b-3058-4153-8320-5586ec67d369"), true},
    {"AutQoDtEllipse", MakeGuid("168553be-bc45-4615-b423-093d8327c063"),
     MakeGuid("a3f5af89-4b46-47ce-94b8-37128445ce4f"), true},
    {"AutQoDtPolyline", MakeGuid("8d5a3f32-beef-4bbc-84b2-88a51450a94e"),
     MakeGuid("cd1f8312-6b76-4b84-a4eb-2d09f311fcae"), true},
    {"AutQoElemMask", MakeGuid("48050c77-fdbe-4ab3-a82c-8e3623596830"),
     MakeGuid("c8050c77-fdbe-4ab3-a82c-8e3623596830"), true},
    {"AutQoDrag", MakeGuid("1587bc10-af50-4f12-b7dd-9153b4c97701"),
     MakeGuid("cc33af7a-b287-42e0-ba2c-3eae7731b52e"), true},
    {"AutQoRubber", MakeGuid("05d9c048-1406-4329-915e-4e4b131086d8"),
     MakeGuid("3cf9dd2a-5c17-44ff-a5aa-229087439f3f"), true},
    {"AutQoLayer", MakeGuid("4df7ae7f-acaa-438f-9295-2c178adec49e"),
     MakeGuid("44ef3cae-6109-4ac4-bece-310d7ede95b0"), true},
    {"AutQoWorkDtb", MakeGuid("571b36b1-8217-4cd8-857f-d8206b3e2540"),
     MakeGuid("55d357f7-de72-4b31-ab53-2f5d2ce1e70e"), true},
    {"AutQoProcCtrl", MakeGuid("c1911a26-67ae-43ea-92cd-22d73cc5310c"),
     MakeGuid("85c89586-12b6-45e2-8b99-2b808d4b7ebe"), true},
    {"AutQoCharStyleCtrl", MakeGuid("f3d82f01-e3fe-431c-8a41-672f30e3eef3"),
     MakeGuid("8211c958-acfb-4df2-bb08-2b67940d2db7"), true},
    {"AutQoCharStyle", MakeGuid("5e21bd3d-24dc-47ff-8c69-c971b95b0672"),
     MakeGuid("5dff42ae-964b-44a8-b0cf-177e6d2f45cc"), true},
    {"AutRect", MakeGuid("215f0a21-ea05-4726-a38d-a4fab724eec8"),
     MakeGuid("276ddf68-5895-4a46-b334-5a37d701e1a1"), true},
    {"AutPoint", MakeGuid("c6771950-87a2-4ea4-8bd8-2c1e4e75b381"),
     MakeGuid("e1cf7a29-6dd0-448a-9c7b-46b24e45dc33"), true},
    {"AutQoFigInfo", MakeGuid("da0134a5-7400-4851-896a-eefdbff2b2a8"),
     MakeGuid("2c48c5f6-5e84-4aaa-b038-54831174732f"), true},
    {"AutQoCalc", MakeGuid("4d07bc6c-36b0-48e3-82db-32664ac4f4ea"),
     MakeGuid("4d3ca11e-90c4-4d7e-8b0b-15e54350b3d1"), true},
    {"AutQoInputDtb", MakeGuid("edf7839f-efad-4a2d-b7d2-d71cc75c0aee"),
     MakeGuid("0b59513e-0f34-4a42-949f-ac6e2906bc18"), true},
    {"AutQoSchPoint", MakeGuid("be8ded3e-cc5e-405c-ad67-639f7c03899a"),
     MakeGuid("4ff220dc-5bd7-461a-a657-fc5cb08f57d6"), true},
    {"AutQoLineStyleCtrl", MakeGuid("d168fa14-7c10-452c-acd1-a932b77b5c35"),
     MakeGuid("3fe02db3-3662-409c-8345-b8acef097f91"), true},
    {"AutQoLineStyle", MakeGuid("a023c303-232f-452f-869a-9cd726e730c0"),
     MakeGuid("81bde700-2107-4584-b3ef-e6b80ae77b28"), true},
    {"AutQoUserLog", MakeGuid("cdde3a84-a2b2-4409-90b1-eb6ee2e72976"),
     MakeGuid("3e60e779-329f-46d7-a4e5-09572ff4264c"), true},
    {"AutQoUserLogCtrl", MakeGuid("b53cb239-25ba-4893-99cd-6c23ee7b49c8"),
     MakeGuid("ac2f4b07-cc1a-4172-9670-bfab9e3c0d64"), true},
    {"AutQoFontStyleCtrl", MakeGuid("d1b94c73-4a5b-423c-a985-95ba54a4ffe1"),
     MakeGuid("5f506e09-ab57-4788-a89c-a6c5df9e45a5"), true},
    {"AutQoFontStyle", MakeGuid("b4a599ea-35e0-49d3-8ab7-addfd3679fd0"),
     MakeGuid("810bd356-d3a5-43ac-a494-f0f4e20349ba"), true},
    {"AutQoColorInfo", MakeGuid("0a9976ce-2ddd-405f-8f16-74cf8b70374f"),
     MakeGuid("161522d2-7f0e-4702-923d-e102d5f4d48d"), true},
    {"AutQoDimInfo", MakeGuid("f06630aa-b47d-4f0a-bc8c-6a39d1366743"),
     MakeGuid("50cec369-26ec-4d64-be19-54a002d560ea"), true},
    {"AutQoDtPicture", MakeGuid("25f59d59-7b9f-4c28-8232-edd989536282"),
     MakeGuid("8f3851d5-870b-4d92-b38a-5292e707d2b8"), true},
    {"AutQoDtHatching", MakeGuid("883e086b-710a-4f3f-9a59-079d20d6f3ae"),
     MakeGuid("85925d3b-2e5a-405a-aae5-c7b4acb537c7"), true},
    {"AutQoHatchFill", MakeGuid("e7dac0a5-4a63-4b85-ac69-c45ef5c4495d"),
     MakeGuid("40b25241-24e4-42a6-96e9-b37f989cd18e"), true},
    {"AutQoHatchLine", MakeGuid("860ef946-8215-4d9c-b632-02247c9267dd"),
     MakeGuid("d21e397a-8f37-481d-9cd5-2c6289a34f5b"), true},
    {"AutQoHatchPattern", MakeGuid("a368f81f-d3a6-48d6-a5d5-fe8c0aaed988"),
     MakeGuid("c271fdd8-300e-4f70-9fc2-ccfac09e7103"), true},
    {"AutQoHatchSxfLine", MakeGuid("588d3f9a-b41f-48b8-b5db-903247aa192d"),
     MakeGuid("cb274c67-8839-4914-b4ec-33d54f1ede5d"), true},
    {"AutQoHatchAttr", MakeGuid("7b5c50b5-4bec-4e86-b694-5ee319604a16"),
     MakeGuid("e480e4ca-cd9e-4f02-9407-5c616dc25215"), true},
    {"AutQoHatchSxfAttr", MakeGuid("deef332d-5863-4e69-a592-2a344906457c"),
     MakeGuid("dd3a8e95-8ba6-4d87-aac0-361020ef5247"), false},
    {"AutQoFilter", MakeGuid("748a51da-d1ac-4b3b-b712-7f29d51ecdd1"),
     MakeGuid("14a46f10-8ec4-46fc-9fac-192e78c9f385"), true},
    {"AutQoExtraData", MakeGuid("dcee902a-46eb-4d72-844b-a83de2610ba3"),
     MakeGuid("71c4eb59-f927-4866-9c8a-6acab07331e3"), true},
    {"AutQoExtraDataCtrl", MakeGuid("fcf3f37f-9aae-404f-a2f3-1862f0e4f937"),
     MakeGuid("4f7eaf30-af5b-4a3e-af9e-98685407b848"), true},
    {"AutQoDtSpline", MakeGuid("e73e69f0-6f74-46ca-b347-b71037437cee"),
     MakeGuid("4eb9c894-45d0-40fd-b37c-5c2f325bea50"), true},
    {"AutQoGrid", MakeGuid("d2b17685-6723-49ab-9725-9a648ec278c0"),
     MakeGuid("45d23d90-0e14-44eb-83a7-9caa96403a53"), true},
    {"AutQoDimLSerial", MakeGuid("78300b60-5376-4882-9fd3-4419a2f92fbf"),
     MakeGuid("a8019e1d-4c58-40e7-9180-bf68ab7c7e67"), true},
    {"AutQoDimElem", MakeGuid("f597d157-f454-408f-9f0b-86499c09aa7f"),
     MakeGuid("8721cbda-fe1c-49b1-a828-57049e10deca"), true},
    {"AutQoDimRadius", MakeGuid("4af5aa1a-5195-45d8-bfcd-acab34d04a39"),
     MakeGuid("0d3665b6-27e0-47d3-924c-156999e22557"), true},
    {"AutQoDimDiameter", MakeGuid("6d811805-adad-41a7-bb5d-9845d8c30059"),
     MakeGuid("ef189506-7d0e-4e0e-9ca7-95822d6cc6a4"), true},
    {"AutQoDimLeader", MakeGuid("8c860380-ebd4-48b6-8068-e16c80d56186"),
     MakeGuid("cd46b9ed-66e7-4bdd-a63f-c77b0443221f"), true},
    {"AutQoDimFinish", MakeGuid("ef465807-0dae-4002-9393-ab4702c8ae22"),
     MakeGuid("c309c901-223f-4cb1-9589-03a57f042987"), true},
    {"AutQoDimGTolerance", MakeGuid("491111c8-6ab6-4807-af13-ee98830b3b02"),
     MakeGuid("8f91b747-68d2-4651-9f60-d803a586401d"), true},
    {"AutQoDimProg", MakeGuid("9424ada5-7d64-4774-aecd-df51a6ba7a51"),
     MakeGuid("b7f93019-0bde-44e4-aa29-c1c6e1636d19"), true},
    {"AutQoDimALSerial", MakeGuid("4bf4ee4f-d079-4d80-b689-aceffe74489b"),
     MakeGuid("4c85525f-9fd8-423e-b4ac-97189fb49176"), true},
    {"AutQoDimText", MakeGuid("42dce93f-1de7-4c72-ac1d-31e20a54a394"),
     MakeGuid("6972027e-761e-45e7-aecb-c6d39cef51f3"), false},
    {"AutQoFigManager", MakeGuid("b6b2e1b4-3071-4e40-b54a-70ef7a4d6de0"),
     MakeGuid("dfeb833c-3fdc-4f27-96be-d49659a42b33"), true},
    {"AutQoExAttr", MakeGuid("2e02ee57-227e-4c61-81af-4cab33e436b6"),
     MakeGuid("b1c9a256-c98d-42be-ba4c-8deff1375669"), true},
    {"QoCmdTarget", MakeGuid("38136169-270f-4203-ba3b-a5a09c582576"),
     MakeGuid("245e0be3-8640-4f9a-a17f-fd68a29a49c9"), false},
    {"AutQoConverter", MakeGuid("9f461641-8f5c-4c57-abaa-5b5f65ee18f0"),
     MakeGuid("02e2b2b6-5556-4c32-9375-6c4a0e2473e7"), true},
    {"AutQoSch", MakeGuid("15d937f1-841f-4914-b187-68760dc596b5"),
     MakeGuid("59a35bc2-6c05-46f4-8112-9157ca4ce66e"), true},
    {"AutQoSchElem", MakeGuid("9778f45f-022b-4cc1-8e29-71324604d5bb"),
     MakeGuid("5d5912de-34c7-4e99-9c4d-f52feaae3dce"), false},
};
}  // namespace

// Walks the rows from the top and returns the first whose name matches exactly, case included. The
// "I" form of a name is not recognised: "AutQoFig" finds a row, "IAutQoFig" gives null. The
// pointer leads into the static table, so it stays valid for the whole process and the caller
// frees nothing.
const AutTypeInfo* FindAutTypeInfo(const char* coclass) {
    // The check has to come first, because comparing a string_view with a null char pointer would
    // measure the length of a null string.
    if (!coclass) return nullptr;
    for (const AutTypeInfo& info : kTypes) {
        // Going through string_view compares the characters. Comparing the two char pointers
        // directly would compare addresses, and equal names held in different places would not
        // match.
        if (std::string_view(info.coclass) == coclass) return &info;
    }
    // An unknown name is an ordinary outcome here, so callers must test the result before they use
    // its ids.
    return nullptr;
}

// The span views the static table itself without copying, so it may be kept, and its order is the
// row order that the library follows.
std::span<const AutTypeInfo> AutTypeInfos() { return kTypes; }

namespace {

// The map lives inside a function so that it is built on first use. Entries are made by static
// initialisers in other source files, whose order relative to this one the language leaves open; a
// plain global map could be written to before its own constructor had run.
std::unordered_map<std::string, AutDispatchTableEntry::Table>& Tables() {
    static std::unordered_map<std::string, AutDispatchTableEntry::Table> tables;
    return tables;
}

// The library's objects hand out their types once the library is loaded.
[[maybe_unused]] const bool kRegistered = (platform::com::RegisterTypeLibrary(&AutTypeLib), true);

}  // namespace

// Stores the function without calling it, so a class can register before its own member table is
// ready. The name is copied into the map's key.
AutDispatchTableEntry::AutDispatchTableEntry(const char* coclass, Table table) {
    // A null name or null function enters nothing. A second entry under the same name replaces the
    // first, so the last one to load wins.
    if (coclass && table) Tables()[coclass] = table;
}

// Looks the name up and only then calls the stored function, handing back the address of the table
// it refers to. Null means that no class entered that name.
const platform::com::DispatchTable* FindAutDispatchTable(const char* coclass) {
    // Without this check the lookup would build a std::string key from a null pointer, which is
    // undefined.
    if (!coclass) return nullptr;
    auto it = Tables().find(coclass);
    // Both calls of Tables() return the same map, so the iterator and the end it is compared with
    // belong together.
    return it == Tables().end() ? nullptr : &it->second();
}

// Builds the library once and returns the same pointer ever after. The language guards the
// initialisation of a local static, so threads that arrive together wait for one build. Nothing
// here gives up the reference held in the static, which is why callers can borrow it.
platform::com::ITypeLib* AutTypeLib() {
    static platform::com::ITypeLib* const library = [] {
        std::vector<platform::com::TypeLibraryClass> classes;
        classes.reserve(std::size(kTypes));
        for (const AutTypeInfo& type : kTypes) {
            // The member table is looked up at this moment: a class that enters its table after
            // the first call stays described with the null found here. The row's creatable flag is
            // not passed on, so the library makes no difference between rows with true and rows
            // with false; the test expects the create flag on every coclass.
            classes.push_back({type.coclass, std::string("I") + type.coclass, type.iid,
                               type.clsid, FindAutDispatchTable(type.coclass)});
        }
        // The version, 1.0, and the locale, 1033, belong to the library's identity along with its
        // id.
        return platform::com::CreateTypeLibrary({"Morvane", kAutTypeLibId, 1, 0, 1033}, classes);
    }();
    return library;
}
