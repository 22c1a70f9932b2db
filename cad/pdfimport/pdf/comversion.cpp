/*
 * Reads a module's version record into Ccomversion and finds the paths and folders of modules.
 * Read works in order: file path, record size, block, translation, then the strings under that
 * translation, and last the platform suffix. The texts it hands out point into the object's own
 * strings, so they hold until the next Read or Reset. The folder functions all start from
 * GetModuleFilePath, which passes its result through GetLongPath when asked, and failures come
 * back as negative codes with details left in the error holder.
 */
#include "cad/pdfimport/pdf/comversion.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/pdf/syswrap.h"
#include "platform/files/files.h"
#include "platform/win/locale/locale.h"
#include "platform/win/resources/version.h"

namespace res = platform::win::resources;

// The names must stay in the order of the enum in the class, because one index picks the name, the
// stored string and the text pointer.
const char* const Ccomversion::kValueNames[kValueCount] = {
    "CompanyName", "FileDescription", "FileVersion",  "InternalName",   "LegalCopyright", "LegalTrademarks",
    "OriginalFileName", "PrivateBuild", "ProductName", "ProductVersion", "SpecialBuild",
};

Ccomversion::Ccomversion() { Reset(1); }

void Ccomversion::Reset(int freeFlag) {
    // The pointers move to the empty literal before the strings they point into are freed, so
    // GetValue has a valid text at every stage.
    for (const char*& t : m_text) t = "";
    m_langname[0] = '\0';
    m_blocksize = 0;
    if (freeFlag == 0) {
        m_block.Free();
        for (Cwstring& s : m_values) s.Free();
    }
}

int Ccomversion::Read(const char* fileName, int kind) {
    // Clearing first means that a read that fails leaves empty texts, not those of an earlier
    // file.
    Reset(0);
    if (fileName != nullptr) {
        m_filename.Set(fileName);
    } else {
        const int result = GetModuleFilePath(&m_filename, nullptr, 1);
        if (result < 0) return result;
    }
    const std::string path = m_filename.GetStr();
    const DWORD size = res::GetFileVersionInfoSize(path);
    if (size == 0) {
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "GetFileVersionInfoSize");
        comerr_addsyserr(errno != 0 ? errno : ENOENT);
        return -31;
    }
    int status = 0;
    void* block = m_block.Alloc(size, &status);
    // A negative status from the allocation is passed on; a null block without one is reported as
    // -201.
    if (block == nullptr) return status < 0 ? status : -201;
    if (!res::GetFileVersionInfo(path, size, block)) {
        m_block.Free();
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "GetFileVersionInfo");
        comerr_addsyserr(errno != 0 ? errno : EIO);
        return -31;
    }
    m_blocksize = static_cast<int>(size);
    const void* value = nullptr;
    std::uint32_t length = 0;
    char prefix[64];
    // Only a translation of exactly 4 bytes is used: two little-endian 16-bit numbers, language
    // then code page. Bytes 09 04 E4 04 give 0x0409 and 0x04E4, and so the prefix
    // \StringFileInfo\040904e4\. A missing entry or one of another length takes the fixed prefix
    // below.
    if (res::VerQueryValue(block, "\\VarFileInfo\\Translation", &value, &length) && length == 4) {
        const auto* t = static_cast<const unsigned char*>(value);
        const unsigned language = t[0] | t[1] << 8, codePage = t[2] | t[3] << 8;
        std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%02x%02x%02x%02x\\", language >> 8, language & 0xFF,
                      codePage >> 8, codePage & 0xFF);
        if (auto name = platform::win::locale::GetLocaleInfo(language, platform::win::locale::LocaleInfo::LocalizedLanguageName)) {
            std::snprintf(m_langname, sizeof m_langname, "%s", name->c_str());
        }
    } else {
        std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\040904E4\\");
    }
    for (int i = 0; i < kValueCount; ++i) {
        const std::string key = std::string(prefix) + kValueNames[i];
        if (res::VerQueryValue(block, key, &value, &length) && length > 0) {
            // The value is copied by its length into a string the object owns, and the text
            // pointer is then taken from that copy.
            m_values[i].SetN(static_cast<const char*>(value), static_cast<int>(length));
            m_text[i] = m_values[i].GetStr();
        } else {
            m_text[i] = "";
        }
    }
    constexpr int bits = static_cast<int>(sizeof(void*) * 8);
    m_platform.Set(bits == 64 ? "64Bit" : (bits == 32 ? "32Bit" : "unknown"));
    bool append = false;
    switch (kind) {
        case 0: break;
        case 1:
        case 3: append = bits == 64; break;
        case 2: append = bits == 32; break;
        case 4: append = true; break;
        // An unknown kind is noted for debugging but appends nothing, and the read still succeeds.
        default: com_debughook(); break;
    }
    if (append) {
        for (int which : {kProductName, kFileDescription}) {
            // The text is copied out first because m_text points into the very string that Set is
            // about to replace; for the same reason the pointer is fetched again afterwards.
            std::string text = m_text[which];
            text += ' ';
            text += m_platform.GetStr();
            m_values[which].Set(text.c_str());
            m_text[which] = m_values[which].GetStr();
        }
    }
    return 0;
}

