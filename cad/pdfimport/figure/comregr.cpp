/*
 * Gives access to the values of one registry key by index. Open reads the whole key into m_values,
 * and the Enum methods serve from that list until Close or the next Open, so later changes to the
 * key do not show. The machine's fonts key is not read from the registry but built from the fonts
 * fontconfig lists. Failures return a negative code and are recorded through comerr.
 */
#include "cad/pdfimport/figure/comregr.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "cad/pdfimport/common/comerr.h"
#include "platform/text/text.h"
#include "platform/win/registry/registry.h"

namespace registry = platform::win::registry;

Ccomregr::~Ccomregr() { Close(); }

// The name and value buffers are kept, so that a reopened object can use them again.
void Ccomregr::Close() {
    m_open = 0;
    m_values.clear();
}

// Makes one pair per font file: the names of its faces and its path, both converted from UTF-8 to
// code page 932. When fontconfig gives no list, the result is empty.
std::vector<std::pair<std::string, std::string>> fig_fontkeyvalues() {
    std::vector<std::pair<std::string, std::string>> values;
    // An empty pattern matches every font; the object set only chooses which properties are
    // returned.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FULLNAME, FC_FAMILY, FC_STYLE, FC_INDEX, FC_FONTFORMAT, nullptr);
    FcFontSet* fonts = pattern != nullptr && objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
    // The faces of a file in face order, named as their full names say.
    std::map<std::string, std::map<int, std::string>> files;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        // The strings fontconfig returns here belong to the font set, so they are copied into the
        // map before the set is destroyed.
        FcChar8* file = nullptr;
        FcChar8* format = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
            (std::strcmp(reinterpret_cast<char*>(format), "TrueType") != 0 &&
             std::strcmp(reinterpret_cast<char*>(format), "CFF") != 0))
            continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        if (index >> 16 != 0) continue;  // named instances of variable fonts
        FcChar8* full = nullptr;
        std::string name;
        if (FcPatternGetString(font, FC_FULLNAME, 0, &full) == FcResultMatch) {
            name = reinterpret_cast<char*>(full);
        } else {
            // Without a full name, family and style stand in: "X" with "Bold" gives "X Bold", with
            // "Regular" just "X".
            FcChar8* family = nullptr;
            FcChar8* style = nullptr;
            if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) name = reinterpret_cast<char*>(family);
            if (FcPatternGetString(font, FC_STYLE, 0, &style) == FcResultMatch &&
                std::strcmp(reinterpret_cast<char*>(style), "Regular") != 0)
                name += std::string(" ") + reinterpret_cast<char*>(style);
        }
        // The low 16 bits are the face's number in its file. The maps sort by path and face
        // number, so the result does not depend on fontconfig's order.
        files[reinterpret_cast<char*>(file)][index & 0xFFFF] = name;
    }
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    if (objects != nullptr) FcObjectSetDestroy(objects);
    if (pattern != nullptr) FcPatternDestroy(pattern);
    for (const auto& [file, faces] : files) {
        std::string name;
        for (const auto& [index, face] : faces) {
            if (!name.empty()) name += " & ";
            name += face;
        }
        // A file with faces "A" and "B" becomes "A & B (TrueType)"; CFF fonts get the same ending.
        values.emplace_back(platform::text::Utf8ToCp932(name + " (TrueType)"), platform::text::Utf8ToCp932(file));
    }
    return values;
}

// Returns 0 or a system error code, which Open turns into -31. The fonts key is answered first,
// without asking whether it exists in the registry.
int Ccomregr::ReadValues() {
    m_values.clear();
    const char* key = m_subKey.GetStr();
    if (m_root == kRegLocalMachine && com_stricmp(key, kRegFontsKey) == 0) {
        for (auto& [name, path] : fig_fontkeyvalues()) m_values.push_back(Value{name, kRegSz, path});
        return 0;
    }
    // Open lets only two roots through, so anything but the local machine is the current user
    // here.
    const registry::Hive hive = m_root == kRegLocalMachine ? registry::Hive::LocalMachine : registry::Hive::CurrentUser;
    if (!registry::KeyExists(hive, key)) return kRegErrorFileNotFound;
    for (const std::string& name : registry::ValueNames(hive, key)) {
        const auto value = registry::QueryValue(hive, key, name);
        // A value that cannot be queried is left out, so indexes count the values kept, without
        // gaps.
        if (!value) continue;
        m_values.push_back(Value{name, static_cast<int>(value->type), value->data});
    }
    return 0;
}

