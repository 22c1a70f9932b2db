// TDunmereMgr: the binding of the photo and drawing checker library Dunmere, which the
// inspection program loads at run time. Its eleven functions are bound by ordinal (the
// library exports them by name; the table below keeps the ordinals). The library holds
// the checker's state between calls and relies on the callers' order: SetAplHandle,
// SetAplIcon, SetPhoStd, ClearCheckData, SetVerifyMode (tamper check only) and
// SetMediaCount once, AddPicFile and AddDraFile per medium, then the log writers.
//
// When the library cannot be loaded nothing is bound: every operation does nothing and
// gives 0 (false), so no log is written. Each call enters the library with the default
// floating-point settings and gives the caller back its own; an exception thrown inside
// ends in the binding and gives 0. Texts are CP932, valid for the call.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/win/dynlib/dynlib.h"

class TDunmereMgr {
public:
    // Loads the library from the path and binds its functions.
    explicit TDunmereMgr(const std::string& LibraryPath);
    // Releases the library.
    ~TDunmereMgr();
    TDunmereMgr(const TDunmereMgr&) = delete;
    TDunmereMgr& operator=(const TDunmereMgr&) = delete;

    bool IsLoaded() const { return Handle != nullptr; }

    void ClearCheckData();
    void SetPhoStd(const std::string& Folder);
    // The numbers of files added; the program ignores them.
    int AddPicFile(const std::string& Folder);
    int AddDraFile(const std::string& Folder);
    bool SaveToErrLog(const std::string& Folder, const std::string& LogFile);
    void SetAplIcon(void* Icon);
    void SetAplHandle(void* Window);
    void SetVerifyMode();
    bool SaveToVerifyErrLog(const std::string& Folder, const std::string& LogFile);
    bool SaveToZuVerifyErrLog(const std::string& Folder, const std::string& LogFile,
                              std::int32_t Value);
    void SetMediaCount(std::int32_t Count);

    // The library's ordinals and export names, in ordinal order.
    static std::span<const platform::win::dynlib::OrdinalEntry> Ordinals();

private:
    template <class Function, class... Arguments>
    std::int32_t Call(Function Bound, Arguments... Args);
    template <class Function, class... Arguments>
    void CallVoid(Function Bound, Arguments... Args);

    platform::win::dynlib::ModuleHandle Handle = nullptr;
    void (*FClearCheckData)() = nullptr;
    void (*FSetPhoStd)(const char*) = nullptr;
    std::int32_t (*FAddPicFile)(const char*) = nullptr;
    std::int32_t (*FAddDraFile)(const char*) = nullptr;
    std::int32_t (*FSaveToErrLog)(const char*, const char*) = nullptr;
    void (*FSetAplIcon)(void*) = nullptr;
    void (*FSetAplHandle)(void*) = nullptr;
    void (*FSetVerifyMode)() = nullptr;
    std::int32_t (*FSaveToVerifyErrLog)(const char*, const char*) = nullptr;
    std::int32_t (*FSaveToZuVerifyErrLog)(const char*, const char*, std::int32_t) = nullptr;
    void (*FSetMediaCount)(std::int32_t) = nullptr;
};

// The path the photo reader loads the library from: the program's folder, "Vettore",
// "BIN" and "Dunmere.Dll".
std::string GetDunmereLibraryPath();
