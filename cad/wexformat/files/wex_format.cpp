/*
 * Reads and writes whole drawings as one binary stream: header, figure counts, figure records kind
 * by kind, survey database links and a trailer. ReadWexFile loads the file into memory and runs
 * the part readers in stream order; WriteWexFile builds the same sequence in memory and saves it
 * at the end. Header values carry no tags, so a reader has to consume exactly the bytes its writer
 * produced, even for data it then discards. The header's values are split between TFileParamStruct
 * and the canvas, and the version number selects between the older and newer layouts.
 */
#include "cad/wexformat/files/wex_format.h"

#include <cmath>
#include <filesystem>

#include "cad/wexformat/files/wex_file_dialogs.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_survey.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"

namespace tallis {

// Process-wide switch for saving: nonzero makes WriteWexFile produce version 6 instead of the
// newest one. Reading does not look at it.
std::uint8_t OldVersionFlag = 0;

namespace {

using platform::vcl::TStream;

// Stored group scales below this value are divisors of 100; from it upwards they are the scale
// itself plus this base.
constexpr std::uint32_t kLargeScaleBase = 2147483647u;
// Bytes that files of version 5 and below hold in place of fields 18 to 21, and between
// field 44 and the count table.
constexpr int kOldViewBlock = 249;
constexpr int kOldCountGap = 988;
// Flag bits of the trailer byte, which tell whether field properties and a database path follow
// it. With both present the byte is 3.
constexpr int kAttributeFieldsBit = 1;
constexpr int kAttributeDatabaseBit = 2;

// ReadBuffer raises when the stream ends early, so callers need no check of the count, and a
// truncated file ends up as an exception instead of half-filled fields.
void ReadBytes(TStream* S, void* Buffer, std::int64_t Count) {
    S->ReadBuffer(Buffer, Count);
}

// Checks the remaining length before moving, so a file cut off inside a gap raises the same error
// as a short read, at the gap itself and not at some later field.
void Skip(TStream* S, std::int64_t Count) {
    if (RemainingBytes(S) < Count) throw platform::vcl::EReadError("Stream read error");
    S->Seek(Count, platform::vcl::soCurrent);
}

// Assembles the value from its bytes, lowest first, so the result does not depend on the byte
// order of the machine. The bytes 10 27 followed by six zeros give 0x2710, which is 10000.
std::int64_t ReadInt64(TStream* S) {
    std::uint8_t b[8];
    ReadBytes(S, b, 8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    return static_cast<std::int64_t>(v);
}

// Mirror of ReadInt64: byte i holds bits 8 * i to 8 * i + 7. The length is fixed at 8 bytes, which
// lets WriteWexFile overwrite a placeholder in place.
void WriteInt64(TStream* S, std::int64_t Value) {
    std::uint8_t b[8];
    auto v = static_cast<std::uint64_t>(Value);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    S->WriteBuffer(b, 8);
}

// Compares exactly Count bytes and folds only A to Z; other bytes must match exactly. No
// terminator is looked for, so it works on the raw signature buffer, but both arguments must hold
// at least Count bytes.
bool SameAsciiNoCase(const char* A, const char* B, std::size_t Count) {
    for (std::size_t i = 0; i < Count; ++i) {
        auto a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
        if (a != b) return false;
    }
    return true;
}

// ---- Survey settings record (field 29) ----

void WriteSurveySeting(TStream* S, const TSurveySeting& R) {
    // The order here is the file layout and has to stay the same as in ReadSurveySeting.
    // AreaDisplay is also part of the settings but is not in this record: the header stores it for
    // the 16 groups together at its very end.
    WriteByte(S, R.Head);
    WriteCood(S, R.PaperOrigin);
    WriteCood(S, R.SurveyOrigin);
    WriteDouble(S, R.Angle);
    for (const auto& name : R.KindNames) WriteWordString(S, name);
    for (auto pen : R.KindPens) WriteByte(S, pen);
    for (auto show : R.KindShow) WriteByte(S, show);
    // One byte carries two values: the show state of the first label and, as an offset of 127, the
    // flag. Show 1 without the flag is stored as 1, with the flag as 128; show 0 with the flag is
    // 127.
    WriteByte(S, static_cast<std::uint8_t>(R.PointLabelShow[0] + (R.PointLabelFlag ? 127 : 0)));
    for (int i = 1; i < 4; ++i) WriteByte(S, R.PointLabelShow[i]);
    for (const auto& t : R.PointLabelSettings) WriteTextSetting(S, t);
    WriteByte(S, R.PointDisplay);
    for (auto show : R.AreaLabelShow) WriteByte(S, show);
    for (const auto& t : R.AreaLabelSettings) WriteTextSetting(S, t);
}

void ReadSurveySeting(TStream* S, TSurveySeting& R) {
    R.Head = ReadByte(S);
    ReadCood(S, R.PaperOrigin, true);
    ReadCood(S, R.SurveyOrigin, true);
    R.Angle = ReadDouble(S);
    for (auto& name : R.KindNames) ReadWordString(S, name);
    for (auto& pen : R.KindPens) pen = ReadByte(S);
    for (auto& show : R.KindShow) show = ReadByte(S);
    const std::uint8_t combined = ReadByte(S);
    // Undoes the offset of 127: 0 and 1 are plain show states with the flag off, while a byte of
    // 128 gives show 1 with the flag on.
    if (combined <= 1) {
        R.PointLabelShow[0] = combined;
        R.PointLabelFlag = 0;
    } else {
        R.PointLabelShow[0] = static_cast<std::uint8_t>(combined - 127);
        R.PointLabelFlag = 1;
    }
    for (int i = 1; i < 4; ++i) R.PointLabelShow[i] = ReadByte(S);
    for (auto& t : R.PointLabelSettings) {
        ReadTextSetting(S, t);
        // The record's text settings may carry a vertical setting, but point labels do not keep
        // it; the area labels below are treated the same way.
        t.Vertical = 0;
    }
    R.PointDisplay = ReadByte(S);
    for (auto& show : R.AreaLabelShow) show = ReadByte(S);
    for (auto& t : R.AreaLabelSettings) {
        ReadTextSetting(S, t);
        t.Vertical = 0;
    }
}

// ---- Print settings (field 33) ----

template <std::size_t N>
void WriteShorts(TStream* S, const std::array<std::int16_t, N>& Values) {
    // The element count is not stored. It comes from the array type on both sides, so changing the
    // size of one of these arrays changes the file layout.
    for (auto v : Values) WriteInt16(S, v);
}
template <std::size_t N>
void ReadShorts(TStream* S, std::array<std::int16_t, N>& Values) {
    for (auto& v : Values) v = ReadInt16(S);
}

void WritePrintSettings(TStream* S, const PrintSettings& P) {
    // Fixed-size fields without any count, in the order ReadPrintSettingsRecord expects. Inserting
    // or reordering a member here shifts everything that follows field 33.
    for (auto w : P.LineWidths) WriteByte(S, w);
    WriteShorts(S, P.DotPitch);
    WriteShorts(S, P.DashPitch);
    WriteShorts(S, P.DashPitch2);
    WriteShorts(S, P.DashDotPitch);
    WriteShorts(S, P.DashDotPitch2);
    WriteShorts(S, P.DashDotDotPitch);
    WriteShorts(S, P.DashDotDotPitch2);
    WriteByte(S, P.RandomSize);
}

void ReadPrintSettingsRecord(TStream* S, PrintSettings& P) {
    for (auto& w : P.LineWidths) w = ReadByte(S);
    ReadShorts(S, P.DotPitch);
    ReadShorts(S, P.DashPitch);
    ReadShorts(S, P.DashPitch2);
    ReadShorts(S, P.DashDotPitch);
    ReadShorts(S, P.DashDotPitch2);
    ReadShorts(S, P.DashDotDotPitch);
    ReadShorts(S, P.DashDotDotPitch2);
    P.RandomSize = ReadByte(S);
}

// ---- Header ----

void WriteHeader(TStream* S, const TFileParamStruct& F, const TWexCanvas& Canvas, int Version,
                 std::int64_t& CountGapPos) {
    // The signature and version are consumed by ReadWexFile before it calls ReadHeader, so the two
    // header functions match from the title onwards.
    S->WriteBuffer(kWexSignature, kWexSignatureSize);
    // Five characters with the number in the last two: version 6 becomes 00006 and version 12
    // would become 00012. Two digits limit it to 99.
    const char version[5] = {'0', '0', '0', static_cast<char>('0' + Version / 10), static_cast<char>('0' + Version % 10)};
    S->WriteBuffer(version, 5);
    WriteWordString(S, F.Title);
    for (auto v : F.HeadValues) WriteInt32(S, v);
    WriteInt32(S, F.HeadValue7);
    WriteInt32(S, static_cast<std::int32_t>(Canvas.GetPaperSize()));
    for (auto v : F.GroupStates) WriteByte(S, v);
    for (const auto& n : F.GroupNames) WriteWordString(S, n);
    // Scales are taken from the canvas, not from F.GroupScales. A caller that changes only the
    // parameter struct does not change the scale in the file.
    for (int g = 0; g < kFileGroups; ++g)
        WriteInt32(S, static_cast<std::int32_t>(EncodeGroupScale(Canvas.GetGroupScale(static_cast<std::uint8_t>(g)))));
    for (auto v : F.GroupValues) WriteInt32(S, v);
    for (auto v : F.GroupOrder) WriteByte(S, v);
    WriteByte(S, F.RelativeLinks ? 1 : 0);
    for (const auto& group : F.LayerStates) S->WriteBuffer(group.data(), kFileLayers);
    // The table is written flat, while the reader fills it as group * 256 + layer. The two agree
    // only while kLayerNameCount is 16 * 256 = 4096.
    for (int i = 0; i < kLayerNameCount; ++i) WriteWordString(S, F.LayerNames[i]);
    for (int i = 0; i < kLayerNameCount; ++i) WriteWordString(S, F.LayerNames2[i]);
    // Packs the 256 flags of a group into 32 bytes, lowest bit first. Layer 10 is bit 2 of byte 1,
    // since 8 * 1 + 2 = 10.
    for (const auto& group : F.LayerFlags) {
        for (int b = 0; b < 32; ++b) {
            std::uint8_t packed = 0;
            for (int k = 0; k < 8; ++k)
                if (group[8 * b + k]) packed = static_cast<std::uint8_t>(packed | (1u << k));
            WriteByte(S, packed);
        }
    }
    S->WriteBuffer(F.Misc9.data(), 9);
    // Stored inverted: an enabled view option is written as 0, and the reader compares with 0 to
    // get it back.
    WriteByte(S, Canvas.ViewOption() ? 0 : 1);
    WriteByte(S, Canvas.LineWidthMode());
    const std::uint8_t reserved[14] = {};
    S->WriteBuffer(reserved, 14);
    // The place of the count table is not known until the rest of the header is written, because
    // names and styles vary in length. Eight zero bytes hold the spot, and WriteWexFile puts the
    // real offset there.
    CountGapPos = S->GetPosition();
    WriteInt64(S, 0);
    SetProgressPos(20);

    const THeadSettings& h = F.HeadSettings;
    WriteByte(S, h.Flag1);
    WriteByte(S, h.Flag2 ? 1 : 0);
    WriteCood(S, h.Point1);
    WriteCood(S, h.Point2);
    WriteByte(S, h.Kind);
    WriteInt32(S, h.Color);
    // The count is stored in one byte, so 256 styles would be written as 0 and the reader would
    // take the first style for the fields after the list.
    if (F.TextStyles.size() > 255) throw EWexFormatError("文字スタイルが多すぎます");
    WriteByte(S, static_cast<std::uint8_t>(F.TextStyles.size()));
    for (const auto& style : F.TextStyles) {
        WriteWordString(S, style->Name);
        WriteCharSetBase(S, style->Base);
        WriteInt32(S, style->UseCount);
    }
    WriteByte(S, F.CurrentTextStyle);
    WriteByte(S, F.TextAlign);
    WriteByte(S, F.TextFlag);
    for (auto v : F.TextValues) WriteDouble(S, v);
    SetProgressPos(40);
    for (auto v : F.Values4) WriteDouble(S, v);
    for (const auto& row : F.Table6x6)
        for (auto v : row) WriteDouble(S, v);
    // Like the scales, the survey settings live in the canvas and are written for all 16 groups,
    // used or not, since no count precedes them.
    for (int g = 0; g < kFileGroups; ++g) WriteSurveySeting(S, Canvas.GetSurveySetting(static_cast<std::uint8_t>(g)));
    WriteDouble(S, F.Value6);
    WriteCood(S, F.Point3);
    WriteByte(S, F.Byte3);
    WritePrintSettings(S, F.PrintSettings);
    SetProgressPos(80);
    // Limits the count to the size of the Bookmarks array. The reader rejects a count above 32, so
    // the limit also keeps the file readable.
    const int bookmarks = std::min<int>(F.BookmarkCount, kMaxBookmarks);
    WriteByte(S, static_cast<std::uint8_t>(bookmarks));
    for (int i = 0; i < bookmarks; ++i) WriteBookmarkParams(S, F.Bookmarks[i]);
    for (const auto& record : F.GroupRecords) S->WriteBuffer(record.data(), kGroupRecordSize);
    WriteByte(S, F.Byte6);
    WriteByte(S, F.Byte4);
    WriteWord(S, F.Word1);
    WriteWord(S, F.Word2);
    WriteWord(S, F.Word3);
    WriteDouble(S, F.Value5);
    WriteByte(S, Canvas.SurveyDigits());
    WriteByte(S, Canvas.SurveyUnit());
    WriteByte(S, Canvas.DisplayLevel());
    WriteByte(S, F.Byte5);
    for (int g = 0; g < kFileGroups; ++g) WriteByte(S, Canvas.GetSurveySetting(static_cast<std::uint8_t>(g)).AreaDisplay);
    SetProgressPos(100);
}

// Fields 3 to 44 of a file of version V; the count table's position for V >= 6.
std::int64_t ReadHeader(TStream* S, TFileParamStruct& F, TWexCanvas& Canvas, int V) {
    // Version 0 and 1 files hold 16 layers per group for states and names, later ones 256. The
    // table index still steps by 256 per group, so layer 3 of group 2 lands at 515 in both cases
    // and layers from 16 on keep the values they had.
    const int L = V < 2 ? 16 : kFileLayers;
    ReadWordString(S, F.Title);
    for (auto& v : F.HeadValues) v = ReadInt32(S);
    F.HeadValue7 = ReadInt32(S);
    const std::int32_t paper = ReadInt32(S);
    // Files of this format never hold other kinds; such a value leaves the paper as it is.
    if (paper >= 0 && paper <= Zukei) Canvas.SetPaperSize(static_cast<TPaperSize>(paper));
    for (auto& v : F.GroupStates) v = ReadByte(S);
    for (auto& n : F.GroupNames) ReadWordString(S, n);
    // The decoded scale goes to both places that hold it: the parameter struct and the canvas. The
    // writer uses the canvas copy.
    for (int g = 0; g < kFileGroups; ++g) {
        const double scale = DecodeGroupScale(static_cast<std::uint32_t>(ReadInt32(S)));
        F.GroupScales[g] = scale;
        Canvas.SetGroupScale(static_cast<std::uint8_t>(g), scale);
    }
    for (auto& v : F.GroupValues) v = ReadInt32(S);
    for (auto& v : F.GroupOrder) v = ReadByte(S);
    // A real order has 0 at most once, so two leading zeros mean that no order was stored. The
    // groups then get their natural order 0 to 15.
    if (F.GroupOrder[0] == 0 && F.GroupOrder[1] == 0)
        for (int g = 0; g < kFileGroups; ++g) F.GroupOrder[g] = static_cast<std::uint8_t>(g);
    F.RelativeLinks = ReadByte(S) != 0;
    for (auto& group : F.LayerStates) ReadBytes(S, group.data(), L);
    for (int g = 0; g < kFileGroups; ++g)
        for (int l = 0; l < L; ++l) ReadWordString(S, F.LayerNames[g * kFileLayers + l]);
    if (V >= 2)
        for (int i = 0; i < kLayerNameCount; ++i) ReadWordString(S, F.LayerNames2[i]);
    // Unlike the states and names, the flags take the full 32 bytes per group in every version, so
    // L plays no part here.
    for (auto& group : F.LayerFlags) {
        for (int b = 0; b < 32; ++b) {
            const std::uint8_t packed = ReadByte(S);
            for (int k = 0; k < 8; ++k) group[8 * b + k] = (packed >> k) & 1;
        }
    }
    ReadBytes(S, F.Misc9.data(), 9);
    std::int64_t countTablePos = -1;
    // The version 6 block is 24 bytes long: two settings, 14 reserved bytes and the 8-byte offset
    // of the count table. Older files have no such offset, so -1 is returned and the caller finds
    // the table by skipping a fixed gap instead.
    if (V >= 6) {
        Canvas.SetViewOption(ReadByte(S) == 0);
        Canvas.SetLineWidthMode(ReadByte(S));
        Skip(S, 14);
        countTablePos = ReadInt64(S);
    } else {
        Skip(S, kOldViewBlock);
    }
    THeadSettings& h = F.HeadSettings;
    h.Flag1 = ReadByte(S);
    h.Flag2 = ReadByte(S) != 0;
    ReadCood(S, h.Point1, true);
    ReadCood(S, h.Point2, true);
    h.Kind = ReadByte(S);
    h.Color = ReadInt32(S);
    const int styles = ReadByte(S);
    // The parameter struct may still hold the styles of a file read earlier; without this the new
    // ones would be added behind them.
    F.TextStyles.clear();
    for (int i = 0; i < styles; ++i) {
        auto style = std::make_unique<TCharSet>();
        ReadWordString(S, style->Name);
        ReadCharSetBase(S, style->Base);
        style->UseCount = ReadInt32(S);
        F.TextStyles.push_back(std::move(style));
    }
    F.CurrentTextStyle = ReadByte(S);
    F.TextAlign = ReadByte(S);
    F.TextFlag = ReadByte(S);
    for (auto& v : F.TextValues) v = ReadDouble(S);
    for (auto& v : F.Values4) v = ReadDouble(S);
    for (auto& row : F.Table6x6)
        for (auto& v : row) v = ReadDouble(S);
    // Fills the canvas settings in place. This has to happen before the figures are read, since
    // survey points and lots are handed a pointer to the settings of their group.
    for (int g = 0; g < kFileGroups; ++g) ReadSurveySeting(S, Canvas.GetSurveySetting(static_cast<std::uint8_t>(g)));
    F.Value6 = ReadDouble(S);
    ReadCood(S, F.Point3, true);
    F.Byte3 = ReadByte(S);
    ReadPrintSettingsRecord(S, F.PrintSettings);
    const std::uint8_t bookmarks = ReadByte(S);
    // Raised before the loop, because a larger count would index past the 32 entries of the array.
    // Cutting it down would not help either: the unread bookmarks would be taken for the fields
    // after them.
    if (bookmarks > kMaxBookmarks) throw EWexFormatError("しおりの数が不正です");
    F.BookmarkCount = bookmarks;
    for (int i = 0; i < bookmarks; ++i) ReadBookmarkParams(S, L - 1, V >= 6, F.Bookmarks[i]);
    for (auto& record : F.GroupRecords) ReadBytes(S, record.data(), kGroupRecordSize);
    F.Byte6 = ReadByte(S);
    F.Byte4 = ReadByte(S);
    F.Word1 = ReadWord(S);
    F.Word2 = ReadWord(S);
    F.Word3 = ReadWord(S);
    F.Value5 = ReadDouble(S);
    Canvas.SetSurveyDigits(ReadByte(S));
    Canvas.SetSurveyUnit(ReadByte(S));
    Canvas.SetDisplayLevel(ReadByte(S));
    F.Byte5 = ReadByte(S);
    // AreaDisplay stands apart from the settings records read above, one byte per group, and
    // completes them.
    for (int g = 0; g < kFileGroups; ++g) Canvas.GetSurveySetting(static_cast<std::uint8_t>(g)).AreaDisplay = ReadByte(S);
    return countTablePos;
}

// ---- Figures ----

// One figure record of kind Kind; none when it is dropped (browse reading, a degenerate
// figure). A damaged record raises: the rest of the stream can no longer be read in step.
std::unique_ptr<TWexData> ReadOneFigure(TWexFileCtrl& Ctrl, TWexCanvas& Canvas, TStream* S, std::uint8_t Kind, int V,
                                        std::int32_t& MaxAttribute) {
    // The common part comes first in each record and gives the group and layer, which decide below
    // whether the figure is kept. MaxAttribute is passed through each record and ends up as the
    // canvas's attribute counter.
    TCommonRecord common;
    ReadCommonRecord(S, V, common, MaxAttribute);
    SetProgressPos(static_cast<int>(std::min<std::int64_t>(S->GetPosition(), INT32_MAX)));
    bool keep = true;
    // Browse reading keeps figures whose group and layer are both visible and gathers them in
    // group 0, layer 0. The mask with 15 holds the group index inside the 16 entries; the layer is
    // a byte and fits the 256 entries as it is.
    if (Ctrl.isForBrows) {
        const std::uint8_t g = common.Props.Group, l = common.Props.Layer;
        keep = Ctrl.FileParams.GroupStates[g & 15] != 0 && Ctrl.FileParams.LayerStates[g & 15][l] != 0;
        if (keep) {
            common.Props.Group = 0;
            common.Props.Layer = 0;
        }
    }
    std::unique_ptr<TWexData> figure;
    // Taken after the browse change above, so a figure moved to group 0 also uses the survey
    // settings of group 0.
    const std::uint8_t group = common.Props.Group;
    if (Kind == ftSurveyPt) {
        figure = ReadSurveyRecord(S, common, &Canvas.GetSurveySetting(group));
    } else if (Kind == ftSurveyArea) {
        // The lookup searches the canvas being filled, so a lot can be tied only to survey points
        // that were added before it.
        const TSurveyPointLookup lookup = [&Canvas](std::uint8_t G, std::int32_t Number) {
            return Canvas.FindSurveyPoint(G, Number);
        };
        figure = ReadKakutiRecord(S, common, lookup, &Canvas.GetSurveySetting(group));
    } else {
        figure = ReadFigureClassPart(S, Kind, common, V, MaxAttribute);
    }
    // Hidden figures are discarded only here, after their whole record was read. Returning earlier
    // would leave the stream in the middle of the record, and the next one would start at the
    // wrong byte.
    if (!figure || !keep) return nullptr;
    ApplyCommonRecord(*figure, common);
    return figure;
}

void ShowFiguresFailed() {
    ShowLibMessageDlg("フィーチャの読込みに失敗しました。\nファイルが壊れているかシステムリソースが不足している可能性があります。"
                      "再起動してみてください",
                      static_cast<int>(platform::ui::MessageType::Error), platform::ui::kOk);
}

std::string FolderOf(const std::string& Path) {
    // The result ends with the path separator, which is why callers append a file name to it
    // directly.
    return platform::vcl::ExtractFilePath(platform::files::ToAbsolutePath(Path));
}

// Path relative to Folder (both absolute), "../" for each folder climbed.
std::string RelativeTo(const std::string& Path, const std::string& Folder) {
    if (Path.empty()) return Path;
    const std::filesystem::path target(platform::files::NormalizeSeparators(platform::files::ToAbsolutePath(Path)));
    const std::filesystem::path base(platform::files::NormalizeSeparators(Folder));
    // Works on the text of the paths alone, without touching the disk. With the folder
    // /data/plans/ the file /data/survey/a.db becomes ../survey/a.db. When no relative form
    // exists, as between two drives, the result is empty and the path is stored unchanged.
    const std::filesystem::path rel = target.lexically_relative(base);
    return rel.empty() ? Path : rel.generic_string();
}

void LinkSurveyDatabases(TStream* S, const std::string& Path, TWexCanvas& Canvas, std::int32_t LinkMode,
                         const TWexFileCtrl::TMissingDatabaseAsk& Ask, std::int32_t& Result) {
    const std::string folder = FolderOf(Path);
    // One path is stored for each of the 16 groups, empty when the group has no link. The string
    // is read before LinkMode is looked at, so a mode that ignores links still leaves the stream
    // at the trailer.
    for (int g = 0; g < kFileGroups; ++g) {
        std::string stored;
        ReadWordString(S, stored);
        if (LinkMode >= 2) continue;
        const std::string expanded = stored.empty() ? stored : platform::files::ToAbsolutePath(stored, folder);
        std::string link = expanded;
        if (!expanded.empty() && !platform::files::FileExists(expanded)) {
            // The silent mode asks nothing: it records the missing database in the result and goes
            // on with the other groups.
            if (LinkMode == 1) {
                Result = kWexMissingSurveyDb;
                continue;
            }
            const std::string sameName = folder + platform::vcl::ExtractFileName(expanded);
            const bool inFolder = platform::files::FileExists(sameName);
            std::string located;
            // The callback learns through inFolder whether a file of the same name lies beside the
            // drawing. Answer 2, also assumed without a callback, leaves the group unlinked; 4
            // takes the path put in located, or nothing if that is empty; 6 takes the file beside
            // the drawing. Other answers keep the stored path.
            const int answer = Ask ? Ask(expanded, inFolder, located) : 2;
            if (answer == 2) continue;
            if (answer == 4) {
                if (located.empty()) continue;
                link = located;
            } else if (answer == 6) {
                link = sameName;
            }
        }
        if (!link.empty()) Canvas.LinkSurveyDatabase(static_cast<std::uint8_t>(g), link);
    }
}

void ReadTrailer(TStream* S, const std::string& Path, TWexCanvas& Canvas, int V, std::int32_t LinkMode,
                 std::int32_t& Result) {
    // A file may end right after the part before the trailer; that counts as a drawing without
    // title attributes or attribute data, not as damage.
    if (RemainingBytes(S) <= 0) return;
    const std::uint16_t lines = ReadWord(S);
    for (int i = 0; i < lines; ++i) {
        std::string line;
        ReadWordString(S, line);
        // Lines are appended, so a canvas that already holds title attributes keeps them in front
        // of those from the file.
        Canvas.GetTitleAttrs().push_back(line);
    }
    const std::uint8_t flags = ReadByte(S);
    if (flags & kAttributeFieldsBit) {
        TAttFieldPropList props;
        ReadAttFieldProps(S, props);
        for (const auto& p : props) Canvas.AddAttFieldProp(p, -1);
    }
    if (!(flags & kAttributeDatabaseBit)) return;
    std::string database;
    ReadWordString(S, database);
    // The path is the last item of the trailer, so returning here leaves nothing behind that a
    // later reader would need.
    if (LinkMode >= 2 || database.empty()) return;
    // From version 6 on, links are taken relative to the drawing's folder, as the survey
    // databases before it are.
    if (V >= 6) database = platform::files::ToAbsolutePath(database, FolderOf(Path));
    if (platform::files::FileExists(database)) {
        Canvas.LinkAttributeDatabase(database);
        return;
    }
    if (LinkMode == 1) {
        // There is a single result code, so this replaces a missing survey database reported just
        // before.
        Result = kWexMissingAttributeDb;
        return;
    }
    // In interactive mode a file of the same name beside the drawing is linked without asking, and
    // the user is told afterwards. The silent mode returned above and never uses this substitute.
    const std::string sameName = FolderOf(Path) + platform::vcl::ExtractFileName(database);
    if (platform::files::FileExists(sameName)) {
        Canvas.LinkAttributeDatabase(sameName);
        ShowLibMessageDlg("リンクされているSXF属性DBファイル \n" + database + "\n" +
                              " が見つかりませんでしたが同名のファイルが同一フォルダに" + "\n" +
                              "見つかったのでこれをリンクしました",
                          static_cast<int>(platform::ui::MessageType::Information), platform::ui::kOk);
    } else {
        ShowLibMessageDlg("リンクされているSXF属性DBファイル \n" + database + "\n" + " が見つかりませんでした",
                          static_cast<int>(platform::ui::MessageType::Warning), platform::ui::kOk);
    }
}

}  // namespace

std::uint32_t EncodeGroupScale(double Scale) {
    if (Scale <= 100) return static_cast<std::uint32_t>(static_cast<std::int64_t>(RoundHalfEven(100.0 / Scale)));
    // 32-bit arithmetic: the sum wraps as the stored value does.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(RoundHalfEven(Scale))) + kLargeScaleBase;
}

// Reverses EncodeGroupScale: 10000 gives 0.01 and 2147483847 gives 200. A stored 0 has no divisor
// to offer and reads as scale 1.
double DecodeGroupScale(std::uint32_t Stored) {
    if (Stored < kLargeScaleBase) return Stored == 0 ? 1.0 : 100.0 / Stored;
    return static_cast<double>(Stored - kLargeScaleBase);
}

// LinkMode 0 works with the user through messages and AskMissing, 1 reports problems through the
// result alone, and 2 or more ignores linked databases. A wrong signature or a refused version
// comes back as a result code before the canvas is changed; an unreadable version or a damaged
// header raises.
std::int32_t ReadWexFile(TWexFileCtrl& Ctrl, const std::string& Path, TWexCanvas& Canvas, std::int32_t LinkMode,
                         const TWexFileCtrl::TMissingDatabaseAsk& AskMissing) {
    std::int32_t maxAttribute = 0;
    TSharedStreamScope scope(Ctrl, Path, platform::vcl::fmOpenRead | platform::vcl::fmShareDenyWrite);
    // The records are read value by value: from memory, not one system call each.
    platform::vcl::TMemoryStream memory;
    memory.LoadFromStream(Ctrl.Stream());
    TStream* S = &memory;
    SetProgressMax(static_cast<int>(std::min<std::int64_t>(S->GetSize(), INT32_MAX)));

    char signature[kWexSignatureSize];
    // Uses Read and not ReadBuffer, so a file shorter than the signature is reported as another
    // format instead of raising.
    if (S->Read(signature, kWexSignatureSize) != kWexSignatureSize ||
        !SameAsciiNoCase(signature, kWexSignature, kWexSignatureSize))
        return kWexNotThisFormat;
    char versionText[5];
    ReadBytes(S, versionText, 5);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(versionText[3]) || !digit(versionText[4])) throw EWexFormatError("ファイルのバージョンが不正です");
    // Only the last two of the five characters count: 00012 gives 12. The three before them are
    // not checked.
    const int V = (versionText[3] - '0') * 10 + (versionText[4] - '0');
    if (V > kWexNewestVersion) {
        // A library session cannot ask; reading a layout it does not know would report a
        // drawing it did not read, so it refuses as the user's Cancel does.
        if (LibraryMode) return kWexNewerVersion;
        const int answer = ShowLibMessageDlg("実行中のWE_CAD Mepを超えるバージョンのファイルです\n"
                                             "開こうとしているファイルのバージョンはサポートしていない可能性があります\n"
                                             "正常に開くとこは保証出来ません。[無視]を選択するとトライします",
                                             static_cast<int>(platform::ui::MessageType::Warning),
                                             platform::ui::kCancel | platform::ui::kIgnore);
        if (answer == platform::ui::kResultCancel) return kWexNewerVersion;
    }

