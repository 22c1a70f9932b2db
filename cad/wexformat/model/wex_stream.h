// The value encodings every binary file of the model is built from: points, end marks,
// strings with a length prefix, character-set and text-setting records, flag bits, fill
// brushes, region element lists and the bookmark record. Little-endian, no gaps.
//
// Each operation reads or writes at the stream's position. A stream that ends early
// raises the stream's EReadError. Counts and lengths read from the data are checked
// against the bytes that remain before anything is allocated; a damaged record (an
// over-long string, an unknown region code) raises EWexFormatError. A text too long for
// its encoding is refused on writing with EWexFormatError, never cut.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/wexformat/model/wex_records.h"
#include "cad/wexformat/model/wex_region.h"
#include "cad/wexformat/model/wex_types.h"
#include "platform/vcl/brush.h"
#include "platform/vcl/rtl/streams.h"

namespace tallis {

using platform::vcl::TStream;

class EWexFormatError : public platform::vcl::EStreamError {
public:
    using EStreamError::EStreamError;
};

// The longest text a word string holds (its record keeps 256 bytes and a terminator),
// and the largest length a stored word string may give.
inline constexpr std::size_t kWordStringMaxText = 256;
inline constexpr std::size_t kWordStringMaxStored = 257;

// Raw little-endian values.
void WriteByte(TStream* Stream, std::uint8_t Value);
void WriteInt16(TStream* Stream, std::int16_t Value);
void WriteWord(TStream* Stream, std::uint16_t Value);
void WriteInt32(TStream* Stream, std::int32_t Value);
void WriteDouble(TStream* Stream, double Value);
std::uint8_t ReadByte(TStream* Stream);
std::int16_t ReadInt16(TStream* Stream);
std::uint16_t ReadWord(TStream* Stream);
std::int32_t ReadInt32(TStream* Stream);
double ReadDouble(TStream* Stream);
// The bytes from the position to the end.
std::int64_t RemainingBytes(TStream* Stream);

// X, Y, Z as three doubles; KeepZ false reads Z and sets it to 0.
void WriteCood(TStream* Stream, const TCood& Point);
void ReadCood(TStream* Stream, TCood& Point, bool KeepZ);

// Kind (1 byte), Size, Angle: 17 bytes.
void WriteArrowRecord(TStream* Stream, const TArrowRecord& Record);
void ReadArrowRecord(TStream* Stream, TArrowRecord& Record);

// N = length + 1 as 16 bits, the text and a zero byte. Texts above 256 bytes are refused.
void WriteWordString(TStream* Stream, const std::string& Text);
// N, then N bytes; the text is those bytes up to the first zero. N above 257 is refused.
void ReadWordString(TStream* Stream, std::string& Text);
// Length as one byte, then the bytes. Texts above 255 bytes are refused.
void WriteByteString(TStream* Stream, const std::string& Text);
// L, then L bytes; the text is those bytes up to the first zero.
void ReadByteString(TStream* Stream, std::string& Text);
// Length as 16 bits, then the bytes. Texts above 65535 bytes are refused.
void WriteCountedString(TStream* Stream, const std::string& Text);
// L, then exactly L bytes.
void ReadCountedString(TStream* Stream, std::string& Text);

// Pen (1 byte), Height, Width, Spacing as 16 bits, FontName as a word string, Color.
// Sizes beyond 16 bits are refused on writing.
void WriteCharSetBase(TStream* Stream, const TCharSetBase& Record);
void ReadCharSetBase(TStream* Stream, TCharSetBase& Record);

// Four bytes, 1 or 0: bits 0, 1, 2, 3 of Flags.
void WriteFlagBits(TStream* Stream, std::uint8_t Flags);
void ReadFlagBits(TStream* Stream, std::uint8_t& Flags);

void WriteTextSetting(TStream* Stream, const TTextSeting& Setting);
void ReadTextSetting(TStream* Stream, TTextSeting& Setting);

// Style ordinal (1 byte), colour, 1 and a BMP file image when the brush has a bitmap that
// is not empty, else 0.
void WriteBrush(TStream* Stream, const platform::vcl::TBrush& Brush);
// A new brush; the BMP image's own size tells where it ends. A style beyond the brush
// styles or a damaged image is refused.
std::unique_ptr<platform::vcl::TBrush> ReadBrush(TStream* Stream);

// Count elements, each a code byte (0 vertex, 1 circle, 2 arc) and its fields, appended
// to List. An element of any other code is its code byte alone and adds nothing.
void ReadRegionList(TStream* Stream, std::int32_t Count, TWexRegionList& List);

void WriteBookmarkParams(TStream* Stream, const TBookMarkParams& Bookmark);
// LayersPerGroupMinusOne is 255 for current files, 15 for old ones; Full reads the group
// runs of format version 6 and above, else they get their defaults.
void ReadBookmarkParams(TStream* Stream, int LayersPerGroupMinusOne, bool Full,
                        TBookMarkParams& Bookmark);

// Copies a file over an existing target; true on success.
bool CopyDrawingFile(const std::string& Source, const std::string& Target);

}  // namespace tallis
