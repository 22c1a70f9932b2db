/*
 * Finds out what kind of drawing a path names and hands the canvas to the reader or writer of that
 * kind. Opening compares a signature as well as the extension; saving goes by the extension alone,
 * since the target may not exist yet. File bytes pass through one shared stream_, held open by a
 * TSharedStreamScope, so two scopes must not overlap: the second would replace the stream of the
 * first. The rest reads settings from INI files in the host folder, where small profile helpers
 * turn a missing value into a default.
 */
#include "cad/wexformat/files/wex_file_ctrl.h"

#include <cmath>
#include <fstream>
#include <numbers>

#include "cad/wexformat/files/jwc_format.h"
#include "cad/wexformat/files/wex_dxf.h"
#include "cad/wexformat/files/wex_file_dialogs.h"
#include "cad/wexformat/files/wex_format.h"
#include "cad/wexformat/files/wex_old_format.h"
#include "cad/wexformat/files/wex_gzip_bitmap.h"
#include "cad/wexformat/files/wex_jww.h"
#include "cad/wexformat/files/wex_sxf.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_data.h"
#include "cad/wexformat/model/wex_image.h"
#include "platform/files/files.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/win/profile/profile.h"

namespace tallis {

namespace {

// Folds ASCII A to Z only, whatever the locale; other bytes must be equal. Comparing the lengths
// first means a prefix does not match.
bool SameNoCase(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i) {
        auto a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
        if (a != b) return false;
    }
    return true;
}

// A value of the profile file, or Default when the file, the section or the key is
// missing.
std::string ProfileText(const std::string& File, const std::string& Section, const char* Key, const std::string& Default) {
    // A marker no value can hold tells a missing key from an empty value.
    constexpr char kMissing[] = "\x01\x02missing";
    char buffer[1024];
    platform::win::profile::GetPrivateProfileStringA(Section.c_str(), Key, kMissing, buffer, sizeof buffer, File.c_str());
    const std::string value(buffer);
    return value == kMissing ? Default : value;
}

int ProfileInt(const std::string& File, const std::string& Section, const char* Key, int Default) {
    return static_cast<int>(platform::win::profile::GetPrivateProfileIntA(Section.c_str(), Key, Default, File.c_str()));
}

// The text must parse to its end and be finite: "4.5" is taken, while "4.5mm", "1e999" and "nan"
// give Default. The empty fallback makes a missing key and an empty value the same case.
double ProfileDouble(const std::string& File, const std::string& Section, const std::string& Key, double Default) {
    const std::string text = ProfileText(File, Section, Key.c_str(), "");
    if (text.empty()) return Default;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value) ? value : Default;
}

// True when the profile file holds a section of that name (ASCII case ignored, blanks
// around it dropped), as Windows finds sections.
bool ProfileSectionExists(const std::string& File, const std::string& Section) {
    std::ifstream in(platform::files::NativePath(File), std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t a = line.find_first_not_of(" \t");
        if (a == std::string::npos || line[a] != '[') continue;
        const std::size_t b = line.find(']', a + 1);
        if (b == std::string::npos) continue;
        // The name ends at the first closing bracket, so the CR that binary reading leaves on CR
        // LF lines does not matter.
        std::string name = line.substr(a + 1, b - a - 1);
        const std::size_t f = name.find_first_not_of(" \t");
        const std::size_t l = name.find_last_not_of(" \t");
        name = f == std::string::npos ? std::string() : name.substr(f, l - f + 1);
        if (SameNoCase(name, Section)) return true;
    }
    return false;
}

void ReadStyleValues(const std::string& File, const std::string& Section, int DefaultHeight, TCharSet& Style) {
    Style.Base.Pen = static_cast<std::uint8_t>(ProfileInt(File, Section, "Pen", 1));
    Style.Base.Height = ProfileInt(File, Section, "Height", DefaultHeight);
    // Width falls back on the height just read, so Height has to come first: Height=33 without a
    // Width gives 33 for both.
    Style.Base.Width = ProfileInt(File, Section, "Width", Style.Base.Height);
    Style.Base.Spacing = ProfileInt(File, Section, "Spc", 0);
    Style.Base.FontName = ProfileText(File, Section, "FontName", "ＭＳ ゴシック");
    Style.Base.Color = ProfileInt(File, Section, "Color", 0);
    Style.UseCount = 0;
}

