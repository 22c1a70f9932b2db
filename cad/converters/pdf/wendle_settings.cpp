// The settings of the PDF converters: the selection file "<Class>.ini", the parameter
// files "<name>.prm", "FileMenu.ini" and the properties reached by name.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/util/automation_value.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/files/user_folders.h"
#include "platform/mfc/array.h"
#include "platform/win/profile/profile.h"
#include "platform/win/resources/modules.h"

namespace {

namespace profile = platform::win::profile;
namespace resources = platform::win::resources;
namespace com = platform::com;

// Serves as the fallback for a missing class name or parameter name. A file that holds this word
// as the value is therefore treated exactly like one without the key.
inline constexpr char kInvalid[] = "Invalid";
// Compared with RuntimeClassName(): a match selects the default template "Read_AI.ght" and keeps
// "[Option]" out of written parameter files.
inline constexpr char kIllustratorClass[] = "CQoAdobeAIConv";
inline constexpr int kTextLimit = 260;  // 259 characters and the terminator

// Returns the fallback when the file, section or key is missing. A value longer than the buffer is
// cut to 259 characters.
std::string ProfileText(const char* section, const char* key, const char* fallback, const char* file) {
    char buffer[kTextLimit] = {};
    profile::GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file);
    return buffer;
}

// The profile call returns an unsigned number; the cast brings it back to int, the type the
// settings use.
int ReadInt(const char* section, const char* key, int fallback, const char* file) {
    return static_cast<int>(profile::GetPrivateProfileIntA(section, key, fallback, file));
}

// Flags count as on for any nonzero value; written "1" or "0".
int ReadFlag(const char* section, const char* key, int fallback, const char* file) {
    // The fallback passes through the same test, so a flag read from a file is 0 or 1 even where
    // automation had stored -1 in the member before.
    return ReadInt(section, key, fallback, file) != 0 ? 1 : 0;
}

// Sets one key and leaves the rest of the file as it is. WriteParamFile checks the result for the
// "[General]" keys only.
bool Write(const char* section, const char* key, const char* value, const char* file) {
    return profile::WritePrivateProfileStringA(section, key, value, file) != 0;
}

// Writes the number unreduced, so -1 in a member appears as "-1" in the file; WriteFlag would make
// it "1".
void WriteInt(const char* section, const char* key, int value, const char* file) {
    Write(section, key, std::to_string(value).c_str(), file);
}

// Automation stores a true boolean as -1, so the value is reduced here to keep flags in the file
// at "1" or "0".
void WriteFlag(const char* section, const char* key, int value, const char* file) {
    Write(section, key, value != 0 ? "1" : "0", file);
}

// Pads to six hexadecimal digits, so 0x1234 is written as "0x001234". The inner cast to unsigned
// prevents sign extension where long has 64 bits: -1 gives eight digits rather than sixteen.
void WriteColour(const char* section, const char* key, int value, const char* file) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(static_cast<unsigned>(value)));
    Write(section, key, text, file);
}

// Keeps five decimals, so 0.01 becomes "0.01000" and digits beyond the fifth place are rounded
// away when the settings are saved.
void WriteReal(const char* section, const char* key, double value, const char* file) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5lf", value);
    Write(section, key, text, file);
}

// The fallback is text because it takes the same path through strtod as a stored value. It
// replaces a missing key only: a value that does not start with a number gives 0.
double ReadReal(const char* section, const char* key, const char* fallback, const char* file) {
    return std::strtod(ProfileText(section, key, fallback, file).c_str(), nullptr);
}

using Param = CQoConverter::_tagQOAUT_PARAM;
using com::VT_I4;
using com::VT_BOOL;
using com::VT_LPSTR;

// The outside name and the member may differ: "ImageTransparent" reaches TransParent and
// "crReadFill" reaches ReadFillRGB. Renaming a member is harmless to scripts, changing the quoted
// name is not.
#define WENDLE_PARAM(name, type, member) QOAUT_PARAM_MEMBER(name, type, CQoWendle, member)

