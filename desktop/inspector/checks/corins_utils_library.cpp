/*
 * Binds the code-master library at run time and asks it whether codes and version texts are valid.
 * Load fills the function pointers, and the methods test a pointer before calling through it, so a
 * failed load turns into an empty optional. A version has to be selected through SetVersion before
 * Verify or SameCorinsVersion gives an answer. The free functions at the end share one library
 * object for the process and turn "cannot tell" into a pass.
 */
#include "desktop/inspector/checks/corins_utils_library.h"

#include <algorithm>

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/file_tools.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/convert.h"

namespace dynlib = platform::win::dynlib;

namespace {

// The cast takes its type from the entry variable, so nothing checks that the declared signature
// matches the export. A mismatch shows only when the function is called.
template <class TFunction>
void Bind(dynlib::ModuleHandle Module, const char* Name, TFunction& Entry) {
    Entry = reinterpret_cast<TFunction>(dynlib::GetProcAddress(Module, Name));
}

// The number that the longest leading part of the text forms, 0 when no leading part is
// a number: "6 版" and "6.0" give 6, "Ver6" gives 0.
std::int32_t LeadingInteger(std::string_view Text) {
    std::int32_t value = 0;
    int code = 0;
    platform::vcl::Val(Text, value, code);
    // Each try is shorter: a text that stops short ("-") fails one past its end.
    while (code != 0 && !Text.empty()) {
        // Cutting before the failing position is not enough for "-": position 2 would keep the
        // text as it is. The limit of size minus one shortens it to nothing, so the loop ends and
        // the result is 0.
        Text = Text.substr(0, std::min(static_cast<std::size_t>(code - 1), Text.size() - 1));
        platform::vcl::Val(Text, value, code);
    }
    return code == 0 ? value : 0;
}

}  // namespace

TCorinsUtilsLibrary::TCorinsUtilsLibrary() : TCorinsUtilsLibrary(GetExeDir()) {}

TCorinsUtilsLibrary::TCorinsUtilsLibrary(const std::string& ProgramFolder) {
    Load(ProgramFolder);
}

TCorinsUtilsLibrary::~TCorinsUtilsLibrary() {
    // The bound entries point into the module and must not be called after this.
    if (Handle) dynlib::FreeLibrary(Handle);
    Handle = nullptr;
}

void TCorinsUtilsLibrary::Load(const std::string& ProgramFolder) {
    // ProgramFolder must end with a separator, as none is added here.
    Handle = dynlib::LoadLibrary(ProgramFolder + "Common Files/Bin/" + "Fennard.dll");
    // Leaves the entries unbound, which the methods read as "library not available".
    if (!Handle) return;
    Bind(Handle, "VerifyAutonomyCode", VerifyAutonomyCode);
    Bind(Handle, "VerifyConstructionField", VerifyConstructionField);
    Bind(Handle, "VerifyConstructionType", VerifyConstructionType);
    Bind(Handle, "VerifyWorkItem", VerifyWorkItem);
    Bind(Handle, "VerifyWorkMethod", VerifyWorkMethod);
    Bind(Handle, "VerifyOrderedOrganCode", VerifyOrderedOrganCode);
    Bind(Handle, "SetCorinsVersion", SetCorinsVersion);
    Bind(Handle, "GetCorinsVersion", GetCorinsVersion);
    Bind(Handle, "SelectAutonomy", SelectAutonomy);
    Bind(Handle, "SelectConstructionField", SelectConstructionField);
    Bind(Handle, "SelectConstructionType", SelectConstructionType);
    Bind(Handle, "SelectWorkItem", SelectWorkItem);
    Bind(Handle, "SelectOrderedOrgan", SelectOrderedOrgan);
    Bind(Handle, "SetApplicationHandle", SetApplicationHandle);
}

// No value means that the export is not bound. A value of 0 or less means that no version is
// selected; callers treat both as unable to judge.
std::optional<std::int32_t> TCorinsUtilsLibrary::GetVersion() {
    if (!GetCorinsVersion) return std::nullopt;
    return dynlib::CallOutside<std::int32_t>(0, [this] { return GetCorinsVersion(); });
}

void TCorinsUtilsLibrary::SetVersion(std::int32_t Version) {
    if (!SetCorinsVersion) return;
    dynlib::CallOutside([this, Version] { SetCorinsVersion(Version); });
}

// True and false are the library's verdict; an empty result means it was not asked.
std::optional<bool> TCorinsUtilsLibrary::Verify(TVerifyFunction Entry, const std::string& Code) {
    // Without a selected version every code would be refused: that is no finding.
    const std::optional<std::int32_t> version = GetVersion();
    if (!Entry || !version || *version <= 0) return std::nullopt;
    // Only the low byte of the result counts.
    return dynlib::CallOutside<bool>(false, [&] { return (Entry(Code.c_str()) & 0xFF) != 0; });
}

