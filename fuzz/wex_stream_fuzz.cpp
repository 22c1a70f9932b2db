// Fuzz target of the vendor drawing model's stream readers: the common part of a figure
// record, region lists, text settings, brushes with their bitmaps, bookmark parameters,
// counted strings, attribute field properties and the figure records of every class read
// (filled areas with their members and images with their pictures among them). The
// first byte chooses the reader (and, for figure records, the figure kind), the rest is
// the stream. A reader either reads within the bytes or raises a stream error; anything
// else escapes and fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cad/wexformat/model/wex_data.h"
#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_lists.h"
#include "cad/wexformat/model/wex_region.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_stream.h"

using namespace tallis;
using platform::vcl::TMemoryStream;
using platform::vcl::TStream;

namespace {

void ReadWith(std::uint8_t Selector, TStream* s) {
    switch (Selector % 16) {
    case 0: {
        TCommonRecord r;
        std::int32_t n = 0;
        ReadCommonRecord(s, 7, r, n);
        break;
    }
    case 1: {
        TWexRegionList list;
        ReadRegionList(s, ReadInt32(s), list);
        break;
    }
    case 2: {
        TTextSeting t;
        ReadTextSetting(s, t);
        break;
    }
    case 3:
        ReadBrush(s);
        break;
    case 4: {
        TBookMarkParams b;
        ReadBookmarkParams(s, ReadByte(s), (Selector & 0x80) != 0, b);
        break;
    }
    case 5: {
        std::string text;
        ReadCountedString(s, text);
        ReadByteString(s, text);
        ReadWordString(s, text);
        break;
    }
    case 6: {
        TCharSetBase c;
        ReadCharSetBase(s, c);
        std::uint8_t flags = 0;
        ReadFlagBits(s, flags);
        break;
    }
    case 8: {
        TAttFieldPropList list;
        ReadAttFieldProps(s, list);
        break;
    }
    default: {
        // A figure record: the next byte is the kind, then the record as a file holds it.
        std::int32_t n = 0;
        const std::uint8_t kind = ReadByte(s);
        ReadFigureRecord(s, kind, 7, n, (Selector & 0x80) == 0);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    TMemoryStream s;
    if (size > 1) s.WriteBuffer(data + 1, static_cast<std::int64_t>(size - 1));
    s.SetPosition(0);
    try {
        ReadWith(data[0], &s);
    } catch (const platform::vcl::EStreamError&) {
    }
    if (s.GetPosition() > s.GetSize()) std::abort();
    return 0;
}
