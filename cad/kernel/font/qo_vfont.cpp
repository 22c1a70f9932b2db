#include "cad/kernel/font/qo_vfont.h"

#include <memory>

#include "platform/files/mapped_file.h"
#include "platform/win/dynlib/dynlib.h"

VT_IMPLEMENT_DYNAMIC(CQoVFont, CObject)

namespace {

// The built-in font, process-wide; the user-interface thread alone maps and releases it.
struct BuiltInFont {
    std::unique_ptr<platform::files::MappedFile> file;
    VfdSections sections;
    int references = 0;
    // Counts the files mapped, so that what was read from an earlier one is known stale.
    unsigned mappings = 0;
    std::string overridePath;
};

BuiltInFont& Font() {
    // Never destroyed: figures held in static storage release their reference after the
    // process's other statics are gone.
    static BuiltInFont* const font = new BuiltInFont;
    return *font;
}

}  // namespace

CQoVFont::CQoVFont() : m_bMapped(Mapping()) {
    m_runs.reserve(64);
    m_elems.reserve(128);
    m_fonts.reserve(32);
}

CQoVFont::~CQoVFont() {
    ClearFonts();
    if (m_bMapped) UnMapping();
}

std::string CQoVFont::BuiltInPath() {
    if (!Font().overridePath.empty()) return Font().overridePath;
    // The library stays where it was loaded from: its path is looked up once, as every
    // text laid out without a view maps the font anew.
    static const std::string beside = [] {
        std::string path =
            platform::win::dynlib::ModulePathOfAddress(reinterpret_cast<const void*>(&CQoVFont::Mapping));
        const std::size_t dot = path.rfind('.');
        const std::size_t slash = path.rfind('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
        return path.empty() ? path : path + ".vfd";
    }();
    return beside;
}

void CQoVFont::SetBuiltInPath(const char* path) {
    Font().overridePath = path ? path : "";
}

int CQoVFont::Mapping() {
    BuiltInFont& font = Font();
    if (font.references > 0) {
        ++font.references;
        return 1;
    }
    const std::string path = BuiltInPath();
    if (path.empty()) return 0;
    auto file = std::make_unique<platform::files::MappedFile>();
    if (!file->Open(path, false)) return 0;
    const auto size = file->FileSize();
    if (!size || *size == 0) return 0;
    const std::uint8_t* data = file->Map(*size);
    VfdSections sections;
    if (!data || !sections.Attach(data, static_cast<std::size_t>(*size))) return 0;
    font.file = std::move(file);
    font.sections = sections;
    font.references = 1;
    ++font.mappings;
    return 1;
}

void CQoVFont::UnMapping() {
    BuiltInFont& font = Font();
    if (font.references <= 0 || --font.references > 0) return;
    font.sections = VfdSections{};
    font.file.reset();
}

unsigned CQoVFont::BuiltInMapping() {
    return Font().mappings;
}

const VfdSections* CQoVFont::RefBuiltIn() {
    return Font().references > 0 ? &Font().sections : nullptr;
}