// Radians in one degree: hatch sections give angles in degrees and the pattern keeps radians, so
// 45 becomes pi/4.
constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

TWexFileCtrl::TWexFileCtrl() {
    // Turned images keep their working bitmap as a gzip member, as the vendor files do.
    TCompressedBitmapCodec& codec = CompressedBitmapCodec();
    // Only an empty hook is filled, so a codec installed earlier stays in place.
    if (!codec.Read) codec.Read = ReadGzipBitmap;
    if (!codec.Write) codec.Write = WriteGzipBitmap;
}
TWexFileCtrl::~TWexFileCtrl() = default;

void TWexFileCtrl::OpenStream(const std::string& Path, std::uint16_t Mode) {
    // The new stream is built before the old one is dropped, so an open that throws leaves stream_
    // as it was.
    stream_ = std::make_unique<platform::vcl::TFileStream>(Path, Mode);
}

void TWexFileCtrl::CloseStream() {
    stream_.reset();
}

// The extension picks the family and the signature then decides within it, so a ".wez" signature
// inside a ".wex" file gives fkUnknown.
std::uint8_t TWexFileCtrl::GetFileKind(const std::string& Path, bool CheckSignature) {
    const std::string ext = platform::vcl::ExtractFileExt(Path);
    const bool wex = SameNoCase(ext, ".wex") || SameNoCase(ext, ".$ex");
    const bool wez = SameNoCase(ext, ".wez");
    if (wex || wez) {
        if (!CheckSignature) return wex ? fkWexCurrent : fkWezFigure;
        char head[16] = {};
        std::int64_t got = 0;
        {
            // The inner block closes the file before the kind is returned, so that a reader can
            // open it again through the same stream.
            TSharedStreamScope scope(*this, Path, platform::vcl::fmOpenRead | platform::vcl::fmShareDenyNone);
            got = stream_->Read(head, 16);
        }
        // A short file yields fewer than 16 bytes. Cutting the view to what was read keeps the
        // zero filling out of the comparison: a file holding just "we_cad" matches nothing.
        const std::string_view sig(head, static_cast<std::size_t>(got));
        if (wex) {
            // Of the four signatures, this one alone ignores case.
            if (got == 16 && SameNoCase(sig, "we_cadMep(c)data")) return fkWexCurrent;
            if (got == 16 && sig == "we_cad(c)dataWEX") return fkWexOld;
        } else {
            if (got == 16 && sig == "we_cadMep(c)Sfig") return fkWezFigure;
            // This signature has 14 characters, so whatever follows it is ignored:
            // "we_cad(c)Zukeixy" matches.
            if (got >= 14 && sig.substr(0, 14) == "we_cad(c)Zukei") return fkWezZukei;
        }
        return fkUnknown;
    }
    if (SameNoCase(ext, ".jwc")) return fkJwc;
    if (SameNoCase(ext, ".jwk")) return fkJwk;
    if (SameNoCase(ext, ".dxf")) return fkDxf;
    if (SameNoCase(ext, ".sfc")) return fkSfc;
    if (SameNoCase(ext, ".p21")) return fkP21;
    if (SameNoCase(ext, ".jww")) return fkJww;
    return fkUnknown;
}

