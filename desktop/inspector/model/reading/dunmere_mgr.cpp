/*
 * Loads the checker library once in the constructor and turns each method into one call through a
 * function pointer bound there. The constructor fills the pointers from the ordinal table, the
 * methods pass their arguments through Call or CallVoid, and the destructor releases the module. A
 * pointer left null makes its method do nothing, so callers need not test IsLoaded first.
 */
#include "desktop/inspector/model/reading/dunmere_mgr.h"

#include "desktop/inspector/model/program_utils.h"

namespace dynlib = platform::win::dynlib;

namespace {

// Each entry's ordinal is its position plus one, and the numbers given to bind in the constructor
// must agree with these.
constexpr dynlib::OrdinalEntry kOrdinals[] = {
    {1, "ClearCheckData"},      {2, "SetPhoStd"},      {3, "AddPicFile"},
    {4, "AddDraFile"},          {5, "SaveToErrLog"},   {6, "SetAplIcon"},
    {7, "SetAplHandle"},        {8, "SetVerifyMode"},  {9, "SaveToVerifyErrLog"},
    {10, "SaveToZuVerifyErrLog"}, {11, "SetMediaCount"},
};

}  // namespace

std::span<const dynlib::OrdinalEntry> TDunmereMgr::Ordinals() {
    return kOrdinals;
}

TDunmereMgr::TDunmereMgr(const std::string& LibraryPath) {
    Handle = dynlib::LoadLibrary(LibraryPath);
    // Leaves every function pointer at its null default, which Call and CallVoid test.
    if (!Handle) return;
    // The cast takes its type from the field itself, so the compiler cannot notice an ordinal
    // bound to a field of another signature; number and field have to be matched by hand.
    auto bind = [this](auto& function, std::uint16_t ordinal) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
            dynlib::GetProcAddress(Handle, kOrdinals, ordinal));
    };
    bind(FClearCheckData, 1);
    bind(FSetPhoStd, 2);
    bind(FAddPicFile, 3);
    bind(FAddDraFile, 4);
    bind(FSaveToErrLog, 5);
    bind(FSetAplIcon, 6);
    bind(FSetAplHandle, 7);
    bind(FSetVerifyMode, 8);
    bind(FSaveToVerifyErrLog, 9);
    bind(FSaveToZuVerifyErrLog, 10);
    bind(FSetMediaCount, 11);
}

TDunmereMgr::~TDunmereMgr() {
    if (Handle) dynlib::FreeLibrary(Handle);
}

// Zero stands for three cases alike: an unbound function, a call that ended in an exception, and a
// real result of 0.
template <class Function, class... Arguments>
std::int32_t TDunmereMgr::Call(Function Bound, Arguments... Args) {
    return dynlib::CallOutside(std::int32_t{0}, [&] { return Bound ? Bound(Args...) : 0; });
}

template <class Function, class... Arguments>
void TDunmereMgr::CallVoid(Function Bound, Arguments... Args) {
    if (Bound) dynlib::CallOutside([&] { Bound(Args...); });
}

void TDunmereMgr::ClearCheckData() {
    CallVoid(FClearCheckData);
}

void TDunmereMgr::SetPhoStd(const std::string& Folder) {
    CallVoid(FSetPhoStd, Folder.c_str());
}

int TDunmereMgr::AddPicFile(const std::string& Folder) {
    return Call(FAddPicFile, Folder.c_str());
}

int TDunmereMgr::AddDraFile(const std::string& Folder) {
    return Call(FAddDraFile, Folder.c_str());
}

bool TDunmereMgr::SaveToErrLog(const std::string& Folder, const std::string& LogFile) {
    return Call(FSaveToErrLog, Folder.c_str(), LogFile.c_str()) != 0;
}

void TDunmereMgr::SetAplIcon(void* Icon) {
    CallVoid(FSetAplIcon, Icon);
}

void TDunmereMgr::SetAplHandle(void* Window) {
    CallVoid(FSetAplHandle, Window);
}

void TDunmereMgr::SetVerifyMode() {
    CallVoid(FSetVerifyMode);
}

bool TDunmereMgr::SaveToVerifyErrLog(const std::string& Folder, const std::string& LogFile) {
    return Call(FSaveToVerifyErrLog, Folder.c_str(), LogFile.c_str()) != 0;
}

bool TDunmereMgr::SaveToZuVerifyErrLog(const std::string& Folder, const std::string& LogFile,
                                       std::int32_t Value) {
    return Call(FSaveToZuVerifyErrLog, Folder.c_str(), LogFile.c_str(), Value) != 0;
}

void TDunmereMgr::SetMediaCount(std::int32_t Count) {
    CallVoid(FSetMediaCount, Count);
}

std::string GetDunmereLibraryPath() {
    // Nothing is put between the two parts, so the program folder has to end with its own
    // separator.
    return GetProgramDataDir() + "BIN/Dunmere.Dll";
}
