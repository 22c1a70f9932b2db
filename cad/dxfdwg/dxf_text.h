// The bottom of the DXF text layer: a whole DXF file read into memory, read line by line
// or as group-code / value line pairs, the line separator table and the layer's last
// error.
//
// A control is a moveable global-memory block (platform/win/system), locked for the
// length of each call. Its file image is a fixed block of the data size + 8 zero bytes,
// named in the control by a handle-table id; block handles (dxf_section.h) share the
// image of the control they were copied from. DXF text is CP932: every scan takes a lead
// byte and its trail byte as one character. A file whose $ACADVER is AC1021 or later is
// UTF-8 and is turned into CP932 when it is opened; a character CP932 lacks becomes "?".
//
// Results are 1 for success and 0 for failure; a failure sets the last error (codes in
// DxfError). A success never clears it. The separator table and the last error are
// process-wide and unguarded: one caller thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/system/global_memory.h"
#include "platform/win/types.h"

enum DxfError : std::int32_t {
    kDxfNoError = 0,
    kDxfCannotOpen = 1,
    kDxfCannotRead = 2,  // also a DWG conversion that failed
    kDxfDwgSaveFailed = 3,
    kDxfBadArgument = 4,
    kDxfBadData = 5,
    kDxfNoMemory = 6,
    kDxfCannotLock = 7,
    kDxfBadOffset = 8,  // also a table that cannot be re-locked, a full layer table
    kDxfNoSection = 9,
    kDxfBadCodeWidth = 10,
    kDxfBadCode = 11,
    kDxfLineTooLong = 12,
    kDxfEndOfData = 13,
    kDxfNoBlock = 14,
};

// The longest line a reader takes, and the caller's buffers for it.
constexpr std::size_t kDxfMaxLine = 2049;
constexpr std::size_t kDxfLineBuffer = 2081;

// The control's bytes (276). Offsets are from the start of the file image.
struct VT_PACKED DxfTextControl {
    std::uint32_t image;        // handle-table id of the file image; 0 for an empty control
    std::uint32_t position;     // next byte to read, between bufferStart and its end
    std::uint32_t bufferStart;  // where reading starts (moved by dxfChkLineSeparater)
    std::uint32_t dataSize;     // bytes from bufferStart to the end of the data
    char path[260];
};
static_assert(sizeof(DxfTextControl) == 276);

// One separator table entry: a length (0 = not in use) and the separator's bytes.
struct VT_PACKED DxfLineSeparater {
    std::int32_t length;
    unsigned char bytes[16];
};
static_assert(sizeof(DxfLineSeparater) == 20);

extern "C" {
platform::win::HGLOBAL dxfOpenFile(std::int32_t empty, const char* path);
std::int32_t dxfCloseFile(platform::win::HGLOBAL control);
std::int32_t dxfGetCurOffset(platform::win::HGLOBAL control, std::uint32_t* offset);
std::int32_t dxfSetCurOffset(platform::win::HGLOBAL control, std::uint32_t offset);
std::int32_t dxfGetProgress(platform::win::HGLOBAL control, double* fraction);
std::int32_t dxfOffsetToLine(platform::win::HGLOBAL control, std::uint32_t* count);
// line: at least 2050 bytes.
std::int32_t dxfLoad1Line(platform::win::HGLOBAL control, char* line);
// codeText, valueText: kDxfLineBuffer bytes each.
std::int32_t dxfLoad2Line(platform::win::HGLOBAL control, char* codeText, char* valueText);
std::int32_t dxfChkLineSeparater(platform::win::HGLOBAL control);
std::int32_t dxfInitLineSeparater(std::int32_t flag);
std::int32_t dxfSetLineSeparater(std::int32_t index, const DxfLineSeparater* entry);
std::int32_t dxfGetLineSeparater(std::int32_t index, DxfLineSeparater* entry);
void dxfSetLastError(std::int32_t code);
std::int32_t dxfGetLastError();
std::int32_t qoadIsFileExist(const char* path);
}

namespace dxf {

// A control locked for a run of reads: the library's own loops lock once and read many
// lines, where each exported call locks and unlocks.
class TextLock {
public:
    // Sets 4 for a null handle and 7 when the control cannot be locked or (with
    // needImage) has no file image; ok() tells.
    explicit TextLock(platform::win::HGLOBAL handle, bool needImage = true);
    ~TextLock();
    TextLock(const TextLock&) = delete;
    TextLock& operator=(const TextLock&) = delete;

    bool ok() const { return control_ != nullptr; }
    DxfTextControl& control() const { return *control_; }
    unsigned char* image() const { return image_; }
    std::uint32_t end() const { return control_->bufferStart + control_->dataSize; }

private:
    platform::win::HGLOBAL handle_;
    DxfTextControl* control_ = nullptr;
    unsigned char* image_ = nullptr;
};

// dxfLoad1Line on a locked control, the line left in the image: [*start, *start + *length)
// (no terminator). For readers that parse in place.
bool ReadLine(TextLock& text, const char** start, std::size_t* length);
// dxfLoad2Line on a locked control into two kDxfLineBuffer buffers.
bool ReadLinePair(TextLock& text, char* codeText, char* valueText);

// The file image of an id, null when the id names none.
unsigned char* FindImage(std::uint32_t id);
void SetLastError(std::int32_t code);

// Copies text into a field of `size` bytes, cut on a character boundary so that no lead
// byte is left without its trail, always terminated and zero-filled behind. Returns the
// bytes copied.
std::size_t CopyField(char* field, std::size_t size, const char* text, std::size_t length);
std::size_t CopyField(char* field, std::size_t size, const char* text);

}  // namespace dxf
