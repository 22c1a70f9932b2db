// The binding of the construction-record code-master library Fennard: loaded once per
// process from "Common Files/Bin/Fennard.dll" below the program folder, its fourteen
// exports bound by name. The data check calls the version selection and the six
// verifiers; the pickers and SetApplicationHandle are bound but not called.
//
// A missing library or export leaves its entry point null, and nothing calls a null one:
// what cannot be asked of the library is not checked, and the check tells the user so
// once (TCORINSDataChecker).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win/dynlib/dynlib.h"

class TCorinsUtilsLibrary {
public:
    using TVerifyFunction = std::int32_t (*)(const char* Code);
    using TSetCorinsVersionFunction = void (*)(std::int32_t Version);
    using TGetCorinsVersionFunction = std::int32_t (*)();
    using TSelectOneFunction = std::int32_t (*)(char* Name);
    using TSelectTwoFunction = std::int32_t (*)(char* First, char* Second);
    using TSelectOrderedOrganFunction = std::int32_t (*)(char* Code, char* Large, char* Middle,
                                                         char* Small, char* Sub);
    using TSetApplicationHandleFunction = void (*)(void* AppHandle, void* IconHandle);

    // Loads the library below the program's own folder.
    TCorinsUtilsLibrary();
    // Loads the library below ProgramFolder (with a trailing separator).
    explicit TCorinsUtilsLibrary(const std::string& ProgramFolder);
    ~TCorinsUtilsLibrary();
    TCorinsUtilsLibrary(const TCorinsUtilsLibrary&) = delete;
    TCorinsUtilsLibrary& operator=(const TCorinsUtilsLibrary&) = delete;

    // The library's answer for a code: nullopt when it cannot be asked (no library, no
    // such export, or no master version selected in the library).
    std::optional<bool> Verify(TVerifyFunction Entry, const std::string& Code);
    void SetVersion(std::int32_t Version);
    // The library's version; nullopt without the library or the export.
    std::optional<std::int32_t> GetVersion();

    bool IsCorinsVersion2008();
    bool IsCorinsVersion2803();
    bool IsCorinsVersion202103();
    // None of the three new versions (also when the version cannot be asked).
    bool IsClassicCorinsVersion();
    // Whether the version the text begins with is the library's: always under a new
    // version; nullopt when the library's version cannot be asked.
    std::optional<bool> SameCorinsVersion(const std::string& Text);

    // Tells the user, once for this binding, that the CORINS codes were not checked.
    void ReportNotChecked();

    platform::win::dynlib::ModuleHandle Handle = nullptr;
    TVerifyFunction VerifyAutonomyCode = nullptr;
    TVerifyFunction VerifyConstructionField = nullptr;
    TVerifyFunction VerifyConstructionType = nullptr;
    TVerifyFunction VerifyWorkItem = nullptr;
    TVerifyFunction VerifyWorkMethod = nullptr;
    TVerifyFunction VerifyOrderedOrganCode = nullptr;
    TSetCorinsVersionFunction SetCorinsVersion = nullptr;
    TGetCorinsVersionFunction GetCorinsVersion = nullptr;
    TSelectOneFunction SelectConstructionType = nullptr;
    TSelectOneFunction SelectConstructionField = nullptr;
    TSelectTwoFunction SelectAutonomy = nullptr;
    TSelectTwoFunction SelectWorkItem = nullptr;
    TSelectOrderedOrganFunction SelectOrderedOrgan = nullptr;
    TSetApplicationHandleFunction SetApplicationHandle = nullptr;

private:
    void Load(const std::string& ProgramFolder);

    bool Reported = false;
};

// The process's binding, made on first use (one load attempt per process).
TCorinsUtilsLibrary& GetCorinsUtilsLibrary();

// The verifiers through the process's binding: true when the code exists, and also when
// it cannot be verified (nothing is then reported against it).
bool CorinsVerifyAutonomyCode(const std::string& Code);
bool CorinsVerifyConstructionField(const std::string& Name);
bool CorinsVerifyConstructionType(const std::string& Name);
bool CorinsVerifyWorkItem(const std::string& Name);
bool CorinsVerifyWorkMethod(const std::string& Name);
bool CorinsVerifyOrderedOrganCode(const std::string& Code);
void CorinsSetVersion(std::int32_t Version);

// 3003 counts as 6 wherever a version number is compared or named.
std::int32_t CorinsVersionNumber(std::int32_t Version);

bool IsCorinsVersion2008();
bool IsCorinsVersion2803();
bool IsCorinsVersion202103();
bool IsClassicCorinsVersion();
// True also when the library's version cannot be asked.
bool SameCorinsVersion(const std::string& Text);