bool TCorinsUtilsLibrary::IsCorinsVersion2008() {
    // An optional without a value is unequal to every number, so these tests are false when the
    // library is not available.
    return GetVersion() == 2008;
}

bool TCorinsUtilsLibrary::IsCorinsVersion2803() {
    return GetVersion() == 2803;
}

bool TCorinsUtilsLibrary::IsCorinsVersion202103() {
    return GetVersion() == 202103;
}

bool TCorinsUtilsLibrary::IsClassicCorinsVersion() {
    return !IsCorinsVersion2008() && !IsCorinsVersion2803() && !IsCorinsVersion202103();
}

std::optional<bool> TCorinsUtilsLibrary::SameCorinsVersion(const std::string& Text) {
    const std::optional<std::int32_t> version = GetVersion();
    if (!version || *version <= 0) return std::nullopt;
    // For these versions the declared text is not compared, so any text passes.
    if (*version == 2008 || *version == 2803 || *version == 202103) return true;
    // With 3003 selected the expected number is 6: "6 版" agrees, while "5" and "Ver6", which reads
    // as 0, do not.
    return LeadingInteger(Text) == CorinsVersionNumber(*version);
}

void TCorinsUtilsLibrary::ReportNotChecked() {
    if (Reported) return;
    // Set before the message is shown, so a further call made while it is open returns at once.
    Reported = true;
    // Both conditions true means that the library can be asked for its version, so what is lacking
    // is a selected one.
    const char* reason = Handle && GetCorinsVersion
                             ? "CORINS マスタのバージョンが選択されていないため、"
                             : "CORINS コードを確認するライブラリ「Common "
                               "Files\\Bin\\Fennard.dll」を読み込めないため、";
    platform::ui::ShowMessage({std::string(reason) +
                                   "住所コード、工事分野、工事業種、工種、工法型式、発注者コードと"
                                   "工事実績システムバージョン番号は確認されていません。",
                               "", platform::ui::MessageType::Warning});
}

TCorinsUtilsLibrary& GetCorinsUtilsLibrary() {
    // Created on the first call, which is also when the library is loaded; a failed load is not
    // tried again.
    static TCorinsUtilsLibrary library;
    return library;
}

// ---- Wrappers ----

namespace {

// Takes a pointer to member because the entry can be read only once the shared library object
// exists. Unlike the item check, it passes an unjudged code without telling the user.
bool VerifyThrough(TCorinsUtilsLibrary::TVerifyFunction TCorinsUtilsLibrary::*Entry,
                   const std::string& Code) {
    TCorinsUtilsLibrary& library = GetCorinsUtilsLibrary();
    return library.Verify(library.*Entry, Code).value_or(true);
}

}  // namespace

bool CorinsVerifyAutonomyCode(const std::string& Code) {
    return VerifyThrough(&TCorinsUtilsLibrary::VerifyAutonomyCode, Code);
}

bool CorinsVerifyConstructionField(const std::string& Name) {
    return VerifyThrough(&TCorinsUtilsLibrary::VerifyConstructionField, Name);
}

bool CorinsVerifyConstructionType(const std::string& Name) {
    return VerifyThrough(&TCorinsUtilsLibrary::VerifyConstructionType, Name);
}

bool CorinsVerifyWorkItem(const std::string& Name) {
    return VerifyThrough(&TCorinsUtilsLibrary::VerifyWorkItem, Name);
}

bool CorinsVerifyWorkMethod(const std::string& Name) {
    return VerifyThrough(&TCorinsUtilsLibrary::VerifyWorkMethod, Name);
}

bool CorinsVerifyOrderedOrganCode(const std::string& Code) {
    return VerifyThrough(&TCorinsUtilsLibrary::VerifyOrderedOrganCode, Code);
}

void CorinsSetVersion(std::int32_t Version) {
    GetCorinsUtilsLibrary().SetVersion(Version);
}

// Only 3003 differs from the number a deliverable declares; other versions are compared as they
// are.
std::int32_t CorinsVersionNumber(std::int32_t Version) {
    return Version == 3003 ? 6 : Version;
}

bool IsCorinsVersion2008() {
    return GetCorinsUtilsLibrary().IsCorinsVersion2008();
}

bool IsCorinsVersion2803() {
    return GetCorinsUtilsLibrary().IsCorinsVersion2803();
}

bool IsCorinsVersion202103() {
    return GetCorinsUtilsLibrary().IsCorinsVersion202103();
}

bool IsClassicCorinsVersion() {
    return GetCorinsUtilsLibrary().IsClassicCorinsVersion();
}

// True also when no version is available, so it does not prove that the versions agree.
bool SameCorinsVersion(const std::string& Text) {
    return GetCorinsUtilsLibrary().SameCorinsVersion(Text).value_or(true);
}
