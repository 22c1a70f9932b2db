// The figure records of the old vendor drawing format, section by section, and the state
// one read carries from section to section; the field readers and the group and layer
// test serve the JWC reader too, whose records are built alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cad/wexformat/files/wex_old_format.h"
#include "cad/wexformat/model/wex_records.h"
#include "cad/wexformat/model/wex_types.h"
#include "platform/vcl/rtl/streams.h"

namespace tallis {

inline constexpr int kOldSections = 12;
// The fixed part of one record of each section; 0 where no length test is made.
inline constexpr std::array<int, kOldSections> kOldRecordSizes{13, 13, 22, 18, 35, 37, 32, 71, 22, 329, 0, 0};
// The text fields of the format hold at most this many bytes.
inline constexpr std::size_t kOldTextMax = 129;

// Raised where an embedded object stands: its data is the platform container's own
// stream, whose length the record does not give, so nothing after it can be found.
class EOldWexObjects : public platform::vcl::EStreamError {
public:
    EOldWexObjects() : EStreamError("埋め込みオブジェクト（OLE）は読み込めません") {}
};

struct TOldWexRead {
    TWexFileCtrl& Ctrl;
    TWexCanvas& Canvas;
    platform::vcl::TStream* S;
    int V;  // the version text times 100
    std::int32_t LinkMode;
    std::string FileName;
    TMissingImageAsk AskImage;
    // Six colours of pens 1 .. 6 for each group.
    std::array<std::array<std::int32_t, 6>, 16> PenColors{};
    // Carried from record to record and section to section.
    TDataProps Props{};
    // The group (0-based) of the survey figures, from the survey settings block.
    std::uint8_t SurveyGroup = 0;
    bool AllImagesInFolder = false;
    bool GiveUpAllImages = false;
};

// Section Index (0 .. 11) with Count records.
void ReadOldSection(TOldWexRead& R, int Index, std::int32_t Count);

// Whether a record of the group and layer makes a figure; it then sets them in Props
// (group 0, layer 0 in browse reading, which keeps only shown groups and layers).
bool AcceptRecord(const TWexFileCtrl& Ctrl, TDataProps& Props, std::uint8_t Group, std::uint8_t Layer);

// A fixed-width text field: the bytes up to the first zero.
std::string ReadOldField(platform::vcl::TStream* S, int Size);
float ReadOldFloat(platform::vcl::TStream* S);
// Skips Count bytes; EReadError when the stream holds fewer.
void SkipOld(platform::vcl::TStream* S, std::int64_t Count);

}  // namespace tallis
