/*
 * Runs PDF to SXF conversions for one handle and keeps their results with it. Init fixes the
 * settings folder and loads the locale files from it, and page counting and conversion then read
 * that folder from the shared options. A conversion checks its arguments and the PDF, fills the
 * options, runs a pipeline driver made for that call, and sorts the files written into entries of
 * one SXF file with its pictures. Failures come back as negative codes. Version and error texts
 * share one message buffer, so each new text replaces the last.
 */
#include "cad/pdfimport/brennick/brennickdll.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/pdf/comversion.h"
#include "cad/pdfimport/pipeline/brennick.h"
#include "cad/pdfimport/pipeline/pdfhelpers.h"

namespace {

// Lets a failing branch record its error and return the code in one statement; callers pass their
// own __LINE__, so the record points at them.
int Recorded(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// Walks whole characters instead of looking at the last byte, because in encodings such as
// Shift-JIS the second byte of a character can equal a backslash. A length of zero or less still
// moves one byte on, so the loop ends. An empty path gives false.
bool EndsWithSeparator(const char* path) {
    bool ends = false;
    for (const char* p = path; *p != '\0';) {
        const int n = com_mbcharlen(p);
        ends = n == 1 && (*p == '\\' || *p == '/');
        p += n > 0 ? n : 1;
    }
    return ends;
}

// The extension with its dot, compared without letter case: 0 SFC, 1 P21, -1 other.
int KindOfExtension(const char* extension) {
    if (extension == nullptr) return -1;
    if (strcasecmp(extension, ".sfc") == 0) return 0;
    if (strcasecmp(extension, ".p21") == 0) return 1;
    return -1;
}

}  // namespace

// ---- Output lists ----

int Csxffilename::Assign(const Csxffilename& other) {
    if (name.Copy(other.name) < 0) return -201;
    return jpegFiles.CopyFrom(other.jpegFiles) < 0 ? -201 : 0;
}

// The list owns its entries and deletes them through DeleteItem, so it stores a heap copy and the
// caller's entry may be a local. A copy that could not be filled or added is deleted here, as no
// list holds it.
int Csxffilenamelist::AddEntry(const Csxffilename& entry) {
    auto* copy = new (std::nothrow) Csxffilename;
    if (copy == nullptr) return Recorded(-201, __LINE__);
    int r = copy->Assign(entry);
    if (r >= 0) r = AddItem(copy);
    if (r < 0) delete copy;
    return r < 0 ? r : 0;
}

Csxffilename* Csxffilenamelist::GetEntry(int i) const {
    if (i < 0 || i >= GetCount()) {
        Recorded(-200, __LINE__);
        return nullptr;
    }
    return static_cast<Csxffilename*>(ItemAt(i));
}

int Csxffilenamelist::AddOutputs(const Cstrtbl& files, const char* sxfPath) {
    // An SXF file of any name (the kind call takes any) starts its entry too.
    const char* requested = sxfPath != nullptr ? com_getextension(sxfPath, 1) : nullptr;
    auto isSxf = [&](const char* extension) {
        if (KindOfExtension(extension) >= 0) return true;
        if (sxfPath == nullptr) return false;
        // At least one side is null here, so the pointers are equal only when both are: "plan"
        // matches a requested "plan", but not a requested "plan.dxf".
        if (requested == nullptr || extension == nullptr) return requested == extension;
        return strcasecmp(extension, requested) == 0 && strcasecmp(extension, ".jpg") != 0;
    };
    for (int i = 0; i < files.GetCount(); ++i) {
        const char* file = files.GetString(i);
        const char* extension = com_getextension(file, 1);
        // Pictures are tested for first and join the newest entry, so the writing order decides
        // the owner: a.sfc, a_001.jpg, B.P21, b_001.jpg gives two entries with one picture each.
        if (extension != nullptr && strcasecmp(extension, ".jpg") == 0) {
            if (GetCount() == 0) return Recorded(-200, __LINE__);
            if (const int r = static_cast<Csxffilename*>(ItemAt(GetCount() - 1))->jpegFiles.AddString(file); r < 0)
                return r;
        } else if (isSxf(extension)) {
            Csxffilename entry;
            entry.name.Set(file);
            if (const int r = AddEntry(entry); r < 0) return r;
        }
    }
    return 0;
}

// ---- The handle ----

int Cbrennickdll::Init(const char* etcFolder) {
    if (etcFolder == nullptr || etcFolder[0] == '\0') {
        // Without a folder given, the module that holds this code is found from the address of one
        // of its own functions, and the settings folder is taken beside it.
        Cwstring module;
        const int r = GetModuleFilePath(&module, platform::win::resources::ModuleOfAddress(
                                                     reinterpret_cast<const void*>(&Cbrennickdll::CheckPdfFile)),
                                        1);
        if (r < 0) return r;
        std::string path = module.GetStr();
        const char* name = com_getfilename(path.c_str());
        // The name points into the path's own buffer, so the difference is the length of the
        // folder part with its separator: "C:/app/x.dll" is cut to 7 characters, "C:/app/".
        path.resize(static_cast<std::size_t>(name - path.c_str()));
        // The library's settings folder as the build lays it out beside the library.
        options.etcFolder.Set((path + "Brennick/").c_str());
    } else {
        options.etcFolder.Set(etcFolder);
        // Names are joined to the folder directly: one without its separator gets one.
        if (!EndsWithSeparator(etcFolder)) options.etcFolder.Append("/");
    }
    return LoadLocale();
}

int Cbrennickdll::LoadLocale() {
    Cwstring env(options.etcFolder.GetStr());
    env.Append("env");
    const int r = LoadLocaleFiles(env.GetStr());
    return r < 0 ? r : 0;
}

int Cbrennickdll::CheckPdfFile(const char* pdfPath) {
    if (pdfPath == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("pdffilename", "null");
        return -11;
    }
    if (com_isfile(pdfPath, 0) != 1) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("pdffilename", pdfPath);
        return -20;
    }
    // A negative size is refused together with an empty file.
    if (com_getfilesize(pdfPath) <= 0) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("0 byte", pdfPath);
        return -9999;
    }
    return 0;
}