// Looked up without letter case, first match winning, in this order.
const Param kAutParamMap[] = {
    WENDLE_PARAM("nDPI", VT_I4, DPI),
    WENDLE_PARAM("bAbort", VT_BOOL, bAbort),
    WENDLE_PARAM("Compress", VT_I4, Compress),
    WENDLE_PARAM("LayerType", VT_I4, LayerType),
    WENDLE_PARAM("PageByLayer", VT_BOOL, PageByLayer),
    WENDLE_PARAM("EmbedFigFile", VT_BOOL, EmbedFigFile),
    WENDLE_PARAM("EmbedLinkFile", VT_BOOL, EmbedLinkFile),
    WENDLE_PARAM("ImageTransparent", VT_BOOL, TransParent),
    WENDLE_PARAM("ImageShrink", VT_I4, ImageShrink),
    WENDLE_PARAM("EntityCount", VT_I4, EntityCount),
    WENDLE_PARAM("EmbedFailed", VT_I4, EmbedFailed),
    WENDLE_PARAM("FontUsage", VT_I4, FontUsage),
    WENDLE_PARAM("bDispBkReverse", VT_BOOL, DispBkReverse),
    WENDLE_PARAM("MonoCrome", VT_BOOL, MonoCrome),
    WENDLE_PARAM("OutEntPoint", VT_BOOL, OutEntPoint),
    WENDLE_PARAM("OutAuxLine", VT_BOOL, OutAuxLine),
    WENDLE_PARAM("UseVectorFont", VT_BOOL, UseVectorFont),
    WENDLE_PARAM("OutPDFVersion", VT_I4, OutPDFVersion),
    WENDLE_PARAM("bExpandTrueType", VT_BOOL, bExpandTrueType),
    WENDLE_PARAM("nExpandTrueType", VT_I4, nExpandTrueType),
    WENDLE_PARAM("TargetFolder.P", VT_LPSTR, TargetFolder),
    WENDLE_PARAM("OverWrite", VT_I4, OverWrite),
    WENDLE_PARAM("FileBrowse", VT_BOOL, FileBrowse),
    WENDLE_PARAM("FolderSpecify", VT_I4, FolderSpecify),
    WENDLE_PARAM("ShellLaunch", VT_BOOL, ShellLaunch),
    WENDLE_PARAM("FileNoDialog", VT_BOOL, FileNoDialog),
    WENDLE_PARAM("BindFigFile", VT_BOOL, BindFigFile),
    WENDLE_PARAM("BindLinkedFile", VT_BOOL, BindLinkedFile),
    WENDLE_PARAM("CheckAllFigs", VT_BOOL, CheckAllFigs),
    WENDLE_PARAM("ReadLayer", VT_BOOL, ReadLayer),
    WENDLE_PARAM("ReadFill", VT_I4, ReadFillMode),
    WENDLE_PARAM("ReadStroke", VT_I4, ReadStrokeMode),
    WENDLE_PARAM("ReadClipPathMode", VT_I4, ReadClipPathMode),
    WENDLE_PARAM("ReadText", VT_BOOL, ReadText),
    WENDLE_PARAM("ReadFont", VT_BOOL, ReadFont),
    WENDLE_PARAM("ReadColor", VT_BOOL, ReadColor),
    WENDLE_PARAM("ReadForm", VT_BOOL, ReadForm),
    WENDLE_PARAM("ReadLineWidth", VT_BOOL, ReadLineWidth),
    WENDLE_PARAM("ReadLinePattern", VT_BOOL, ReadLinePattern),
    WENDLE_PARAM("ReadFontBaseLine", VT_BOOL, ReadFontBaseLine),
    WENDLE_PARAM("TIFFBlackWhite", VT_BOOL, ReadTIFFBlackWhite),
    WENDLE_PARAM("EmbedPic", VT_BOOL, EmbedPic),
    WENDLE_PARAM("crReadFill", VT_I4, ReadFillRGB),
    WENDLE_PARAM("crReadClip", VT_I4, ReadClipRGB),
    QOAUT_PARAM_END,
};

#undef WENDLE_PARAM

// SetProperty takes "FileMenuMode" itself only for these two types. With any other type the name
// goes on to the table, which has no such entry.
bool IsIntegerVariant(const com::VARIANT& value) {
    return value.vt == com::VT_I2 || value.vt == com::VT_I4;
}

}  // namespace

// The table has static storage, so the pointer stays valid after the call. QOAUT_PARAM_END closes
// it and has to remain the last entry.
const CQoConverter::_tagQOAUT_PARAM* CQoWendle::GetAutParamMap() { return kAutParamMap; }

