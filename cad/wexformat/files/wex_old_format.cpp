/*
 * Loads a drawing in the old Wex format: it checks the signature and version, then fills the
 * settings in Ctrl.FileParams and the canvas from fields that are found purely by their position
 * in the stream. ReadOldWexFile drives the work in file order: header, survey block, section
 * counts, the sections themselves, then bookmarks. The steps share one TOldWexRead, whose version
 * number V decides which layout each step expects. The order matters beyond the stream position,
 * since the survey block copies text styles that the header has just filled. Skips count as much
 * as reads, because one byte too many or too few shifts everything after it.
 */
#include "cad/wexformat/files/wex_old_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/wexformat/files/wex_format.h"
#include "cad/wexformat/files/wex_old_records.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_textbox.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/text_functions.h"

namespace tallis {

namespace {

using platform::vcl::TStream;

constexpr char kDimStyleName[] = "旧Wex寸法";
constexpr int kStyleRecordSize = 56;

// Removes only the space character, so a field padded entirely with blanks becomes an empty
// string.
std::string TrimTrailingBlanks(std::string Text) {
    while (!Text.empty() && Text.back() == ' ') Text.pop_back();
    return Text;
}

// Consumes exactly kStyleRecordSize bytes: 1 + 1 + 3 × 2 + 33 = 41 are accounted for by the pen, a
// skipped byte, three shorts and the font name, and the last skip covers the other 15. A field
// added here must be taken out of that skip.
void ReadStyleRecord(TStream* S, TCharSetBase& Base) {
    Base.Pen = ReadByte(S);
    SkipOld(S, 1);
    Base.Height = ReadInt16(S);
    Base.Width = ReadInt16(S);
    Base.Spacing = ReadInt16(S);
    Base.FontName = ReadOldField(S, 33);
    SkipOld(S, kStyleRecordSize - 41);
}

// "1" (or the byte 1 where the format allows it) as 1, anything else 0.
std::uint8_t OneChar(std::uint8_t Byte) {
    return Byte == '1' ? 1 : 0;
}

// A 0-based style index of the survey block; the table holds eleven.
const TCharSetBase& StyleBase(const TFileParamStruct& F, std::uint8_t Index) {
    // An index past the end gives the last style, so 200 yields entry 10. The table must not be
    // empty, as size() - 1 would wrap; ReadOldWexFile fills it before anything is parsed.
    return F.TextStyles[std::min<std::size_t>(Index, F.TextStyles.size() - 1)]->Base;
}

void ReadHeader(TOldWexRead& R) {
    TStream* S = R.S;
    TFileParamStruct& F = R.Ctrl.FileParams;
    const int V = R.V;
    SkipOld(S, 43);
    const std::uint8_t paper = ReadByte(S);
    // The format's kinds end at the figure paper; a larger byte keeps the paper as it is.
    if (paper <= Zukei) R.Canvas.SetPaperSize(static_cast<TPaperSize>(paper));
    SkipOld(S, 2);
    const std::uint8_t style = ReadByte(S);
    // Entry 10 is the dimension style, so only 0 to 9 can be current and anything higher falls
    // back to the first style.
    F.CurrentTextStyle = style >= 10 ? 0 : style;
    SkipOld(S, 1);
    F.Title = ReadOldField(S, 64);
    // Both branches consume 63 bytes: 4 + 4 + 1 + 54 here, one plain skip for older files.
    if (V >= 150) {
        const float x = ReadOldFloat(S);
        const float y = ReadOldFloat(S);
        F.Point3 = MakeCood(x, y, 0);
        F.Byte3 = ReadByte(S);
        SkipOld(S, 54);
    } else {
        SkipOld(S, 63);
    }
    for (auto& state : F.GroupStates) state = ReadByte(S);
    for (auto& name : F.GroupNames) name = TrimTrailingBlanks(ReadOldField(S, 16));
    for (int g = 0; g < kFileGroups; ++g) {
        double stored = ReadInt32(S);
        // Before 160 the number is ten times smaller. A stored 500 in a 150 file becomes 5000 and
        // gives 100 / 5000 = 0.02; a 160 file stores 5000 for the same scale.
        if (V < 160) stored *= 10;
        // A stored scale of 0 or below has no meaning; the group keeps 1:1.
        const double scale = stored > 0 ? 100.0 / stored : 1.0;
        F.GroupScales[g] = scale;
        R.Canvas.SetGroupScale(static_cast<std::uint8_t>(g), scale);
    }
    SkipOld(S, 176);
    for (auto& layers : F.LayerStates)
        for (int l = 0; l < 16; ++l) layers[l] = ReadByte(S);
    // The file has 16 names for each group, while the target is one flat table with kFileLayers
    // entries per group, so layer 3 of group 2 lands at 2 * kFileLayers + 3.
    for (int g = 0; g < kFileGroups; ++g)
        for (int l = 0; l < 16; ++l) F.LayerNames[g * kFileLayers + l] = TrimTrailingBlanks(ReadOldField(S, 8));
    SkipOld(S, 2048);

    THeadSettings& h = F.HeadSettings;
    const std::uint8_t flag1 = ReadByte(S);
    // The characters '0' and '1' become the numbers 0 and 1; any other byte is kept unchanged.
    h.Flag1 = flag1 == '0' ? 0 : flag1 == '1' ? 1 : flag1;
    const std::uint8_t flag2 = ReadByte(S);
    h.Flag2 = flag2 == '1' || flag2 == 1;
    h.Point1.X = ReadOldFloat(S);
    h.Point1.Y = ReadOldFloat(S);
    h.Point2.X = ReadOldFloat(S);
    h.Point2.Y = ReadOldFloat(S);
    h.Kind = ReadByte(S);
    SkipOld(S, 3);
    h.Color = ReadInt32(S);
    for (int i = 0; i < 10; ++i) ReadStyleRecord(S, F.TextStyles[i]->Base);
    F.TextAlign = static_cast<std::uint8_t>(ConvertAlignCode(ReadByte(S), false));
    // Stored in tenths: 25 is read as 2.5.
    for (auto& v : F.TextValues) v = ReadInt16(S) / 10.0;
    SkipOld(S, 37);
    TCharSet& dim = *F.TextStyles[10];
    // Older files carry no dimension style, so it is derived from the second text style with pen
    // 1. The 126 bytes skipped equal the 56-byte record plus the 70 skipped in the other branch.
    if (V < 160) {
        SkipOld(S, 126);
        dim.Base = F.TextStyles[1]->Base;
        dim.Base.Pen = 1;
    } else {
        ReadStyleRecord(S, dim.Base);
        SkipOld(S, 70);
    }
    // Done after both branches because the copy above would otherwise bring in the second style's
    // colour.
    dim.Base.Color = 0;

    PrintSettings& p = F.PrintSettings;
    // Here the layouts differ in length: 12 bytes with six widths before 160, 14 bytes with seven
    // from then on. The seventh width gets the fixed value 2 in older files.
    if (V < 160) {
        for (int i = 0; i < 6; ++i) p.LineWidths[i] = ReadByte(S);
        SkipOld(S, 6);
        p.LineWidths[6] = 2;
    } else {
        for (int i = 0; i < 7; ++i) p.LineWidths[i] = ReadByte(S);
        SkipOld(S, 7);
    }
    for (auto& group : R.PenColors)
        for (auto& colour : group) colour = ReadInt32(S);
    SkipOld(S, 640);
    // The size of the target array decides how many shorts are consumed, so resizing one of these
    // arrays would shift the rest of the read.
    const auto shorts = [S](auto& Values) {
        for (auto& v : Values) v = ReadInt16(S);
    };
    shorts(p.DotPitch);
    shorts(p.DashPitch);
    // Files before 118 have one set of pitches per line type, which serves for the second variant
    // as well. Later files store each second variant directly after its first, so the order of
    // these calls is the file's order.
    if (V < 118) {
        shorts(p.DashDotPitch);
        shorts(p.DashDotDotPitch);
        p.DashPitch2 = p.DashPitch;
        p.DashDotPitch2 = p.DashDotPitch;
        p.DashDotDotPitch2 = p.DashDotDotPitch;
    } else {
        shorts(p.DashPitch2);
        shorts(p.DashDotPitch);
        shorts(p.DashDotPitch2);
        shorts(p.DashDotDotPitch);
        shorts(p.DashDotDotPitch2);
    }
}

void ReadSurveyBlock(TOldWexRead& R) {
    TStream* S = R.S;
    const TFileParamStruct& F = R.Ctrl.FileParams;
    // The file holds a single survey block but the canvas keeps settings for 16 groups, so shared
    // values are written to all of them. Only the origins and the angle go to the one group the
    // block names.
    const auto each = [&R](const auto& Fn) {
        for (int g = 0; g < 16; ++g) Fn(R.Canvas.GetSurveySetting(static_cast<std::uint8_t>(g)));
    };
    std::uint8_t bytes[10];
    R.S->ReadBuffer(bytes, 10);
    each([&](TSurveySeting& s) {
        for (int k = 0; k < 10; ++k) s.KindShow[k] = OneChar(bytes[k]);
    });
    const std::uint8_t pens = ReadByte(S);
    each([&](TSurveySeting& s) { s.KindPens.fill(pens); });
    R.S->ReadBuffer(bytes, 4);
    each([&](TSurveySeting& s) {
        for (int k = 0; k < 4; ++k) s.PointLabelShow[k] = OneChar(bytes[k]);
        s.PointLabelFlag = 0;
    });
    R.S->ReadBuffer(bytes, 4);
    each([&](TSurveySeting& s) {
        for (int k = 0; k < 4; ++k) s.PointLabelSettings[k].Base = StyleBase(F, bytes[k]);
    });
    std::array<std::string, 10> names;
    for (auto& name : names) name = ReadOldField(S, 8);
    each([&](TSurveySeting& s) { s.KindNames = names; });
    const float px = ReadOldFloat(S);
    const float py = ReadOldFloat(S);
    const double sx = ReadDouble(S);
    const double sy = ReadDouble(S);
    SkipOld(S, 1);
    const std::uint8_t n = ReadByte(S);
    // 0 means the first group; the format has sixteen.
    R.SurveyGroup = static_cast<std::uint8_t>(std::clamp<int>(n, 1, 16) - 1);
    TSurveySeting& own = R.Canvas.GetSurveySetting(R.SurveyGroup);
    own.PaperOrigin = MakeCood(px, py, 0);
    own.SurveyOrigin = MakeCood(sx, sy, 0);
    const std::uint8_t extra = ReadByte(S) != 0 ? 1 : 0;
    each([&](TSurveySeting& s) {
        for (auto& t : s.PointLabelSettings) t.ExtraByte = extra;
    });
    // Older files have no area label bytes, so nothing is read: all labels are shown, using the
    // third text style.
    if (R.V < 150) {
        each([&](TSurveySeting& s) {
            s.AreaLabelShow.fill(1);
            for (auto& t : s.AreaLabelSettings) t.Base = StyleBase(F, 2);
        });
    } else {
        R.S->ReadBuffer(bytes, 4);
        each([&](TSurveySeting& s) {
            for (int k = 0; k < 4; ++k) s.AreaLabelShow[k] = OneChar(bytes[k]);
        });
        R.S->ReadBuffer(bytes, 4);
        each([&](TSurveySeting& s) {
            for (int k = 0; k < 4; ++k) s.AreaLabelSettings[k].Base = StyleBase(F, bytes[k]);
        });
    }
    SkipOld(S, 24);
    if (R.V < 150) {
        SkipOld(S, 73);
    } else {
        // Stored in degrees and kept in radians, so 90 becomes about 1.571. Files before 150 leave
        // the angle untouched.
        own.Angle = ReadOldFloat(S) * kPi / 180.0;
        SkipOld(S, 57);
    }
}

// Returns the record counts indexed by section number, whatever order the file uses. Before 160
// the count of section 11 comes first, then 0 to 7, then 9, and 10 only from 150; counts that are
// not stored, such as that of section 8, stay 0.
std::array<std::int32_t, kOldSections> ReadCounts(TOldWexRead& R) {
    std::array<std::int32_t, kOldSections> c{};
    if (R.V >= 160) {
        for (auto& v : c) v = ReadInt32(R.S);
        return c;
    }
    c[11] = ReadInt32(R.S);
    for (int k = 0; k <= 7; ++k) c[k] = ReadInt32(R.S);
    c[9] = ReadInt32(R.S);
    if (R.V >= 150) c[10] = ReadInt32(R.S);
    return c;
}

void ReadBookmarks(TOldWexRead& R) {
    TStream* S = R.S;
    TFileParamStruct& F = R.Ctrl.FileParams;
    SkipOld(S, 1);
    const std::uint8_t count = ReadByte(S);
    // The table holds 32; the rest are read past.
    F.BookmarkCount = std::min<std::uint8_t>(count, kMaxBookmarks);
    // Runs over the stored count, not the capped one: surplus entries have variable length and
    // must be parsed into scratch to find where each ends.
    for (int i = 0; i < count; ++i) {
        TBookMarkParams scratch;
        TBookMarkParams& b = i < kMaxBookmarks ? F.Bookmarks[i] : scratch;
        const std::uint8_t length = ReadByte(S);
        std::string name = ReadOldField(S, length);
        // Cut only after all length bytes have been consumed, so a long name does not disturb the
        // fields behind it.
        if (name.size() > kOldTextMax) name.resize(kOldTextMax);
        b.Name = name;
        b.Values[1] = 0;
        S->ReadBuffer(b.GroupBytes.data(), 16);
        for (auto& layers : b.LayerBytes) S->ReadBuffer(layers.data(), 16);
    }
}

}  // namespace

// Always consumes Size bytes but returns only those before the first zero byte: an 8-byte field
// with "AB", a zero and leftovers gives "AB". The bytes are returned as stored, without character
// set conversion.
std::string ReadOldField(TStream* S, int Size) {
    std::string bytes(static_cast<std::size_t>(Size), '\0');
    if (Size > 0) S->ReadBuffer(bytes.data(), Size);
    const auto zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    return bytes;
}

float ReadOldFloat(TStream* S) {
    const auto bits = static_cast<std::uint32_t>(ReadInt32(S));
    float value;
    // Copies the bit pattern; a cast from the integer would convert its numeric value instead.
    std::memcpy(&value, &bits, 4);
    return value;
}

void SkipOld(TStream* S, std::int64_t Count) {
    // Seeking beyond the end need not fail by itself, so the check makes a truncated file raise
    // the same error in a skip as in a read.
    if (RemainingBytes(S) < Count) throw platform::vcl::EReadError("Stream read error");
    S->Seek(Count, platform::vcl::soCurrent);
}

// Settings and canvas are filled as the read proceeds and are not rolled back. Even a file
// rejected by its signature has already had the style table replaced.
std::int32_t ReadOldWexFile(TWexFileCtrl& Ctrl, const std::string& FileName, TWexCanvas& Canvas,
                            std::int32_t LinkMode, const TMissingImageAsk& AskImage) {
    TFileParamStruct& F = Ctrl.FileParams;
    F.TextStyles.clear();
    // All eleven styles must exist before parsing, since the header writes into them by index: 0
    // to 9 are the text styles, 10 the dimension style.
    for (int i = 0; i < 11; ++i) {
        auto style = std::make_unique<TCharSet>();
        style->Name = i < 10 ? "Old_f" + std::to_string(i + 1) : std::string(kDimStyleName);
        F.TextStyles.push_back(std::move(style));
    }
    TSharedStreamScope scope(Ctrl, FileName, platform::vcl::fmOpenRead | platform::vcl::fmShareDenyNone);
    // The records are a few bytes each: they are parsed from the file's bytes in memory
    // rather than by a read of the file for every field.
    platform::vcl::TMemoryStream memory;
    memory.LoadFromStream(Ctrl.Stream());
    TStream* S = &memory;
    SetProgressMax(static_cast<int>(std::min<std::int64_t>(S->GetSize(), INT32_MAX)));
    char head[20];
    // Read reports a short count instead of throwing, so a file smaller than the signature is
    // simply turned down.
    if (S->Read(head, 16) != 16 || std::memcmp(head, kOldWexSignature, 16) != 0) return kWexNotThisFormat;
    if (S->Read(head + 16, 4) != 4) return kWexNotThisFormat;
    const double versionText = platform::vcl::StrToFloat(std::string_view(head + 16, 4));
    // Rounding is needed because 1.15 * 100 comes out slightly below 115 in floating point, and
    // truncation would give 114.
    const int V = static_cast<int>(std::lround(versionText * 100));
    if (V > kOldWexNewestVersion) return kWexNotThisFormat;

    TOldWexRead R{Ctrl, Canvas, S, V, LinkMode, FileName, AskImage};
    try {
        ReadHeader(R);
        ReadSurveyBlock(R);
        const auto counts = ReadCounts(R);
        SetProgressPos(static_cast<int>(S->GetPosition()));
        for (int k = 0; k < kOldSections; ++k) {
            // Computed in 64 bits so that a huge count from a damaged file cannot overflow and
            // slip past the size check.
            const std::int64_t need = static_cast<std::int64_t>(counts[k]) * kOldRecordSizes[k];
            if (counts[k] < 0 || RemainingBytes(S) < need) return kWexNotThisFormat;
            ReadOldSection(R, k, counts[k]);
            SetProgressPos(static_cast<int>(S->GetPosition()));
            // Browsing needs no more than section 9, and stops after 8 when the survey group's
            // state is 0. Later sections and bookmarks are then not read.
            if (Ctrl.isForBrows && (k == 9 || (k == 8 && F.GroupStates[R.SurveyGroup] == 0))) return kWexReadOk;
        }
        if (V >= 200) ReadBookmarks(R);
    } catch (const EOldWexObjects& e) {
        // The figures before the objects are the drawing as far as it can be read.
        ShowLibMessageDlg(e.Message, static_cast<int>(platform::ui::MessageType::Warning), platform::ui::kOk);
        return kWexReadOk;
    } catch (const platform::vcl::EReadError&) {
        // The file ends inside a record: what was read until then stays.
        return kWexNotThisFormat;
    }
    return kWexReadOk;
}

}  // namespace tallis