// One int carries both results: a negative value is an error code, anything else the count.
int Cbrennickdll::GetPageCount(const char* pdfPath, const char* password) {
    if (const int r = CheckPdfFile(pdfPath); r < 0) return r;
    Cbrennick driver;
    int count = 0;
    const int r = driver.CountPages(pdfPath, password, options.etcFolder.GetStr(), &count);
    return r < 0 ? r : count;
}

// Takes the kind from the extension, so "plan.SFC" is kind 0 and "plan.dxf" is refused with -11.
// ConvertKind takes the kind from its caller and accepts any file name.
int Cbrennickdll::Convert(const char* pdfPath, const char* password, const char* sxfPath) {
    if (sxfPath == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("sxffilename", "null");
        return -11;
    }
    const int kind = KindOfExtension(com_getextension(sxfPath, 1));
    if (kind < 0) return Recorded(-11, __LINE__);
    return ConvertKind(pdfPath, password, sxfPath, kind);
}

int Cbrennickdll::ConvertKind(const char* pdfPath, const char* password, const char* sxfPath, int kind) {
    if (kind != 0 && kind != 1) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addint("sxffilekind", kind);
        return -11;
    }
    options.sfcKind = kind == 0 ? 1 : 0;
    // Emptied before the PDF is checked, so a conversion refused there does not show the notices
    // of an earlier one.
    notices.clear();
    if (const int r = CheckPdfFile(pdfPath); r < 0) return r;
    if (sxfPath == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("sxffilename", "null");
        return -11;
    }
    options.pdfPath.Set(pdfPath);
    options.password.Set(password != nullptr ? password : "");
    options.sxfPath.Set(sxfPath);
    Cwstring product, version, copyright;
    if (ReadModuleVersion(&product, &version, &copyright) < 0) return Recorded(-9999, __LINE__);
    options.productName.Copy(product);
    Cbrennick driver;
    const int r = driver.ConvertDocument(&options);
    // Taken over before the result is tested, so a failed conversion also hands out its notices.
    // The clear that follows leaves the moved-from vector surely empty for the next run.
    notices = std::move(options.notices);
    options.notices.clear();
    if (r < 0) return r;
    return outputs.AddOutputs(options.filesWritten, sxfPath);
}

// The three strings are set only after the whole record has been read; on failure they keep what
// they held.
int Cbrennickdll::ReadModuleVersion(Cwstring* productName, Cwstring* productVersion, Cwstring* copyright) {
    Cwstring module;
    int r = GetModuleFilePath(
        &module, platform::win::resources::ModuleOfAddress(reinterpret_cast<const void*>(&Cbrennickdll::CheckPdfFile)),
        1);
    if (r < 0) return r;
    Ccomversion record;
    if ((r = record.Read(module.GetStr(), 0)) < 0) return r;
    productName->Set(record.GetValue(Ccomversion::kProductName));
    productVersion->Set(record.GetValue(Ccomversion::kProductVersion));
    copyright->Set(record.GetValue(Ccomversion::kLegalCopyright));
    return 0;
}

// Missing parts stay 0 and parts after the fourth are ignored: "1.12.3" becomes "01120300" and
// reads back as 1120300. Numbers compare in version order only while each part is below 100, since
// %02d sets a minimum width.
int Cbrennickdll::VersionNumber(const char* productVersion) {
    int parts[4] = {0, 0, 0, 0};
    const std::string text = productVersion != nullptr ? productVersion : "";
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t dot = text.find('.', at);
        // atoi stops at the first character that is no digit, so "3b" counts as 3 and an empty
        // part as 0.
        parts[i] = std::atoi(text.substr(at, dot == std::string::npos ? std::string::npos : dot - at).c_str());
        if (dot == std::string::npos) break;
        at = dot + 1;
    }
    char digits[64];
    std::snprintf(digits, sizeof digits, "%02d%02d%02d%02d", parts[0], parts[1], parts[2], parts[3]);
    return std::atoi(digits);
}

// The text returned lives in the message buffer and lasts only until the next GetVersion or
// FormatError on this handle.
const char* Cbrennickdll::GetVersion(int* number) {
    int local = 0;
    int* out = number != nullptr ? number : &local;
    *out = 0;
    Cwstring product, version, copyright;
    if (const int r = ReadModuleVersion(&product, &version, &copyright); r < 0) {
        *out = r;
        return nullptr;
    }
    *out = VersionNumber(version.GetStr());
    message.Set(product.GetStr());
    message.Append(" V");
    message.Append(version.GetStr());
    message.Append(" ");
    message.Append(copyright.GetStr());
    // A version that comes out as 0 counts as a failure too, though the buffer has been filled by
    // then.
    return *out > 0 ? message.GetStr() : nullptr;
}

int Cbrennickdll::SetIsErrMaxOver(int flag) {
    options.errMaxOver = flag != 0 ? 1 : 0;
    return 0;
}

// Drops the page selection and the listed outputs; the settings folder, the flags and the notices
// stay.
void Cbrennickdll::ClearAll() {
    options.targetPages.RemoveAll();
    outputs.RemoveAll();
}

// Keeps the current error with the handle, so FormatError can still give its text after a later
// call has recorded another.
void Cbrennickdll::SaveError() { comerr_copyto(&errorCopy); }

const char* Cbrennickdll::FormatError() {
    message.Empty();
    return errorCopy.GetMessage(&message);
}