int GetModuleFilePath(Cwstring* out, Ccommodule module, int longForm) {
    if (out == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    out->Empty();
    std::string path;
    if (module == nullptr) {
        // The running program: its link in /proc, read into a buffer that grows in
        // 512-byte steps while the path fills it.
        std::string buffer(512, '\0');
        for (;;) {
            const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (n <= 0) break;
            // readlink neither ends the text with a NUL nor reports that it cut it, so a nearly
            // full buffer counts as too small. With 512 bytes a path of up to 510 is accepted; 511
            // or 512 leads to another try with 1024.
            if (static_cast<std::size_t>(n) + 1 < buffer.size()) {
                path.assign(buffer.data(), static_cast<std::size_t>(n));
                break;
            }
            buffer.resize(buffer.size() + 512);
        }
    } else {
        path = res::ModuleFilePath(module);
    }
    if (path.empty()) {
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("Func_or_Method", "GetModuleFileName");
        return -31;
    }
    // The fallback is on, so a path that cannot be resolved is still returned as it was found.
    if (longForm) return GetLongPath(path.c_str(), out, 1);
    return out->Set(path.c_str());
}

int GetLongPath(const char* path, Cwstring* out, int fallback) {
    if (path == nullptr || out == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const std::string native = platform::files::NativePath(path);
    char* resolved = native.empty() ? nullptr : ::realpath(native.c_str(), nullptr);
    if (resolved == nullptr) {
        // errno is saved at once, since the calls that follow may change it.
        const int error = errno;
        if (fallback) return out->Set(path);
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "GetLongPathName");
        comerr_addsyserr(error);
        comerr_addstr("Filename", path);
        return -31;
    }
    // The link target is a native path; the same bytes serve when it is ASCII.
    const int length = out->Set(resolved);
    // realpath allocated this buffer because it was given null, so it must go back through free,
    // after the copy is made.
    std::free(resolved);
    return length;
}

int GetModulePathCopy(Ccommodule module, char* buffer, int size) {
    Cwstring path;
    const int length = GetModuleFilePath(&path, module, 1);
    if (length < 0) return length;
    // No NUL is written, so a path of exactly size bytes still fits.
    if (buffer == nullptr || length > size) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr(nullptr, "not enough buf");
        return -9999;
    }
    std::memcpy(buffer, path.GetStr(), static_cast<std::size_t>(length));
    return length;
}

int GetModuleFolder(Ccommodule module, char* buffer) {
    if (buffer == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    buffer[0] = '\0';
    // One byte less than the required 1028 is offered, which leaves room for the NUL at
    // buffer[length] even for a path of 1027 bytes.
    const int length = GetModulePathCopy(module, buffer, 1027);
    if (length < 0) return length;
    buffer[length] = '\0';
    char* cut = std::strrchr(buffer, '\\');
    if (cut == nullptr) cut = std::strrchr(buffer, '/');
    // "/opt/app/bin/prog" becomes "/opt/app/bin", length 12. A program directly under the root
    // gives an empty folder and 0, which is not an error.
    if (cut != nullptr) *cut = '\0';
    return static_cast<int>(std::strlen(buffer));
}

int GetProgramFolder(char* buffer) { return GetModuleFolder(nullptr, buffer); }

int GetModuleFolderPath(Cwstring* out, Ccommodule module) {
    if (out == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    Cwstring path;
    int result = GetModuleFilePath(&path, module, 1);
    if (result < 0) return result;
    Cwstring full, folder;
    result = GetFullPathParts(path.GetStr(), &full, &folder, nullptr);
    if (result < 0) {
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "GetFullPathName");
        com_debughook();
        return -31;
    }
    out->Set(folder.GetStr());
    return 0;
}

Ccomerror* GetMessageTableRecord() { return com_getmsgcatalogue(); }