// Takes the name from the object's runtime class, so a derived converter gets its own. The name is
// part of the selection file's name and is stored in parameter files, so renaming a class cuts it
// off from its existing settings.
const char* CQoWendle::RuntimeClassName() const { return GetRuntimeClass()->m_lpszClassName; }

// Returns 1 once the folder is stored. On 0 the member keeps its old value, and callers that test
// it for emptiness will try again next time.
int CQoWendle::FindPlugInFolder() {
    if (GetInstance() == nullptr) return 0;
    const std::string path = resources::ModuleFilePath(GetInstance());
    // Either kind of slash may end the folder part. The cut keeps the slash, so "/opt/x/lib.so"
    // gives "/opt/x/" and a file name can be appended directly.
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return 0;
    m_strPlugInFolder = CString(path.substr(0, cut + 1));
    return 1;
}

// The result ends in a slash; callers append the file name without adding one.
CString CQoWendle::SettingsFolder() {
    return CString(platform::files::UserConfigFolder() + "Wendle/");
}

// A null path, a file that cannot be read and a file without ClassName all give 0. The names are
// compared with letter case.
int CQoWendle::IsOwnParamFile(const char* path) const {
    if (path == nullptr) return 0;
    const std::string name = ProfileText("General", "ClassName", kInvalid, path);
    return name != kInvalid && name == RuntimeClassName() ? 1 : 0;
}

// Returns 0 for a file of another class, with no member changed. The result 1 means that the class
// fits, not that settings were taken over.
int CQoWendle::ReadParamFile(const char* path) {
    if (IsOwnParamFile(path) == 0) return 0;
    // A file below version 100 is accepted but not read, so all settings keep their present
    // values.
    if (ReadInt("General", "Version", 0, path) < 100) return 1;

    const char* o = "Option";
    // Each fallback below is the value for a missing key, and it overwrites what the member holds.
    // Some differ from a new converter's values: OutPDFVersion starts as 1 but becomes 0 when the
    // key is missing.
    DPI = ReadInt(o, "DPI", 72, path);
    LayerType = ReadInt(o, "LayerType", 0, path);
    PageByLayer = ReadFlag(o, "PageByLayer", 0, path);
    EmbedFigFile = ReadFlag(o, "EmbedFigFile", 0, path);
    EmbedLinkFile = ReadFlag(o, "EmbedLinkFile", 0, path);
    DispBkReverse = ReadFlag(o, "DispBkReverse", 1, path);
    MonoCrome = ReadFlag(o, "MonoCrome", 0, path);
    OutEntPoint = ReadFlag(o, "OutEntPoint", 1, path);
    OutAuxLine = ReadFlag(o, "OutAuxLine", 1, path);
    Compress = ReadInt(o, "Compress", 15, path);
    ImageShrink = ReadInt(o, "ImageShrink", 0, path);
    TransParent = ReadFlag(o, "TransParent", 0, path);
    DispTextDetail = ReadFlag(o, "DispTextDetail", 0, path);
    FontUsage = ReadInt(o, "FontUsage", 0, path);
    UseVectorFont = ReadFlag(o, "UseVectorFont", 0, path);
    OutPDFVersion = ReadInt(o, "OutPDFVersion", 0, path);
    bExpandTrueType = ReadFlag(o, "bExpandTrueType", 1, path);
    nExpandTrueType = ReadInt(o, "nExpandTrueType", 0, path);

    const char* r = "ReadOption";
    // The empty fallback makes a missing key and an empty value look alike; both then get the
    // template that suits the class.
    Template = CString(ProfileText(r, "Template", "", path));
    if (Template.IsEmpty())
        Template = std::strcmp(RuntimeClassName(), kIllustratorClass) == 0 ? "Read_AI.ght" : "Read_PDF.ght";
    // A new converter has ReadFillMode 3 and ReadClipPathMode 0, but missing keys give 2 and 1.
    // Reading a file without "[ReadOption]" therefore changes both.
    ReadFillMode = ReadInt(r, "ReadFillMode", 2, path);
    ReadStrokeMode = ReadInt(r, "ReadStrokeMode", 1, path);
    ReadClipPathMode = ReadInt(r, "ReadClipPathMode", 1, path);
    ReadLayer = ReadFlag(r, "ReadLayer", 1, path);
    ReadSMASK = ReadInt(r, "ReadSMASK", 1, path);
    ReadText = ReadFlag(r, "ReadText", 1, path);
    ReadFont = ReadFlag(r, "ReadFont", 1, path);
    ReadColor = ReadFlag(r, "ReadColor", 1, path);
    ReadForm = ReadFlag(r, "ReadForm", 1, path);
    ReadLineWidth = ReadFlag(r, "ReadLineWidth", 1, path);
    ReadLinePattern = ReadFlag(r, "ReadLinePattern", 1, path);
    ReadFontBaseLine = ReadFlag(r, "ReadFontBaseLine", 0, path);
    ReadTIFFBlackWhite = ReadFlag(r, "ReadTIFFBlackWhite", 1, path);
    ReadFillRGB = ReadInt(r, "ReadFillRGB", 0xFF0000, path);
    ReadClipRGB = ReadInt(r, "ReadClipRGB", 0x800000, path);
    BezeirToArc = ReadFlag(r, "BezeirToArc", 0, path);
    // The fallbacks for the two real numbers match a new converter's values, 0.01 and 0.001.
    BezeirToArcDelta = ReadReal(r, "BezeirToArcDelta", "0.010", path);
    RoundCoord = ReadFlag(r, "RoundCoord", 0, path);
    RoundCoordStep = ReadReal(r, "RoundCoordStep", "0.001", path);

    // Outside file-menu mode these members keep their values, even if the file has the sections.
    // The options above are read in either mode, although WriteParamFile leaves "[ReadOption]" out
    // of file-menu files.
    if (FileMenuMode != 0) {
        const char* f = "File-PDFOut";
        TargetFolder = CString(ProfileText(f, "TargetFolder", "", path));
        OverWrite = ReadInt(f, "OverWrite", 0, path);
        FileBrowse = ReadFlag(f, "FileBrowse", 0, path);
        FolderSpecify = ReadInt(f, "FolderSpecify", 0, path);
        ShellLaunch = ReadFlag(f, "ShellLaunch", 0, path);
        FileNoDialog = ReadFlag(f, "FileNoDialog", 0, path);
        const char* m = "File-PDFMail";
        BindFigFile = ReadInt(m, "BindFigFile", 0, path);
        BindLinkedFile = ReadInt(m, "BindLinkedFile", 0, path);
        CheckAllFigs = ReadFlag(m, "CheckAllFigs", 1, path);
    }
    return 1;
}

