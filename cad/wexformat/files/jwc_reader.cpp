/*
 * Loads a JWC drawing into a canvas and the file parameters. ReadJwcFile copies the file into a
 * memory stream, checks its signature, then takes counts, paper and scale from the header texts
 * and the text styles, group scales and layer states from fixed tables. After that ReadLines,
 * ReadCircles, ReadTexts and ReadPoints run in file order, each starting where the one before left
 * the stream. They share a TJwcRead, whose Props are rewritten for the figure about to be made.
 * Layer states have to be in place before the first Accept call.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "cad/wexformat/files/jwc_format.h"
#include "cad/wexformat/files/wex_format.h"
#include "cad/wexformat/files/wex_old_records.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_text.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"

namespace tallis {

namespace {

using platform::vcl::TStream;

constexpr char kJwcFont[] = "ＭＳ ゴシック";
constexpr int kNoIcon = 4;

// The comma-separated fields of a header text, numbered from 1; the scan ends at a zero
// byte or after the 200 bytes.
class THeaderFields {
public:
    // Seeks to an absolute offset, so the caller's stream position is lost. ReadBuffer raises when
    // fewer than 200 bytes are left.
    THeaderFields(TStream* S, int Offset) {
        char text[200];
        S->SetPosition(Offset);
        S->ReadBuffer(text, sizeof text);
        std::string field;
        for (char c : text) {
            if (c == '\0') break;
            if (c == ',') {
                fields_.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        // Text after the last comma counts as a field only when there is some: "3,4," gives two
        // fields, "3,,4" gives three with an empty one in the middle.
        if (!field.empty()) fields_.push_back(field);
    }
    bool Has(int N) const { return N >= 1 && N <= static_cast<int>(fields_.size()); }
    // EConvertError for a field that is no number; Default for one that is not there.
    double Number(int N, double Default) const {
        // Default stands in for fields past the end of the list. A field that is present but empty
        // still goes to the conversion and raises there.
        if (!Has(N)) return Default;
        return platform::vcl::StrToFloat(platform::vcl::Trim(fields_[static_cast<std::size_t>(N - 1)]));
    }
    std::int32_t Integer(int N, std::int32_t Default) const {
        if (!Has(N)) return Default;
        return platform::vcl::StrToInt(platform::vcl::Trim(fields_[static_cast<std::size_t>(N - 1)]));
    }

private:
    std::vector<std::string> fields_;
};

// The total size of the text strings from the four hexadecimal numbers that start header
// text C: a number before a colon counts sixteen times, one before a comma once.
std::int64_t TextBlockSize(TStream* S) {
    char text[200];
    S->SetPosition(kJwcHeaderC);
    S->ReadBuffer(text, sizeof text);
    // Worked example: "0010:0004,0020:0008," gives 256, 4, 512 and 8, so the result is 520 - 260 =
    // 260. Numbers that are not there stay 0, and the result may then be negative; ReadTexts
    // clamps it.
    std::int64_t values[4] = {};
    int found = 0;
    std::string digits;
    for (char c : text) {
        if (found == 4 || c == ' ' || c == '\0') break;
        if (c == ':' || c == ',') {
            std::int32_t v = 0;
            // The "$" prefix makes the conversion read hexadecimal. An empty group of digits is
            // refused as well.
            if (!platform::vcl::TryStrToInt("$" + digits, v) || digits.empty())
                throw platform::vcl::EConvertError("'" + digits + "' is not a valid integer value");
            // Widened to 64 bits before the multiplication, since sixteen times a large 32-bit
            // value would overflow.
            values[found++] = c == ':' ? 16 * static_cast<std::int64_t>(v) : v;
            digits.clear();
        } else {
            digits += c;
        }
    }
    return (values[2] + values[3]) - (values[0] + values[1]);
}

// What the record readers share. The stream is borrowed from ReadJwcFile, and Props lives on from
// one record to the next, so a reader sets line type, width and colour again before it makes a
// figure.
struct TJwcRead {
    TWexFileCtrl& Ctrl;
    TWexCanvas& Canvas;
    TStream* S;
    double Scale = 1;  // paper millimetres per file unit
    TDataProps Props{};
};

// Whether a record of the layer byte (group x 16 + layer) makes a figure.
bool Accept(TJwcRead& R, std::uint8_t LayerByte) {
    // 0x2B means group 2, layer 11. Callers read the whole record before they ask, because a
    // refused record must still be consumed to keep the stream aligned.
    return AcceptRecord(R.Ctrl, R.Props, LayerByte >> 4, LayerByte & 15);
}

// Line type 9 becomes 0, other types pass unchanged. Colour and state are reset because Props
// still holds the values of the previous figure.
void SetRecordProps(TJwcRead& R, std::uint8_t LineType, std::uint8_t Pen) {
    R.Props.LineType = LineType == 9 ? 0 : LineType;
    R.Props.LineWidth = Pen;
    R.Props.Color = 0;
    R.Props.State = 0;
}

// Checks a count from the header before anything is allocated or looped over. Dividing the
// remaining bytes avoids the overflow that Count * Size could have: 50 bytes hold two 22-byte
// records, so a count of 3 raises.
void RequireRecords(TStream* S, std::int64_t Count, int Size) {
    if (Count < 0 || RemainingBytes(S) / Size < Count) throw platform::vcl::EReadError("Stream read error");
}

// A plain scaling without shift or flip. Infinite and NaN inputs stay so, which is what
// ReadCircles and ReadPoints test for afterwards.
TCood Scaled(const TJwcRead& R, float X, float Y) {
    return MakeCood(R.Scale * X, R.Scale * Y, 0);
}

// Called once after a whole block, so the user gets one message with the total, and none when the
// total is 0.
void ShowAbnormal(int Count, const char* What) {
    if (Count == 0) return;
    ShowLibMessageDlg(std::to_string(Count) + What, kNoIcon, platform::ui::kOk);
}

// The polyline that consecutive chained line records build.
class TPendingChain {
public:
    explicit TPendingChain(TJwcRead& R) : r_(R) {}
    void Start(const TDataProps& Props, const TCood& A, const TCood& B) {
        // A new first record ends a chain that never got its last one, so that its points are not
        // lost.
        Finish();
        // The whole polyline takes the properties of its first record; those of the later records
        // are not used.
        props_ = Props;
        points_ = {A, B};
        open_ = true;
    }
    bool Open() const { return open_; }
    void Append(const TCood& P) { points_.push_back(P); }
    void Finish() {
        if (!open_) return;
        // Cleared before the figure is added, so that a second Finish, such as the one at the end
        // of ReadLines, does not add it again.
        open_ = false;
        try {
            // Two points mean that no record followed the first one, and the chain is just a line.
            // An ECreateError drops this figure and reading goes on.
            if (points_.size() == 2) {
                r_.Canvas.AddData(std::make_unique<TWexLine>(props_, points_[0], points_[1], nullptr, nullptr), false);
            } else {
                r_.Canvas.AddData(std::make_unique<TWexPolyline>(props_, kPolyOpen, points_), false);
            }
        } catch (const ECreateError&) {
        }
    }

private:
    TJwcRead& r_;
    TDataProps props_;
    std::vector<TCood> points_;
    bool open_ = false;
};

// An ECreateError costs this one line; other exceptions pass through and end the read.
void AddLine(TJwcRead& R, const TCood& A, const TCood& B) {
    try {
        R.Canvas.AddData(std::make_unique<TWexLine>(R.Props, A, B, nullptr, nullptr), false);
    } catch (const ECreateError&) {
    }
}

void ReadLines(TJwcRead& R, std::int32_t Count) {
    // 22 bytes a record: four 4-byte floats and six single bytes.
    RequireRecords(R.S, Count, 22);
    TPendingChain chain(R);
    for (std::int32_t i = 0; i < Count; ++i) {
        float f[4];
        for (float& v : f) v = ReadOldFloat(R.S);
        const std::uint8_t lineType = ReadByte(R.S);
        const std::uint8_t pen = ReadByte(R.S);
        const std::uint8_t layer = ReadByte(R.S);
        SkipOld(R.S, 1);
        const std::uint8_t flag = ReadByte(R.S);
        SkipOld(R.S, 1);
        // Placed before the layer test so that refused records move the progress bar too; it is
        // first set after record 500.
        if (i % 500 == 499) SetProgressPos(static_cast<int>(R.S->GetPosition()));
        if (!Accept(R, layer)) continue;
        SetRecordProps(R, lineType, pen);
        const TCood a = Scaled(R, f[0], f[1]), b = Scaled(R, f[2], f[3]);
        // A plain line is added at once and leaves an open chain open.
        if (flag < kJwcChainFirst) {
            AddLine(R, a, b);
        } else if (flag < kJwcChainNext) {
            // A following record without an open chain, for example because the chain's first
            // record was on a refused layer, still counts as a line of its own.
            chain.Start(R.Props, a, b);
        } else if (!chain.Open()) {
            AddLine(R, a, b);
        } else {
            // Only the end point is added, as the start is taken to be the previous end. Three
            // records (0,0)-(1,0), (1,0)-(1,1), (1,1)-(0,1) give four vertices.
            chain.Append(b);
            if (flag >= kJwcChainLast) chain.Finish();
        }
    }
    // Adds a chain that is still open when the records run out.
    chain.Finish();
}

// Radians per file unit, at 65536 units to the degree: 5898240 units are 90 degrees. FileAngle in
// the writer is the inverse.
constexpr double kAngleUnit = kPi / 180.0 / 65536.0;

void ReadCircles(TJwcRead& R, std::int32_t Count) {
    // 32 bytes a record: three floats, a 16-bit flatness, three 32-bit angles, three bytes and
    // three skipped ones.
    RequireRecords(R.S, Count, 32);
    int abnormal = 0;
    for (std::int32_t i = 0; i < Count; ++i) {
        TStream* S = R.S;
        // Declarators are initialised from left to right, so the reads follow the file order. As
        // arguments of one call they would have no such order.
        const float cx = ReadOldFloat(S), cy = ReadOldFloat(S), radius = ReadOldFloat(S);
        const std::int16_t flat = ReadInt16(S);
        const std::int32_t start = ReadInt32(S), end = ReadInt32(S), rotation = ReadInt32(S);
        const std::uint8_t lineType = ReadByte(S), pen = ReadByte(S), layer = ReadByte(S);
        SkipOld(S, 3);
        if (!Accept(R, layer)) continue;
        SetRecordProps(R, lineType, pen);
        const TCood centre = Scaled(R, cx, cy);
        const double r = R.Scale * radius;
        if (!std::isfinite(r) || !std::isfinite(centre.X) || !std::isfinite(centre.Y)) {
            ++abnormal;
            continue;
        }
        // Taken in 64 bits, since the difference of two 32-bit angles can overflow.
        const std::int64_t sweep = static_cast<std::int64_t>(end) - start;
        // Equal angles mean a whole figure, not an empty one; the writer stores 0 and 0 for full
        // circles and ellipses.
        const bool full = sweep == 0 || sweep == kJwcFullTurn;
        const double a1 = start * kAngleUnit, a2 = end * kAngleUnit, rot = rotation * kAngleUnit;
        try {
            std::unique_ptr<TWexData> figure;
            if (flat == kJwcCircleFlatness) {
                // A circular arc has no rotation of its own, so the rotation is added to both its
                // angles. An elliptic arc keeps it apart, and its parameter angles are turned into
                // direction angles. A flatness of 7500 becomes 0.75.
                if (full)
                    figure = std::make_unique<TWexCircle>(R.Props, centre, r);
                else
                    figure = std::make_unique<TWexArc>(R.Props, centre, r, a1 + rot, a2 + rot, 0, nullptr, nullptr);
            } else {
                const double f = flat / 10000.0;
                if (full)
                    figure = std::make_unique<TWexEllipse>(R.Props, centre, r, f, rot);
                else
                    figure = std::make_unique<TWexEllipseArc>(R.Props, centre, r, f, rot, EllipseParamToAngle(f, r, a1),
                                                              EllipseParamToAngle(f, r, a2), 0);
            }
            R.Canvas.AddData(std::move(figure), false);
        } catch (const ECreateError&) {
        }
    }
    ShowAbnormal(abnormal, "個の異常円データ整理");
}

struct TJwcTextRecord {
    float X1, Y1, X2, Y2;
    std::int32_t Offset;
    std::uint8_t Style, Layer, Direction;
};

void ReadTexts(TJwcRead& R, std::int32_t Count, std::int64_t BlockSize) {
    RequireRecords(R.S, Count, 24);
    // All records are read before any text is made: the strings come after them, and a string ends
    // where the next record's begins.
    std::vector<TJwcTextRecord> records(static_cast<std::size_t>(Count));
    for (auto& t : records) {
        t.X1 = ReadOldFloat(R.S);
        t.Y1 = ReadOldFloat(R.S);
        t.X2 = ReadOldFloat(R.S);
        t.Y2 = ReadOldFloat(R.S);
        t.Offset = ReadInt32(R.S);
        t.Style = ReadByte(R.S);
        t.Layer = ReadByte(R.S);
        t.Direction = ReadByte(R.S);
        SkipOld(R.S, 1);
    }
    // The block ends where the file does when header C claims more.
    const std::int64_t size = std::clamp<std::int64_t>(BlockSize, 0, RemainingBytes(R.S));
    std::string block(static_cast<std::size_t>(size), '\0');
    if (size > 0) R.S->ReadBuffer(block.data(), size);
    TFileParamStruct& F = R.Ctrl.FileParams;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TJwcTextRecord& t = records[i];
        // Both ends are clamped so that 0 <= from <= to <= size and substr stays in range. Offsets
        // 0 and 6 in a block of 10 give the bytes 0 to 5 and 6 to 9; an offset smaller than the
        // one before leaves the earlier text empty.
        const std::int64_t from = std::clamp<std::int64_t>(t.Offset, 0, size);
        const std::int64_t to =
            std::clamp<std::int64_t>(i + 1 < records.size() ? records[i + 1].Offset : size, from, size);
        std::string text = block.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        // The slice usually includes the closing zero byte, so the text is cut there, and then to
        // 128 bytes.
        const auto zero = text.find('\0');
        if (zero != std::string::npos) text.resize(zero);
        if (text.size() > 128) text.resize(128);
        if (!Accept(R, t.Layer)) continue;
        // Styles 1 to 10 become indexes 0 to 9; other numbers fall to index 1, the second style.
        // UseCount rises only for accepted texts.
        const std::size_t entry = t.Style >= 1 && t.Style <= 10 ? t.Style - 1u : 1u;
        TCharSet& style = *F.TextStyles[entry];
        ++style.UseCount;
        // For a text the line type carries the 1-based style number and the line width the style's
        // pen.
        R.Props.LineType = static_cast<std::uint8_t>(entry + 1);
        R.Props.LineWidth = style.Base.Pen;
        R.Props.Color = 0;
        TTextSeting setting;
        setting.Base.FontName = kJwcFont;
        setting.Base = style.Base;
        // Unscaled points will do, since an even scaling does not change a direction.
        double angle = CoodAngle(MakeCood(t.X1, t.Y1, 0), MakeCood(t.X2, t.Y2, 0));
        // Vertical texts are stored with a direction of 32 or more. Their angle is turned by kPi2
        // and they hang from the top-left alignment 7 instead of the bottom-left 1.
        if (t.Direction >= 32) {
            setting.Vertical = 1;
            angle = NormalizeRadians(angle + kPi2);
            setting.Alignment = 7;
        } else {
            setting.Alignment = 1;
        }
        R.Canvas.AddData(std::make_unique<TWexText>(R.Props, Scaled(R, t.X1, t.Y1), text, setting, angle, 0), false);
    }
}

void ReadPoints(TJwcRead& R, std::int32_t Count) {
    RequireRecords(R.S, Count, 12);
    int abnormal = 0;
    for (std::int32_t i = 0; i < Count; ++i) {
        const float x = ReadOldFloat(R.S), y = ReadOldFloat(R.S);
        // Here the layer comes before the pen, the other way round than in lines and circles.
        const std::uint8_t layer = ReadByte(R.S), pen = ReadByte(R.S);
        SkipOld(R.S, 2);
        if (!Accept(R, layer)) continue;
        const TCood p = Scaled(R, x, y);
        // Pen 0 counts as abnormal, like a position that is not finite; such points are counted
        // for the message and left out.
        if (pen == 0 || !std::isfinite(p.X) || !std::isfinite(p.Y)) {
            ++abnormal;
            continue;
        }
        R.Props.LineType = 3;
        R.Props.LineWidth = pen;
        R.Props.Color = 0;
        R.Canvas.AddData(std::make_unique<TWexMarker>(R.Props, 0.3, 0, 0, 0, p), false);
    }
    ShowAbnormal(abnormal, "個の異常点データ整理");
}

}  // namespace

// Takes off the 3 that JwcPaperCode adds, so code 8 becomes 5; negative codes become 0.
int JwcPaperIndex(int Code) {
    // Codes beyond the figure paper cannot be drawn on; they are taken as the last paper.
    return std::clamp(Code > 7 ? Code - 3 : Code, 0, static_cast<int>(Zukei));
}

// Sizes after A4 move up by 3 and leave a gap in the codes.
int JwcPaperCode(TPaperSize Paper) {
    return Paper > A4 ? Paper + 3 : Paper;
}

// Gives kWexNotThisFormat when the signature differs. The head settings, text styles and print
// settings have been reset by then, while the canvas is still untouched.
std::int32_t ReadJwcFile(TWexFileCtrl& Ctrl, const std::string& FileName, TWexCanvas& Canvas) {
    TFileParamStruct& F = Ctrl.FileParams;
    F.HeadSettings = THeadSettings{0, false, MakeCood(10, 10, 0), MakeCood(0, 0, 0), 1, 0x808000};
    // Exactly ten styles are made: the file's style tables hold ten values each, and ReadTexts
    // indexes 0 to 9 without a check.
    F.TextStyles.clear();
    for (int i = 1; i <= 10; ++i) {
        auto style = std::make_unique<TCharSet>();
        style->Name = "Jwc_f" + std::to_string(i);
        style->Base.FontName = kJwcFont;
        F.TextStyles.push_back(std::move(style));
    }
    F.Point3 = MakeCood(0, 0, 0);
    F.Byte3 = 1;
    ReadPrintSettings(1, F.PrintSettings);

    TSharedStreamScope scope(Ctrl, FileName, platform::vcl::fmOpenRead | platform::vcl::fmShareDenyNone);
    // Parsed from the file's bytes in memory rather than by a read of the file per field.
    platform::vcl::TMemoryStream memory;
    memory.LoadFromStream(Ctrl.Stream());
    TStream* S = &memory;
    SetProgressMax(static_cast<int>(std::min<std::int64_t>(S->GetSize(), INT32_MAX)));
    char head[kJwcSignatureSize];
    // Read is used and not ReadBuffer, so a file shorter than the signature gives the return code
    // and no exception.
    if (S->Read(head, kJwcSignatureSize) != kJwcSignatureSize || std::memcmp(head, kJwcSignature, kJwcSignatureSize) != 0)
        return kWexNotThisFormat;
    // The byte at 22 tells how the group scales are stored: 'f' for floats, otherwise 16-bit
    // integers.
    S->SetPosition(22);
    const bool floatScales = ReadByte(S) == 'f';

    TJwcRead R{Ctrl, Canvas, S};
    const THeaderFields a(S, kJwcHeaderA);
    const std::int32_t lines = a.Integer(1, 0), circles = a.Integer(2, 0), texts = a.Integer(3, 0),
                       points = a.Integer(4, 0);
    const int tablePoints = std::clamp(a.Integer(5, 0), 0, kJwcMaxTablePoints);
    F.CurrentTextStyle = static_cast<std::uint8_t>(std::clamp(a.Integer(6, 1), 1, 10) - 1);
    // The field holds group x 16, so 48 means group 3.
    const int writeGroup = (a.Integer(11, 0) / 16) & 15;
    const int paper = JwcPaperIndex(a.Integer(12, 3));
    double width = a.Number(31, 0);
    // A width of 0 is treated like a missing one, because the scale divides by it. A paper 420
    // wide over 1000 units gives 0.42.
    if (width == 0) width = kJwcDrawingWidth;
    Canvas.SetPaperSize(static_cast<TPaperSize>(paper));
    R.Scale = kPaperTable[static_cast<std::size_t>(paper)].Width / width;

    const THeaderFields b(S, kJwcHeaderB);
    for (int k = 0; k < 3; ++k) F.TextValues[k] = b.Number(11 + k, F.TextValues[k]);
    // The second three fields are taken backwards: 16, 15, 14 go to values 3, 4, 5.
    for (int k = 0; k < 3; ++k) F.TextValues[3 + k] = b.Number(16 - k, F.TextValues[3 + k]);
    const int h = std::clamp(b.Integer(18, 0), 0, 2), v = std::clamp(b.Integer(19, 0), 0, 2);
    // Combines column and row, both 0 to 2, into an alignment from 1 to 9: h = 2, v = 1 gives 6.
    F.TextAlign = static_cast<std::uint8_t>(v * 3 + 1 + h);
    const std::int64_t blockSize = TextBlockSize(S);

    // The header reads have moved the stream. From here to the layer states it is read straight
    // on, with two bytes between the style tables.
    S->SetPosition(kJwcStyles);
    for (auto& style : F.TextStyles) style->Base.Pen = static_cast<std::uint8_t>(ReadInt16(S) & 0xFF);
    SkipOld(S, 2);
    for (auto& style : F.TextStyles) style->Base.Width = ReadInt16(S);
    SkipOld(S, 2);
    for (auto& style : F.TextStyles) style->Base.Height = ReadInt16(S);
    SkipOld(S, 2);
    for (auto& style : F.TextStyles) {
        style->Base.Spacing = ReadInt16(S);
        style->UseCount = 0;
    }
    for (int g = 0; g < kFileGroups; ++g) {
        const double value = floatScales ? static_cast<double>(ReadOldFloat(S)) : ReadInt16(S);
        // A scale of 0 says nothing: the group keeps its scale.
        if (value == 0 || !std::isfinite(value)) continue;
        // The file holds the denominator: 100 means a scale of 0.01.
        F.GroupScales[g] = 1 / value;
        Canvas.SetGroupScale(static_cast<std::uint8_t>(g), 1 / value);
    }
    std::uint8_t groupEdit[16], layerEdit[256], groupShow[16], layerShow[256], writeLayers[16];
    S->ReadBuffer(groupEdit, 16);
    S->ReadBuffer(layerEdit, 256);
    S->ReadBuffer(groupShow, 16);
    S->ReadBuffer(layerShow, 256);
    S->ReadBuffer(writeLayers, 16);
    for (int g = 0; g < kFileGroups; ++g) {
        // 2 when the edit flag is set, 1 when only the show flag is, otherwise 0. The write layer
        // and the write group get 3 afterwards, which overrides these.
        F.GroupStates[g] = groupEdit[g] == 1 ? 2 : 0;
        if (groupShow[g] == 1 && F.GroupStates[g] != 2) F.GroupStates[g] = 1;
        for (int l = 0; l < 16; ++l) {
            std::uint8_t& state = F.LayerStates[g][l];
            state = layerEdit[16 * g + l] == 1 ? 2 : 0;
            if (layerShow[16 * g + l] == 1 && state != 2) state = 1;
        }
        F.LayerStates[g][writeLayers[g] % 16] = 3;
    }
    F.GroupStates[writeGroup] = 3;

    // The table points are taken after the states, which decide what browsing keeps.
    const std::int64_t records = S->GetPosition();
    for (int i = 0; i < tablePoints; ++i) {
        // X, Y and layer sit in three separate tables: the second point (i = 1) is read from 808,
        // 1212 and 1610.
        S->SetPosition(804 + 4 * i);
        const float x = ReadOldFloat(S);
        S->SetPosition(1208 + 4 * i);
        const float y = ReadOldFloat(S);
        S->SetPosition(1609 + i);
        if (!Accept(R, ReadByte(S))) continue;
        R.Props.LineType = 0;
        R.Props.LineWidth = 7;
        R.Props.Color = 0;
        Canvas.AddData(std::make_unique<TWexMarker>(R.Props, 1.0, 0, 0, 0, Scaled(R, x, y)), false);
    }
    S->SetPosition(records);


    SetProgressPos(static_cast<int>(S->GetPosition()));
    // None of the four readers seeks, so their order is the file's order.
    ReadLines(R, lines);
    SetProgressPos(static_cast<int>(S->GetPosition()));
    ReadCircles(R, circles);
    SetProgressPos(static_cast<int>(S->GetPosition()));
    ReadTexts(R, texts, blockSize);
    SetProgressPos(static_cast<int>(S->GetPosition()));
    ReadPoints(R, points);
    SetProgressPos(static_cast<int>(S->GetPosition()));
    // Browsing stops here and leaves the layer and group names as they are.
    if (Ctrl.isForBrows) return kWexReadOk;
    // The file has 16 layers a group, but the names are indexed in steps of kFileLayers.
    for (int g = 0; g < kFileGroups; ++g)
        for (int l = 0; l < 16; ++l) F.LayerNames[g * kFileLayers + l] = ReadOldField(S, 8);
    for (auto& name : F.GroupNames) name = ReadOldField(S, 16);
    return kWexReadOk;
}

}  // namespace tallis