    std::int32_t result = kWexReadOk;
    // A silent conversion only reads: its linked databases open read-only.
    if (LinkMode == 1) Canvas.DatabaseReadOnly = true;
    // Stands outside the try block below, so damage in the header raises to the caller, while
    // damage in the figures or after them becomes a message or a result code.
    const std::int64_t countTablePos = ReadHeader(S, Ctrl.FileParams, Canvas, V);
    // From here on the attribute counter is set on every exit.
    struct TCounterScope {
        TWexCanvas& Canvas;
        std::int32_t& Max;
        ~TCounterScope() { Canvas.AttributeCounter = Max; }
    } counter{Canvas, maxAttribute};

    try {
        if (V >= 6) {
            // The offset comes from the file itself, so it is checked against the stream size
            // before the jump.
            if (countTablePos < 0 || countTablePos > S->GetSize()) throw EWexFormatError("図形数の位置が不正です");
            S->SetPosition(countTablePos);
        } else {
            Skip(S, kOldCountGap);
        }
        // All counts stand together ahead of the first record, so the whole table is read before
        // any figure.
        std::array<std::int32_t, kStoredFeatureKinds> counts{};
        for (auto& c : counts) {
            c = ReadInt32(S);
            // Every record holds at least its common part's bytes.
            if (c < 0 || c > RemainingBytes(S)) throw EWexFormatError("図形数が不正です");
        }
        for (int k = 0; k < kStoredFeatureKinds; ++k) {
            for (std::int32_t i = 0; i < counts[k]; ++i) {
                std::unique_ptr<TWexData> figure;
                try {
                    figure = ReadOneFigure(Ctrl, Canvas, S, static_cast<std::uint8_t>(k), V, maxAttribute);
                } catch (const ECreateError&) {
                    continue;  // the record was read whole; only this figure is lost
                }
                Canvas.AddData(std::move(figure), false);
            }
        }
        bool renamed = false;
        // The call stands left of the || on purpose: the other way round, the first renamed group
        // would stop the calls for the groups after it.
        for (int g = 0; g < kFileGroups; ++g) renamed = Canvas.RenameDuplicates(static_cast<std::uint8_t>(g)) || renamed;
        if (renamed)
            ShowLibMessageDlg("測点名又は画地名が重複していたため変更しました。\n重複名の後に(#)を加えています。",
                              static_cast<int>(platform::ui::MessageType::Information), platform::ui::kOk);
        // Files below version 6 have no list of survey databases; their trailer follows the
        // figures directly.
        if (V >= 6) LinkSurveyDatabases(S, Path, Canvas, LinkMode, AskMissing, result);
        ReadTrailer(S, Path, Canvas, V, LinkMode, result);
    } catch (const platform::vcl::Exception&) {
        // Figures added before the failure stay in the canvas. The interactive mode shows the
        // message and still returns the result as it stands, while the other modes return a code
        // that replaces any missing database reported earlier.
        if (LinkMode == 0) {
            ShowFiguresFailed();
        } else {
            result = kWexFiguresFailed;
        }
    }
    return result;
}

void WriteWexFile(TWexFileCtrl& Ctrl, const std::string& Path, const TWexCanvas& Canvas, std::int32_t LinkMode) {
    const int version = OldVersionFlag ? 6 : kWexNewestVersion;
    const TFileParamStruct& F = Ctrl.FileParams;
    {
        // Built in memory, the count table patched there, and written in one piece.
        platform::vcl::TMemoryStream memory;
        TStream* S = &memory;
        // The header accounts for the first 100 steps and each figure for one more, which is why
        // the counter below starts at 100.
        SetProgressMax(Canvas.GetDataCount() + 100);
        SetProgressPos(5);
        SetProgressText("作図環境書出中");
        std::int64_t gapPos = 0;
        WriteHeader(S, F, Canvas, version, gapPos);

        const std::int64_t countPos = S->GetPosition();
        // Fills in the offset left open by WriteHeader, then returns to the end, where the zeroed
        // count table and the figures follow.
        S->SetPosition(gapPos);
        WriteInt64(S, countPos);
        S->Seek(0, platform::vcl::soEnd);
        for (int k = 0; k < kStoredFeatureKinds; ++k) WriteInt32(S, 0);

        int progress = 100;
        std::unique_ptr<TImageSavingNotice> notice;
        for (int k = 0; k < kStoredFeatureKinds; ++k) {
            // Images take long to write: an interactive save says so while it writes them.
            if (k == ftImage && LinkMode == 0 && Canvas.GetImageCount() > 0)
                notice = std::make_unique<TImageSavingNotice>();
            // Closes the notice as soon as the kind after the images begins, so that it does not
            // stay up for the rest of the save.
            if (k == ftImage + 1) notice.reset();
            SetProgressText(std::string(kFeatureTypeNames[k]) + "書出中");
            std::int32_t written = 0;
            for (int g = 0; g < kFileGroups; ++g) {
                // Saves asking 256 layers one by one in a group that has no figure of this kind.
                if (Canvas.GetGroupDataCount(static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(g), false) == 0)
                    continue;
                for (int l = 0; l < kFileLayers; ++l) {
                    const int n = Canvas.GetLayerDataCount(static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(g),
                                                           false, static_cast<std::uint8_t>(l));
                    for (int i = 0; i < n; ++i) {
                        const TWexData* figure = Canvas.GetLayerData(static_cast<std::uint8_t>(k),
                                                                     static_cast<std::uint8_t>(g), i,
                                                                     static_cast<std::uint8_t>(l));
                        // Land lots are the one record whose form the version changes.
                        const bool stored =
                            figure && (k == ftSurveyArea
                                           ? static_cast<const TWexKakuti*>(figure)->WriteToStreamVersion(S, 0, version)
                                           : figure->WriteToStream(S, 0));
                        // Counts only records that were really written. The reader takes exactly
                        // this many, so a figure that reports false must not be included.
                        if (stored) ++written;
                        SetProgressPos(++progress);
                    }
                }
            }
            const std::int64_t end = S->GetPosition();
            // Entry k of the table is a 4-byte integer, so the count of kind 3 goes to countPos +
            // 12. Going back to the end afterwards is essential, as the next kind would otherwise
            // overwrite the table and the first records.
            S->SetPosition(countPos + 4 * k);
            WriteInt32(S, written);
            S->SetPosition(end);
        }

        const std::string folder = FolderOf(Path);
        for (int g = 0; g < kFileGroups; ++g) {
            std::string link = Canvas.GetSurveyDatabasePath(static_cast<std::uint8_t>(g));
            // Relative to the folder of the file being written, which is the folder the reader
            // resolves the links against. An empty link stays empty.
            if (F.RelativeLinks) link = RelativeTo(link, folder);
            WriteWordString(S, link);
        }
        SetProgressText("差し込み文字書出中");
        const auto& titles = Canvas.GetTitleAttrs();
        // The count is stored in 16 bits, so more than 65535 lines cannot be expressed.
        if (titles.size() > 0xFFFF) throw EWexFormatError("表題属性が多すぎます");
        WriteWord(S, static_cast<std::uint16_t>(titles.size()));
        for (const auto& line : titles) WriteWordString(S, line);
        std::uint8_t flags = 0;
        if (Canvas.GetAttFieldPropCount() > 0) flags |= kAttributeFieldsBit;
        if (Canvas.HasAttributeDatabase()) flags |= kAttributeDatabaseBit;
        WriteByte(S, flags);
        if (flags & kAttributeFieldsBit) {
            TAttFieldPropList props;
            for (int i = 0; i < Canvas.GetAttFieldPropCount(); ++i) props.push_back(*Canvas.GetAttFieldProp(i));
            WriteAttFieldProps(S, props);
        }
        // Written as the canvas holds it; RelativeLinks affects the survey databases only.
        if (flags & kAttributeDatabaseBit) WriteWordString(S, Canvas.GetAttributeDatabasePath());
        // Path is not touched by this function until the whole drawing stands in memory, so an
        // exception raised above leaves an existing file as it was.
        WriteThroughTemporary(Ctrl, Path, ".tmp-wex", memory.Memory(), memory.GetSize());
    }
}

}  // namespace tallis