// Returns 0 for a null path or when one of the two "[General]" keys cannot be written. Keys are
// set one at a time, so a section skipped here keeps what an existing file already had in it.
int CQoWendle::WriteParamFile(const char* path) {
    if (path == nullptr) return 0;
    if (!Write("General", "Version", "100", path)) return 0;
    // Without this key IsOwnParamFile would refuse the file when it is read back.
    if (!Write("General", "ClassName", RuntimeClassName(), path)) return 0;

    // The Illustrator reader stores no write options. When it reads its own file back, those
    // members take the fallbacks of ReadParamFile.
    if (std::strcmp(RuntimeClassName(), kIllustratorClass) != 0) {
        const char* o = "Option";
        WriteInt(o, "DPI", DPI, path);
        WriteInt(o, "LayerType", LayerType, path);
        WriteFlag(o, "PageByLayer", PageByLayer, path);
        WriteFlag(o, "EmbedFigFile", EmbedFigFile, path);
        WriteFlag(o, "EmbedLinkFile", EmbedLinkFile, path);
        WriteFlag(o, "DispBkReverse", DispBkReverse, path);
        WriteFlag(o, "MonoCrome", MonoCrome, path);
        WriteFlag(o, "OutEntPoint", OutEntPoint, path);
        WriteFlag(o, "OutAuxLine", OutAuxLine, path);
        WriteInt(o, "Compress", Compress, path);
        WriteInt(o, "ImageShrink", ImageShrink, path);
        WriteFlag(o, "TransParent", TransParent, path);
        WriteFlag(o, "DispTextDetail", DispTextDetail, path);
        WriteInt(o, "FontUsage", FontUsage, path);
        WriteFlag(o, "UseVectorFont", UseVectorFont, path);
        WriteInt(o, "OutPDFVersion", OutPDFVersion, path);
        WriteFlag(o, "bExpandTrueType", bExpandTrueType, path);
        WriteInt(o, "nExpandTrueType", nExpandTrueType, path);
    }

    // The mode decides between the file-menu sections and the read options; one call never writes
    // both.
    if (FileMenuMode != 0) {
        const char* f = "File-PDFOut";
        Write(f, "TargetFolder", TargetFolder, path);
        WriteInt(f, "OverWrite", OverWrite, path);
        WriteFlag(f, "FileBrowse", FileBrowse, path);
        WriteInt(f, "FolderSpecify", FolderSpecify, path);
        WriteFlag(f, "ShellLaunch", ShellLaunch, path);
        WriteFlag(f, "FileNoDialog", FileNoDialog, path);
        const char* m = "File-PDFMail";
        // These two are written as integers, so a true value set through automation appears as -1
        // here, while CheckAllFigs is reduced to 1.
        WriteInt(m, "BindFigFile", BindFigFile, path);
        WriteInt(m, "BindLinkedFile", BindLinkedFile, path);
        WriteFlag(m, "CheckAllFigs", CheckAllFigs, path);
    } else {
        const char* r = "ReadOption";
        Write(r, "Template", Template, path);
        WriteInt(r, "ReadFillMode", ReadFillMode, path);
        WriteInt(r, "ReadStrokeMode", ReadStrokeMode, path);
        WriteInt(r, "ReadClipPathMode", ReadClipPathMode, path);
        WriteFlag(r, "ReadLayer", ReadLayer, path);
        WriteInt(r, "ReadSMASK", ReadSMASK, path);
        WriteFlag(r, "ReadText", ReadText, path);
        WriteFlag(r, "ReadFont", ReadFont, path);
        WriteFlag(r, "ReadColor", ReadColor, path);
        WriteFlag(r, "ReadForm", ReadForm, path);
        WriteFlag(r, "ReadLineWidth", ReadLineWidth, path);
        WriteFlag(r, "ReadLinePattern", ReadLinePattern, path);
        WriteFlag(r, "ReadFontBaseLine", ReadFontBaseLine, path);
        WriteFlag(r, "ReadTIFFBlackWhite", ReadTIFFBlackWhite, path);
        WriteColour(r, "ReadFillRGB", ReadFillRGB, path);
        WriteColour(r, "ReadClipRGB", ReadClipRGB, path);
        WriteFlag(r, "BezeirToArc", BezeirToArc, path);
        WriteReal(r, "BezeirToArcDelta", BezeirToArcDelta, path);
        WriteFlag(r, "RoundCoord", RoundCoord, path);
        WriteReal(r, "RoundCoordStep", RoundCoordStep, path);
    }
    return 1;
}

