// The 25 exported functions of the environment checker. Texts are zero-terminated CP932
// strings of the caller (null counts as empty), a parent window is the caller's window
// handle (0 for none), booleans are -1 and 0. Each call surveys the PC anew, shows its
// dialogs modally on the caller's thread and frees everything before it returns; no
// exception leaves it. Only the texts of AU_Install_Check and AU_Install_Files are handed
// out: they stay the library's until the same function is called again.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/environment/ashwick.h"
#include "desktop/environment/windows_queries.h"
#include "platform/qt/fonts.h"

// C linkage keeps the names unmangled, so that a host can look them up by name; the attribute
// keeps them visible in a library built with hidden symbols.
#define ASHWICK_EXPORT extern "C" __attribute__((visibility("default")))

using BOOL32 = std::int32_t;


namespace {

// All bits set, so a caller's bitwise Not turns true into false and back.
constexpr BOOL32 kTrue = -1;
constexpr BOOL32 kFalse = 0;

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

BOOL32 Bool(bool value) { return value ? kTrue : kFalse; }

// A host without an application object of its own gets one: the dialogs and the OpenGL
// probe need it. Without a display it draws offscreen.
void EnsureApplication() {
    // Qt allows one application object per process, so the host's own is used as it is.
    if (QCoreApplication::instance()) return;
    // Has to happen before the QApplication is constructed, which picks its platform then. A
    // platform the host has chosen itself is respected.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::qt::InstallFontAliases();
    // QApplication keeps referring to argc and argv for its whole life, so they are static like
    // the object itself.
    static int argc = 1;
    static char name[] = "Ashwick";
    static char* argv[] = {name, nullptr};
    // Never deleted: later calls find it through instance() and go on using it.
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

// One exported call: a new survey of the PC with the facade, the flow, and a fallback
// result for anything that throws.
template <class R, class Flow>
R Call(R fallback, const std::string& folder, bool setFolder, Flow&& flow) noexcept {
    try {
        EnsureApplication();
        // Comes before the facade, whose construction already surveys the PC; otherwise a profile
        // changed between two calls in one process would go unnoticed.
        ashwick::ReloadWindowsProfile();
        // Constructed inside the try block, so an exception from the survey also ends in the
        // fallback. The facade is destroyed before the result reaches the host.
        ashwick::T_Ashwick facade;
        if (setFolder) facade.SetSourceFolder(folder);
        return flow(facade);
    } catch (...) {
        return fallback;
    }
}

template <class Flow>
BOOL32 CallBool(const std::string& folder, Flow&& flow) noexcept {
    // The folder is set even when it is empty, because that step also links the installer set to
    // the survey. An exception gives 0, the same value as a failed check.
    return Call<BOOL32>(kFalse, folder, true, [&](ashwick::T_Ashwick& a) { return Bool(flow(a)); });
}

template <class Flow>
void CallVoid(const std::string& folder, bool setFolder, Flow&& flow) noexcept {
    // Call needs a result type to return, so a dummy 0 stands in for void.
    Call<int>(0, folder, setFolder, [&](ashwick::T_Ashwick& a) {
        flow(a);
        return 0;
    });
}

// The texts handed out, each the library's until its function is called again.
std::string& CheckText() {
    static std::string text;
    return text;
}
std::string& FilesText() {
    static std::string text;
    return text;
}

// The length protocol of the "2" forms: the length in bytes; the text and its zero into
// the buffer when there is a buffer and a text.
std::int32_t CopyOut(const std::string& text, char* buffer) {
    // The buffer has to hold the length plus one byte: "AM" returns 2 and takes 3. An empty text
    // writes nothing at all, not even the zero, so the caller goes by the returned length.
    if (buffer && !text.empty()) std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<std::int32_t>(text.size());
}

std::string NeededCodes(const char* installCodes) {
    // Null codes become an empty text. The fallback is an empty string as well.
    return Call<std::string>({}, {}, true, [&](ashwick::T_Ashwick& a) { return a.Installs().NeededCodes(Text(installCodes)); });
}

std::string InstallerFiles(const char* installCodes) {
    return Call<std::string>({}, {}, true,
                             [&](ashwick::T_Ashwick& a) { return a.Installs().InstallerFiles(Text(installCodes)); });
}

}  // namespace

// Full flow with kind 0: the checks first, then the needed installers behind the progress window
// (mode 2).
ASHWICK_EXPORT BOOL32 CD_Env_Setting(void* Parent, const char* Folder, const char* Codes, const char* InstallCodes,
                                     const char* Names) noexcept {
    return CallBool(Text(Folder), [&](ashwick::T_Ashwick& a) {
        return a.CheckAndInstall(Parent, Text(Codes), 2, 0, Text(Names), Text(InstallCodes));
    });
}

// Only the check loop of CD_Env_Setting. The fourth argument is accepted and ignored, which keeps
// the two parameter lists alike.
ASHWICK_EXPORT BOOL32 CD_Env_PreSetting(void* Parent, const char* Folder, const char* Codes, const char*,
                                        const char* Names) noexcept {
    return CallBool(Text(Folder), [&](ashwick::T_Ashwick& a) { return a.CheckLoop(Parent, Text(Codes), 0, Text(Names)); });
}

ASHWICK_EXPORT BOOL32 CD_Env_Excel_Check(void* Parent, const char* Folder, BOOL32) noexcept {
    // Here the folder is where the products are, not the installers' source, so it goes to the
    // flow and the facade gets an empty one. The last argument is ignored.
    const std::string folder = Text(Folder);
    return CallBool({}, [&](ashwick::T_Ashwick& a) {
        return a.CheckSpreadsheetForProducts(Parent, folder, 0, "ベルモア基本部");
    });
}

// Folder holds both the menu file and the installers; codes and names come from the user's choice
// in the menu.
ASHWICK_EXPORT BOOL32 ES_Env_Setting_EM(void* Parent, const char* Folder) noexcept {
    return CallBool(Text(Folder), [&](ashwick::T_Ashwick& a) { return a.RunMenu(Parent); });
}

ASHWICK_EXPORT BOOL32 ES_Env_Setting_AI(void* Parent, const char* Folder, const char* Codes, const char* InstallCodes,
                                        const char* Names) noexcept {
    return CallBool(Text(Folder), [&](ashwick::T_Ashwick& a) {
        return a.CheckAndInstall(Parent, Text(Codes), 2, 2, Text(Names), Text(InstallCodes));
    });
}

// Mode 1 installs without asking. The checks before it are not silent: a failing one still shows
// its report, with an empty product name.
ASHWICK_EXPORT BOOL32 ES_Env_Setting_AU(void* Parent, const char* Folder, const char* Codes,
                                        const char* InstallCodes) noexcept {
    return CallBool(Text(Folder), [&](ashwick::T_Ashwick& a) {
        return a.CheckAndInstall(Parent, Text(Codes), 1, 3, "", Text(InstallCodes));
    });
}

ASHWICK_EXPORT BOOL32 Trx_Precondition(void* Parent, const char* Codes, const char* Names) noexcept {
    return CallBool({}, [&](ashwick::T_Ashwick& a) { return a.CheckLoop(Parent, Text(Codes), 7, Text(Names)); });
}

// The installation half alone, without a check loop before it.
ASHWICK_EXPORT BOOL32 Trx_Installs(void* Parent, const char* Folder, const char* InstallCodes,
                                   const char* Names) noexcept {
    return CallBool(Text(Folder), [&](ashwick::T_Ashwick& a) {
        return a.InstallNeeded(Parent, Text(InstallCodes), 2, 7, Text(Names));
    });
}

ASHWICK_EXPORT BOOL32 Trx_Excel_Check(void* Parent, const char* Folder, BOOL32) noexcept {
    const std::string folder = Text(Folder);
    return CallBool({}, [&](ashwick::T_Ashwick& a) {
        return a.CheckSpreadsheetForProducts(Parent, folder, 7, "ベルモア基本部");
    });
}

ASHWICK_EXPORT BOOL32 SU_Env_Check(void* Parent, const char* Codes, const char* InstallCodes, const char* Names,
                                   BOOL32 Quiet) noexcept {
    return CallBool({}, [&](ashwick::T_Ashwick& a) {
        // Any non-zero value counts as quiet. It affects only the notice about needed run-times; a
        // failing check is reported all the same.
        return a.SetupCheck(Parent, Text(Codes), Text(InstallCodes), Text(Names), Quiet != 0);
    });
}

ASHWICK_EXPORT std::int32_t SU_Excel_TypeEx() noexcept {
    // 0 stands for no Excel and is also the result when the call fails.
    return Call<std::int32_t>(0, {}, true, [](ashwick::T_Ashwick& a) { return a.Precondition().Info().Excel.Code; });
}

// The mode comes from the host. A value outside 0 to 2, say 9, installs nothing: with codes still
// needed the user is asked, the survey is repeated and the call fails.
ASHWICK_EXPORT BOOL32 PS_Env_Setting_2(void* Parent, const char* Folder, const char* Codes, const char* InstallCodes,
                                       const char* Names, std::int32_t Mode) noexcept {
    return CallBool(Text(Folder), [&](ashwick::T_Ashwick& a) {
        return a.CheckAndInstall(Parent, Text(Codes), Mode, 5, Text(Names), Text(InstallCodes));
    });
}

ASHWICK_EXPORT BOOL32 PS_Env_Setting(void* Parent, const char* Folder, const char* Codes, const char* InstallCodes,
                                     const char* Names, std::int32_t Mode) noexcept {
    return PS_Env_Setting_2(Parent, Folder, Codes, InstallCodes, Names, Mode);
}

ASHWICK_EXPORT BOOL32 AU_Precondition(void* Parent, const char* Codes, const char* Names) noexcept {
    return CallBool({}, [&](ashwick::T_Ashwick& a) { return a.CheckLoop(Parent, Text(Codes), 1, Text(Names)); });
}

ASHWICK_EXPORT const char* AU_Install_Check(const char* InstallCodes) noexcept {
    // The helper returns a temporary string; keeping it in the static one is what lets the pointer
    // outlive this call.
    CheckText() = NeededCodes(InstallCodes);
    return CheckText().c_str();
}

ASHWICK_EXPORT std::int32_t AU_Install_Check2(const char* InstallCodes, char* Buffer) noexcept {
    // A length query with a null buffer surveys the PC just like the call that fetches the text,
    // so the usual pair of calls costs two surveys.
    return CopyOut(NeededCodes(InstallCodes), Buffer);
}

ASHWICK_EXPORT const char* AU_Install_Files(const char* InstallCodes) noexcept {
    // Kept apart from the text of AU_Install_Check, so a host may hold both pointers at once.
    FilesText() = InstallerFiles(InstallCodes);
    return FilesText().c_str();
}

ASHWICK_EXPORT std::int32_t AU_Install_Files2(const char* InstallCodes, char* Buffer) noexcept {
    return CopyOut(InstallerFiles(InstallCodes), Buffer);
}

// Goes straight to the installation, so the installers run even for codes that are not needed. No
// question or failure message is shown; the result tells whether all the codes are satisfied
// afterwards.
ASHWICK_EXPORT BOOL32 AU_Install(const char* Folder, const char* InstallCodes) noexcept {
    return CallBool(Text(Folder), [&](ashwick::T_Ashwick& a) {
        return a.InstallAndRecheck(nullptr, Text(InstallCodes), 1);
    });
}

// A constant answer: the arguments are ignored and no survey is made.
ASHWICK_EXPORT BOOL32 AU_PIA2010_Check(void*, void*) noexcept { return kTrue; }

// The facade is built but not used by the flow. The host gets no result, and an exception ends the
// clean-up silently.
ASHWICK_EXPORT void IS_UnInstallInfoClean() noexcept {
    CallVoid({}, true, [](ashwick::T_Ashwick&) { ashwick::CleanUninstallInfo(); });
}

ASHWICK_EXPORT std::int32_t GetOpenGL_MjVer() noexcept {
    return Call<std::int32_t>(0, {}, true, [](ashwick::T_Ashwick& a) { return a.Precondition().Info().OpenGlMajor; });
}

ASHWICK_EXPORT std::int32_t GetOpenGL_MiVer() noexcept {
    return Call<std::int32_t>(0, {}, true, [](ashwick::T_Ashwick& a) { return a.Precondition().Info().OpenGlMinor; });
}

ASHWICK_EXPORT void Test_Precondition_Info() noexcept {
    // Needs the survey only, so the folder step is left out.
    CallVoid({}, false, [](ashwick::T_Ashwick& a) { a.ShowDiagnostics(); });
}

// Lets a host show one dialog by its number; a selector outside 0 to 6 shows nothing.
ASHWICK_EXPORT void Test_Message(void* Parent, const char* Folder, const char* Codes, const char* Names,
                                 std::int32_t Kind, std::int32_t Selector) noexcept {
    CallVoid(Text(Folder), true,
             [&](ashwick::T_Ashwick& a) { a.ShowTestMessage(Parent, Text(Codes), Text(Names), Kind, Selector); });
}
