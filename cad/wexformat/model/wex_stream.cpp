/*
 * Turns the model's values into bytes and back, with every scalar going through WriteValue or
 * ReadValue and the larger records built from those. Nothing in the data names a field, so each
 * reader must take the fields in exactly the order and width its writer used; a change to one side
 * needs the same change to the other. Readers that take a length or count compare it with
 * RemainingBytes first and give up through Damaged. Each call moves the stream on, so a failure
 * part way leaves the position inside the record.
 */
#include "cad/wexformat/model/wex_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/files/files.h"
#include "platform/imaging/dib_format.h"

namespace tallis {

namespace {

// The texts say that the drawing data is damaged and that a string is too long. CheckedInt16 uses
// the second for numbers as well.
constexpr const char* kDamaged = "図面データが壊れています";
constexpr const char* kTooLong = "文字列が長すぎます";

// Being noreturn, it lets the code after a failed check or a catch block rely on the checked
// value.
[[noreturn]] void Damaged() {
    throw EWexFormatError(kDamaged);
}

// Used for single scalars only. Structures are written field by field, so their padding and memory
// layout never reach the file.
template <class T>
void WriteValue(TStream* Stream, T Value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &Value, sizeof(T));  // the machine is little-endian, as the files
    Stream->WriteBuffer(bytes, sizeof(T));
}

template <class T>
T ReadValue(TStream* Stream) {
    unsigned char bytes[sizeof(T)];
    // Throws when the data ends early, so a half-filled value is never returned.
    Stream->ReadBuffer(bytes, sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Length bytes of text, refused when the data cannot hold them.
std::string ReadBytes(TStream* Stream, std::size_t Length) {
    // Comes before the string is made, so a false length cannot make it allocate more than the
    // data holds. With 10 bytes left, a length of 65535 ends here.
    if (static_cast<std::int64_t>(Length) > RemainingBytes(Stream)) Damaged();
    std::string bytes(Length, '\0');
    if (Length) Stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(Length));
    return bytes;
}

// Bytes without a zero are kept whole; "AB", a zero and "C" give "AB".
std::string UpToZero(std::string Bytes) {
    const std::size_t zero = Bytes.find('\0');
    if (zero != std::string::npos) Bytes.resize(zero);
    return Bytes;
}

// A plain cast would wrap without notice: 40000 would be stored as -25536.
std::int16_t CheckedInt16(std::int32_t Value) {
    if (Value < INT16_MIN || Value > INT16_MAX) throw EWexFormatError(kTooLong);
    return static_cast<std::int16_t>(Value);
}

// No length is stored, so the array's size in the record type is itself part of the file format.
// Changing it there shifts everything that follows in the file.
template <std::size_t N>
void WriteRun(TStream* Stream, const std::array<std::uint8_t, N>& Run) {
    Stream->WriteBuffer(Run.data(), N);
}

template <std::size_t N>
void ReadRun(TStream* Stream, std::array<std::uint8_t, N>& Run) {
    Stream->ReadBuffer(Run.data(), N);
}

}  // namespace

// These wrappers fix the width by name. Calling the template directly would take it from the
// argument, and a sum of two bytes, being an int, would go out as four bytes.
void WriteByte(TStream* Stream, std::uint8_t Value) {
    WriteValue(Stream, Value);
}
void WriteInt16(TStream* Stream, std::int16_t Value) {
    WriteValue(Stream, Value);
}
void WriteWord(TStream* Stream, std::uint16_t Value) {
    WriteValue(Stream, Value);
}
void WriteInt32(TStream* Stream, std::int32_t Value) {
    WriteValue(Stream, Value);
}
void WriteDouble(TStream* Stream, double Value) {
    WriteValue(Stream, Value);
}
std::uint8_t ReadByte(TStream* Stream) {
    return ReadValue<std::uint8_t>(Stream);
}
std::int16_t ReadInt16(TStream* Stream) {
    return ReadValue<std::int16_t>(Stream);
}
std::uint16_t ReadWord(TStream* Stream) {
    return ReadValue<std::uint16_t>(Stream);
}
std::int32_t ReadInt32(TStream* Stream) {
    return ReadValue<std::int32_t>(Stream);
}
double ReadDouble(TStream* Stream) {
    return ReadValue<double>(Stream);
}

std::int64_t RemainingBytes(TStream* Stream) {
    const std::int64_t rest = Stream->GetSize() - Stream->GetPosition();
    // A position beyond the end counts as nothing left, so the length and count checks never
    // compare with a negative number.
    return rest > 0 ? rest : 0;
}

void WriteCood(TStream* Stream, const TCood& Point) {
    WriteDouble(Stream, Point.X);
    WriteDouble(Stream, Point.Y);
    WriteDouble(Stream, Point.Z);
}

void ReadCood(TStream* Stream, TCood& Point, bool KeepZ) {
    Point.X = ReadDouble(Stream);
    Point.Y = ReadDouble(Stream);
    Point.Z = ReadDouble(Stream);
    // Z is dropped only after it was read: a point takes 24 bytes either way, and skipping the
    // read would misplace the next field.
    if (!KeepZ) Point.Z = 0;
}

void WriteArrowRecord(TStream* Stream, const TArrowRecord& Record) {
    WriteByte(Stream, Record.Kind);
    WriteDouble(Stream, Record.Size);
    WriteDouble(Stream, Record.Angle);
}

void ReadArrowRecord(TStream* Stream, TArrowRecord& Record) {
    Record.Kind = ReadByte(Stream);
    Record.Size = ReadDouble(Stream);
    Record.Angle = ReadDouble(Stream);
}

void WriteWordString(TStream* Stream, const std::string& Text) {
    // Checked before anything is written, so a refused text leaves the stream as it was.
    if (Text.size() > kWordStringMaxText) throw EWexFormatError(kTooLong);
    // The stored length counts the terminator: "AB" becomes 03 00 41 42 00 and an empty text 01 00
    // 00. The longest text, 256 bytes, therefore gives 257, the most ReadWordString accepts.
    WriteWord(Stream, static_cast<std::uint16_t>(Text.size() + 1));
    Stream->WriteBuffer(Text.c_str(), static_cast<std::int64_t>(Text.size() + 1));
}

void ReadWordString(TStream* Stream, std::string& Text) {
    const std::uint16_t n = ReadWord(Stream);
    // A length of 0 passes and gives an empty text, although the writer stores at least 1.
    if (n > kWordStringMaxStored) Damaged();
    Text = UpToZero(ReadBytes(Stream, n));
}

void WriteByteString(TStream* Stream, const std::string& Text) {
    if (Text.size() > 255) throw EWexFormatError(kTooLong);
    WriteByte(Stream, static_cast<std::uint8_t>(Text.size()));
    if (!Text.empty()) Stream->WriteBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
}

// One byte cannot exceed the writer's limit of 255, so only the bytes that remain need checking,
// which ReadBytes does.
void ReadByteString(TStream* Stream, std::string& Text) {
    const std::uint8_t n = ReadByte(Stream);
    Text = UpToZero(ReadBytes(Stream, n));
}

void WriteCountedString(TStream* Stream, const std::string& Text) {
    if (Text.size() > 0xFFFF) throw EWexFormatError(kTooLong);
    WriteWord(Stream, static_cast<std::uint16_t>(Text.size()));
    if (!Text.empty()) Stream->WriteBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
}

void ReadCountedString(TStream* Stream, std::string& Text) {
    const std::uint16_t n = ReadWord(Stream);
    // Not cut at a zero byte, unlike the other two string readers, so data with zeros inside comes
    // back unchanged.
    Text = ReadBytes(Stream, n);
}

void WriteCharSetBase(TStream* Stream, const TCharSetBase& Record) {
    // All three sizes are converted before the first byte goes out, so one out of range does not
    // leave a partial record behind.
    const std::int16_t height = CheckedInt16(Record.Height);
    const std::int16_t width = CheckedInt16(Record.Width);
    const std::int16_t spacing = CheckedInt16(Record.Spacing);
    WriteByte(Stream, Record.Pen);
    WriteInt16(Stream, height);
    WriteInt16(Stream, width);
    WriteInt16(Stream, spacing);
    WriteWordString(Stream, Record.FontName);
    WriteInt32(Stream, Record.Color);
}

void ReadCharSetBase(TStream* Stream, TCharSetBase& Record) {
    Record.Pen = ReadByte(Stream);
    Record.Height = ReadInt16(Stream);
    Record.Width = ReadInt16(Stream);
    Record.Spacing = ReadInt16(Stream);
    ReadWordString(Stream, Record.FontName);
    Record.Color = ReadInt32(Stream);
}

void WriteFlagBits(TStream* Stream, std::uint8_t Flags) {
    // Bits 4 to 7 are not stored. Flags 5 gives the bytes 1, 0, 1, 0.
    for (int bit = 0; bit < 4; ++bit) WriteByte(Stream, (Flags >> bit) & 1);
}

void ReadFlagBits(TStream* Stream, std::uint8_t& Flags) {
    // Cleared first because the loop only sets bits; old ones would otherwise survive. A byte
    // other than 0 counts as set, not just 1.
    Flags = 0;
    for (int bit = 0; bit < 4; ++bit)
        if (ReadByte(Stream) != 0) Flags |= static_cast<std::uint8_t>(1u << bit);
}

// The font name is the only part of varying length: with L bytes of name the setting takes 29 + L,
// so 34 for a name of five. The frame flags take four of those bytes.
void WriteTextSetting(TStream* Stream, const TTextSeting& Setting) {
    WriteCharSetBase(Stream, Setting.Base);
    WriteByte(Stream, Setting.Alignment);
    WriteByte(Stream, Setting.Vertical);
    WriteInt32(Stream, Setting.ExtraValue);
    WriteInt32(Stream, Setting.BackColor);
    WriteByte(Stream, Setting.ExtraByte);
    WriteFlagBits(Stream, Setting.FrameFlags);
}

void ReadTextSetting(TStream* Stream, TTextSeting& Setting) {
    ReadCharSetBase(Stream, Setting.Base);
    Setting.Alignment = ReadByte(Stream);
    Setting.Vertical = ReadByte(Stream);
    Setting.ExtraValue = ReadInt32(Stream);
    Setting.BackColor = ReadInt32(Stream);
    Setting.ExtraByte = ReadByte(Stream);
    ReadFlagBits(Stream, Setting.FrameFlags);
}

void WriteBrush(TStream* Stream, const platform::vcl::TBrush& Brush) {
    WriteByte(Stream, static_cast<std::uint8_t>(Brush.Style));
    WriteInt32(Stream, static_cast<std::int32_t>(Brush.Color));
    platform::vcl::TBitmap* bitmap = Brush.Bitmap();
    // A bitmap object without an image counts as none; the marker byte must be 0 then, or the
    // reader would look for a file header.
    const bool withBitmap = bitmap && !bitmap->Empty();
    WriteByte(Stream, withBitmap ? 1 : 0);
    if (withBitmap) bitmap->SaveToStream(Stream);
}

std::unique_ptr<platform::vcl::TBrush> ReadBrush(TStream* Stream) {
    auto brush = std::make_unique<platform::vcl::TBrush>();
    const std::uint8_t style = ReadByte(Stream);
    // Checked before the cast, so the brush never holds a style outside the enumeration.
    if (style > platform::vcl::bsDiagCross) Damaged();
    brush->Style = static_cast<platform::vcl::TBrushStyle>(style);
    brush->Color = static_cast<COLORREF>(ReadInt32(Stream));
    if (ReadByte(Stream) == 0) return brush;
    // The image ends where its file header says; the bitmap reader takes every byte it
    // is given, so it gets exactly that many.
    platform::imaging::BmpFileHeader file{};
    const std::int64_t start = Stream->GetPosition();
    Stream->ReadBuffer(&file, sizeof file);
    // The header has been read by now, so its size is added back to compare with bfSize, which
    // counts from the start of the image. For an image of 100 bytes with a 14-byte header, 86
    // remain and 86 + 14 just fits.
    if (file.bfType != platform::imaging::kBmpMagic || file.bfSize < sizeof file ||
        static_cast<std::int64_t>(file.bfSize) > RemainingBytes(Stream) + std::int64_t{sizeof file})
        Damaged();
    // Back to the start, because the copy must include the file header that was only looked at.
    Stream->SetPosition(start);
    platform::vcl::TMemoryStream image;
    image.CopyFrom(Stream, file.bfSize);
    image.SetPosition(0);
    auto bitmap = std::make_unique<platform::vcl::TBitmap>();
    try {
        // A bad image is reported as damaged drawing data, like other faults in the record. Other
        // exceptions pass through unchanged.
        bitmap->LoadFromStream(&image);
    } catch (const platform::vcl::EInvalidGraphic&) {
        Damaged();
    }
    // The brush owns the bitmap from here on; until then the unique_ptr frees it if loading fails.
    brush->TakeBitmap(std::move(bitmap));
    return brush;
}

void ReadRegionList(TStream* Stream, std::int32_t Count, TWexRegionList& List) {
    // Every element takes at least its code byte; room is reserved only for elements
    // that carry a point, as an unknown code is one byte and adds nothing.
    constexpr std::int64_t kSmallestElement = 1 + 24;
    const std::int64_t rest = RemainingBytes(Stream);
    // Even elements of one byte each could not fill a count larger than the bytes left.
    if (Count < 0 || Count > rest) Damaged();
    // With 250 bytes left and a count of 200, room is made for 10 elements, not 200. The list can
    // still grow past that, so this bounds the memory and not the result.
    List.reserve(List.size() +
                 static_cast<std::size_t>(std::min<std::int64_t>(Count, rest / kSmallestElement)));
    // New elements go after those already in List, and the ones read before an error stay there.
    for (std::int32_t i = 0; i < Count; ++i) {
        const std::uint8_t code = ReadByte(Stream);
        TCood centre, start, end;
        switch (code) {
        case 0:
            ReadCood(Stream, centre, false);
            List.push_back(std::make_unique<TWexRegionPt>(centre));
            break;
        case 1: {
            ReadCood(Stream, centre, false);
            const double radius = ReadDouble(Stream);
            List.push_back(std::make_unique<TWexRegionCircle>(centre, radius));
            break;
        }
        case 2: {
            ReadCood(Stream, centre, false);
            ReadCood(Stream, start, false);
            ReadCood(Stream, end, false);
            const double radius = ReadDouble(Stream);
            // Any nonzero byte becomes 2, so an arc has only the directions 0 and 2 whatever the
            // file holds.
            const std::uint8_t direction = ReadByte(Stream) != 0 ? 2 : 0;
            List.push_back(std::make_unique<TWexRegionArc>(centre, start, end, radius, direction));
            break;
        }
        default:
            break;
        }
    }
}

// Writes the full layout only, so its output has to be read with Full true and all the layers of
// each group.
void WriteBookmarkParams(TStream* Stream, const TBookMarkParams& b) {
    WriteWordString(Stream, b.Name);
    WriteRun(Stream, b.Bytes1);
    WriteRun(Stream, b.Bytes2);
    for (double v : b.Values) WriteDouble(Stream, v);
    for (std::int32_t v : b.Ints) WriteInt32(Stream, v);
    WriteCood(Stream, b.Point);
    WriteDouble(Stream, b.Value);
    WriteRun(Stream, b.GroupBytes);
    for (const auto& layers : b.LayerBytes) WriteRun(Stream, layers);
    for (const auto& run : b.GroupRuns) WriteRun(Stream, run);
    for (const auto& run : b.GroupTens) WriteRun(Stream, run);
    for (const auto& run : b.GroupFives) WriteRun(Stream, run);
    WriteRun(Stream, b.GroupSingles);
    for (const auto& run : b.GroupFours) WriteRun(Stream, run);
    WriteRun(Stream, b.Tail);
}

void ReadBookmarkParams(TStream* Stream, int LayersPerGroupMinusOne, bool Full,
                        TBookMarkParams& b) {
    // The value plus one is used below as a byte count into a fixed array, so this bound keeps the
    // read inside 256 entries.
    if (LayersPerGroupMinusOne < 0 || LayersPerGroupMinusOne > 255) Damaged();
    // Starts from a fresh record, so whatever a shorter layout does not supply has its default and
    // not a value from an earlier read.
    b = TBookMarkParams{};
    ReadWordString(Stream, b.Name);
    ReadRun(Stream, b.Bytes1);
    ReadRun(Stream, b.Bytes2);
    for (double& v : b.Values) v = ReadDouble(Stream);
    for (std::int32_t& v : b.Ints) v = ReadInt32(Stream);
    ReadCood(Stream, b.Point, false);
    b.Value = ReadDouble(Stream);
    ReadRun(Stream, b.GroupBytes);
    // With 15, each group supplies 16 bytes and its later entries keep their defaults. Reading a
    // full 256 would run into the fields after them.
    for (auto& layers : b.LayerBytes)
        Stream->ReadBuffer(layers.data(), LayersPerGroupMinusOne + 1);
    if (Full) {
        for (auto& run : b.GroupRuns) ReadRun(Stream, run);
        for (auto& run : b.GroupTens) ReadRun(Stream, run);
        for (auto& run : b.GroupFives) ReadRun(Stream, run);
        ReadRun(Stream, b.GroupSingles);
        for (auto& run : b.GroupFours) ReadRun(Stream, run);
        ReadRun(Stream, b.Tail);
        return;
    }
    // Stands in for the runs the shorter layout lacks. The first run numbers the groups 0 to 15 in
    // order; runs not set here keep the defaults from the reset above.
    for (int g = 0; g < 16; ++g) {
        b.GroupRuns[0][g] = static_cast<std::uint8_t>(g);
        b.GroupTens[g].fill(1);
        b.GroupSingles[g] = 3;
    }
    b.Tail = {255, 3};
}

bool CopyDrawingFile(const std::string& Source, const std::string& Target) {
    // The false lets an existing target be replaced. Every kind of failure comes back as the same
    // false, so a caller cannot tell a missing source from a target that could not be written.
    return platform::files::CopyFile(Source, Target, false) == platform::files::FileError::Ok;
}

}  // namespace tallis