std::int32_t TWexFileCtrl::OpenDrawingFile(const std::string& Path, TWexCanvas& Canvas, std::int32_t LinkMode) {
    BeginProgress("ﾌｧｲﾙを開いています");
    // Runs on every exit, exceptions included. Progress ends first because ShowSxfMessages may
    // open a modal window, which would otherwise wait with the progress still showing.
    struct TEnd {
        ~TEnd() {
            EndProgress();
            ShowSxfMessages();
        }
    } end;
    ClearLayerNames(FileParams);
    const std::uint8_t kind = GetFileKind(Path, true);
    if (kind == fkWexCurrent) {
        const TMissingDatabaseAsk ask = AskMissingDatabase ? AskMissingDatabase : TMissingDatabaseAsk(AskMissingSurveyDatabase);
        return ReadWexFile(*this, Path, Canvas, LinkMode, ask);
    }
    if (kind == fkUnknown) return 1;
    // Not reached by the current kind, which returned above, nor by an unknown one, after which
    // the parameters of the previous file remain except for the layer names.
    ResetFileParams(FileParams);
    switch (kind) {
    case fkSfc:
    case fkP21:
        return ReadSxfFile(*this, Path, Canvas, LinkMode, kind);
    case fkWexOld:
        return ReadOldWexFile(*this, Path, Canvas, LinkMode);
    case fkJwc:
        return ReadJwcFile(*this, Path, Canvas);
    case fkDxf:
        return ReadDxfFile(*this, Path, Canvas);
    case fkJww:
        return ReadJwwFile(*this, Path, Canvas);
    default:
        // The figure kinds of ".wez" and ".jwk" files are read by none. Each answers that
        // it read nothing rather than reporting an empty drawing as read.
        return 1;
    }
}

void WriteThroughTemporary(TWexFileCtrl& Ctrl, const std::string& FileName, const std::string& TempSuffix,
                           const void* Data, std::int64_t Size) {
    const std::string temp = FileName + TempSuffix;
    try {
        // The scope ends with the try block, so the stream is closed before the temporary file is
        // deleted or renamed; Windows can refuse both while a file is open.
        TSharedStreamScope scope(Ctrl, temp, platform::vcl::fmCreate);
        Ctrl.Stream()->WriteBuffer(Data, Size);
    } catch (...) {
        platform::files::DeleteFile(temp);
        throw;
    }
    if (platform::files::CommitFile(temp, FileName) != platform::files::FileError::Ok) {
        throw platform::vcl::EFCreateError("Cannot create file \"" + FileName + "\"");
    }
}

std::uint8_t TWexFileCtrl::SaveDrawingFile(const std::string& Path, TWexCanvas& Canvas, std::int32_t LinkMode) {
    BeginProgress("ﾌｧｲﾙを作成しています");
    struct TEnd {
        ~TEnd() { EndProgress(); }
    } end;
    // Changed by the DXF writer alone. A cancelled options dialog or a kind without a writer, such
    // as ".jwk", leaves 1 as well, so 1 does not prove that a file was written.
    std::uint8_t result = 1;
    // Without the signature check ".wex" and ".$ex" both give the current kind, so a drawing read
    // in the old format is saved in the current one.
    const std::uint8_t kind = GetFileKind(Path, false);
    if (kind == fkWexCurrent) {
        WriteWexFile(*this, Path, Canvas, LinkMode);
    } else if (kind == fkDxf) {
        result = WriteDxfFile(*this, Path, Canvas) ? 1 : 0;
    } else if (kind == fkJww) {
        WriteJwwFile(*this, Path, Canvas);
    } else if (kind == fkSfc || kind == fkP21) {
        TExportOptions options{};
        const bool confirmed = AskExportOptions ? AskExportOptions(Canvas, options)
                                                : AskSxfExportOptions(Canvas.HasAttributeDatabase(), options);
        if (confirmed) WriteSxfFile(*this, Path, Canvas, LinkMode, options, kind);
    } else if (kind == fkJwc) {
        WriteJwcFile(*this, Path, Canvas);
    }
    return result;
}

bool TWexFileCtrl::SaveSxfWithOptions(const std::string& Path, TWexCanvas& Canvas, std::int32_t LinkMode,
                                      const TExportOptions& Options) {
    const std::uint8_t kind = GetFileKind(Path, false);
    if (kind != fkSfc && kind != fkP21) return false;
    WriteSxfFile(*this, Path, Canvas, LinkMode, Options, kind);
    return true;
}