// Finds the chosen parameter file in two steps: the selection file "<Class>.ini" gives a name, and
// ReadParamFile then reads that file from the same folder.
void CQoWendle::LoadCurrentParam() {
    if (m_strPlugInFolder.IsEmpty()) FindPlugInFolder();
    const CString folder = SettingsFolder();
    const CString selection = folder + RuntimeClassName() + ".ini";
    // A missing selection file reads as version 0, so ParamName and all settings stay as they are.
    if (ReadInt("General", "Version", 0, selection) >= 100) {
        ParamName = CString(ProfileText("Select", "ParamName", kInvalid, selection));
        // Covers both a missing key and the stored word "Invalid"; either way the converter ends
        // up with no parameter name.
        if (ParamName == kInvalid) ParamName.Empty();
        // An empty name names the folder, from which nothing is read.
        if (!ParamName.IsEmpty()) ReadParamFile(folder + ParamName);
    }
    // Set even if no file was found or accepted, because the converter can then work with the
    // values it has.
    Initialized = 1;
}

// Stores only the name. The settings themselves have to be written with WriteParamFile, into the
// same folder, for LoadCurrentParam to find them.
void CQoWendle::SaveParamSelection() {
    const CString selection = SettingsFolder() + RuntimeClassName() + ".ini";
    // LoadCurrentParam ignores a selection file whose version is below 100, so the name alone
    // would not be enough.
    Write("General", "Version", "100", selection);
    Write("Select", "ParamName", ParamName, selection);
}