// Closes the previous key first, so a failed Open leaves the object closed rather than on the old
// key. A null subKey counts as "". systemError, when given, receives 0 or the system's code.
int Ccomregr::Open(int root, const char* subKey, int* systemError) {
    int local = 0;
    int& error = systemError != nullptr ? *systemError : local;
    Close();
    m_root = root;
    m_subKey.Set(subKey != nullptr ? subKey : "");
    error = root == kRegCurrentUser || root == kRegLocalMachine ? ReadValues() : kRegErrorFileNotFound;
    if (error != 0) {
        m_values.clear();
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("Func_or_Method", "::RegOpenKeyEx");
        comerr_addstr("SubKey", m_subKey.GetStr());
        comerr_addsyserr(error);
        return -31;
    }
    m_open = 1;
    return 0;
}

// Callers can count index up from 0 until -31: with three values, index 3 ends the run. Each
// output may be null; on failure type and size are 0 and name is unchanged.
int Ccomregr::EnumValueName(int index, Cwstring* name, int* type, int* size) {
    int localType = 0, localSize = 0;
    int& t = type != nullptr ? *type : localType;
    int& s = size != nullptr ? *size : localSize;
    t = s = 0;
    if (!m_open) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    int status = 0;
    // Allocated on first use and then kept, since its size does not depend on the value.
    if (m_nameBuffer.GetData() == nullptr && m_nameBuffer.Alloc(1028, &status) == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    if (index < 0 || index >= static_cast<int>(m_values.size())) {
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "::RegEnumValue");
        comerr_addint("Index", index);
        comerr_addsyserr(kRegErrorNoMoreItems);
        return -31;
    }
    const Value& value = m_values[static_cast<std::size_t>(index)];
    // The name buffer holds 1028 bytes with the terminator.
    auto* buffer = static_cast<char*>(m_nameBuffer.GetData());
    // A longer name is cut to 1027 bytes, which leaves the last byte for the terminator.
    const std::size_t n = std::min<std::size_t>(value.name.size(), 1027);
    std::memcpy(buffer, value.name.data(), n);
    buffer[n] = '\0';
    if (name != nullptr) name->Set(buffer);
    t = value.type;
    // A string's size counts its terminator, as the registry gives it.
    s = static_cast<int>(value.data.size()) + (value.type == kRegSz ? 1 : 0);
    return 0;
}

// EnumValueName does the checks for an open key and a valid index, so m_values can be indexed
// below without another test.
int Ccomregr::EnumValueString(int index, Cwstring* text) {
    int type = 0, size = 0;
    const int result = EnumValueName(index, nullptr, &type, &size);
    if (result < 0) return result;
    if (type != kRegSz) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addint("REG_SZ != ", type);
        return -9999;
    }
    int status = 0;
    // For "ABC" size is 4, so 6 bytes are allocated, 3 copied and the terminator put at offset 3.
    // The buffer is sized anew on each call because values differ in length.
    auto* buffer = static_cast<char*>(m_valueBuffer.Alloc(static_cast<std::size_t>(size) + 2, &status));
    if (buffer == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    const std::string& data = m_values[static_cast<std::size_t>(index)].data;
    // The limit size + 1 keeps the terminator within the size + 2 bytes allocated.
    const std::size_t n = std::min<std::size_t>(data.size(), static_cast<std::size_t>(size) + 1);
    std::memcpy(buffer, data.data(), n);
    buffer[n] = '\0';
    if (text != nullptr) text->Set(buffer);
    return 0;
}