void TWexFileCtrl::LoadTextStyles() {
    const std::string file = HostFolder() + "Tallis.ini";
    FileParams.TextStyles.clear();
    // i counts styles from 1 but sections from 0, so style 1 comes from section number 0. Ten
    // styles are made even without a settings file; after those the first missing number ends the
    // loop, and sections beyond a gap are not read.
    for (int i = 1;; ++i) {
        const std::string section = kTextStyleSection + std::to_string(i - 1);
        if (i > 10 && !ProfileSectionExists(file, section)) break;
        auto style = std::make_unique<TCharSet>();
        const std::string defaultName = i <= 10 ? "ｼｽﾃﾑ既定" + std::to_string(i) : "名称未設定";
        style->Name = ProfileText(file, section, "Name", defaultName);
        // Default heights climb by 5: style 1 gets 20, style 10 gets 65 and style 11 gets 70.
        ReadStyleValues(file, section, 5 * (i + 3), *style);
        FileParams.TextStyles.push_back(std::move(style));
    }
}

void TWexFileCtrl::ReadExternalHatch(const std::string& SectionName, THatchStruct& Pattern, std::string& SymbolName) {
    const std::string file = HostFolder() + "Externally_Defined_Hatch.ini";
    // Emptied first, so a line hatch or an unrecognised type returns no symbol name.
    SymbolName.clear();
    if (!platform::files::FileExists(file) || !ProfileSectionExists(file, SectionName)) {
        SymbolName = "!NotExists";
        return;
    }
    // A section without hatch_Type counts as a line hatch. A type other than the two below leaves
    // Pattern unchanged.
    const std::string type = ProfileText(file, SectionName, "hatch_Type", "LineHatch");
    if (SameNoCase(type, "LineHatch")) {
        Pattern.Kind = wex_ExtLine;
        const int lines = ProfileInt(file, SectionName, "hatch_number", 1);
        // The record holds four line families; more are not kept.
        const int count = std::clamp(lines, 0, 4);
        Pattern.LineCount = static_cast<std::uint16_t>(count);
        for (int i = 0; i < count; ++i) {
            // Keys count from 0: the second family reads "hatch1_spacing", "hatch1_angle" and so
            // on, and one with no keys gets spacing 10 at 45 degrees.
            const std::string key = "hatch" + std::to_string(i);
            Pattern.BasePoints[i] = TCood{};
            Pattern.Spacings[i] = ProfileDouble(file, SectionName, key + "_spacing", 10.0);
            Pattern.Angles[i] = ProfileDouble(file, SectionName, key + "_angle", 45.0) * kDegree;
            Pattern.Widths[i] = static_cast<std::uint8_t>(ProfileInt(file, SectionName, (key + "_PenNo").c_str(), 1));
            Pattern.LineTypes[i] = static_cast<std::uint8_t>(ProfileInt(file, SectionName, (key + "_LineType").c_str(), 1));
            Pattern.Colors[i] = ProfileInt(file, SectionName, (key + "_Color").c_str(), 0);
        }
    } else if (SameNoCase(type, "SymbolHatch")) {
        Pattern.Kind = wex_ExtSymbol;
        // The symbol kind reuses the line arrays: Spacings[0] and [1] are the lengths of the two
        // vectors, Angles[0] holds the pattern angle, Angles[1] and [2] the vectors' directions,
        // and BasePoints[1] carries the X and Y scale, not a position. LineCount keeps its earlier
        // value.
        Pattern.BasePoints[0] = TCood{};
        Pattern.Spacings[0] = ProfileDouble(file, SectionName, "vector1", 200.0);
        Pattern.Spacings[1] = ProfileDouble(file, SectionName, "vector2", 200.0);
        Pattern.Angles[0] = ProfileDouble(file, SectionName, "pattern_angle", 0) * kDegree;
        Pattern.Angles[1] = ProfileDouble(file, SectionName, "vector1_angle", 0) * kDegree;
        Pattern.Angles[2] = ProfileDouble(file, SectionName, "vector2_angle", 90) * kDegree;
        Pattern.BasePoints[1].X = ProfileDouble(file, SectionName, "pattern_scale_x", 1.0);
        Pattern.BasePoints[1].Y = ProfileDouble(file, SectionName, "pattern_scale_y", 1.0);
        SymbolName = ProfileText(file, SectionName, "Symbol_name", "sxf_hatch_style_7_symbol");
    }
}

}  // namespace tallis