// Returns 0 when the name was handled, and also for a null or empty name; 1 means that the base
// class did not accept it. GetProperty uses the opposite sense. The three names handled here must
// match in letter case, unlike those in the table.
int CQoWendle::SetProperty(const char* name, const VARIANT& value) {
    if (name == nullptr || *name == '\0') return 0;
    if (std::strcmp(name, "FileMenuMode") == 0 && IsIntegerVariant(value)) {
        // The old mode is needed twice below: mode 2 returns to it, and switching off reloads only
        // if a mode was on.
        const int old = FileMenuMode;
        const int mode = value.vt == com::VT_I2 ? value.iVal : value.lVal;
        // Must come before the files are handled, because ReadParamFile and WriteParamFile choose
        // their sections by this member.
        FileMenuMode = mode;
        if (m_strPlugInFolder.IsEmpty()) FindPlugInFolder();
        const CString menuFile = SettingsFolder() + "FileMenu.ini";
        // Modes 1 and 3 act alike here and both remain set, so later parameter files are also read
        // and written with the file-menu sections.
        if (mode == 1 || mode == 3) {
            ReadParamFile(menuFile);
            Initialized = 1;
        } else if (mode == 2) {
            WriteParamFile(menuFile);
            // Writing the file-menu settings is one act: the mode is left again, so that
            // later parameter files keep their read options.
            FileMenuMode = old;
        } else {
            // Any other number, negative ones included, counts as off. The mode is cleared before
            // the reload, so the current parameter file is read without its file-menu sections.
            FileMenuMode = 0;
            if (old != 0) LoadCurrentParam();
        }
        return 0;
    }
    if (std::strcmp(name, "DoHelp") == 0) {
        // The value only has to be text; what it says is not used.
        if (value.vt == com::VT_LPSTR || value.vt == com::VT_BSTR) {
            if (m_strPlugInFolder.IsEmpty()) FindPlugInFolder();
            const CString help = m_strPlugInFolder + "Wendle.chm";
            qoHtmlHelp(nullptr, help, 0, 0);
        }
        return 0;
    }
    if (std::strcmp(name, "SetArea") == 0) {
        CArray<double, double> numbers;
        // An array's type is combined with that of its elements, as in VT_ARRAY | VT_R8, so the
        // flag is tested by mask rather than by equality.
        if ((value.vt & com::VT_ARRAY) != 0 || value.vt == (com::VT_BYREF | com::VT_VARIANT)) {
            const int n = vtGetArrayValue(value, 100, &numbers);
            // Four numbers add one rectangle, given as two corners: 0, 0, 100, 50 runs from (0, 0)
            // to (100, 50). Repeated calls collect areas. A negative count empties the list, and
            // any other count leaves it alone.
            if (n == 4)
                m_OutputAreas.push_back(DRect{{numbers[0], numbers[1]}, {numbers[2], numbers[3]}});
            else if (n < 0)
                m_OutputAreas.clear();
        } else {
            // A plain value such as an integer is the way to start over with no areas.
            m_OutputAreas.clear();
        }
        return 0;
    }
    // Brings every nonzero result of the base class down to 1.
    return CQoConverter::SetProperty(name, value) == 0 ? 0 : 1;
}

// Returns 1 when a value was delivered. The variant is cleared first, so the caller must have
// initialised it, and a name refused here leaves it empty.
int CQoWendle::GetProperty(const char* name, VARIANT& value) const {
    com::VariantClear(&value);
    if (name == nullptr || *name == '\0') return 0;
    if (std::strcmp(name, "Initialized") == 0) {
        value.vt = com::VT_I4;
        value.lVal = Initialized;
        return 1;
    }
    if (std::strncmp(name, "GetFigNo:", 9) == 0) {
        const char* number = name + 9;
        // Without this test the missing number would be parsed as 0 and deliver the first selected
        // figure.
        if (*number == '\0') return 0;
        const long n = std::strtol(number, nullptr, 10);
        // A negative number asks for the count: with figures 7 and 9 selected, "GetFigNo:-1" gives
        // 2, while "GetFigNo:1" gives 9.
        if (n < 0) {
            value.vt = com::VT_I4;
            value.lVal = static_cast<std::int32_t>(m_SelectedFigs.size());
            return 1;
        }
        // Negative numbers are gone by now, so the unsigned comparison holds. An index equal to
        // the count is already out of range and gives 0.
        if (static_cast<unsigned long>(n) < m_SelectedFigs.size()) {
            value.vt = com::VT_I4;
            value.lVal = static_cast<std::int32_t>(m_SelectedFigs[static_cast<std::size_t>(n)]);
            return 1;
        }
        return 0;
    }
    return CQoConverter::GetProperty(name, value);
}
