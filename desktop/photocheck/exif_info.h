// DCExifInfoOrg and DCExifInfo (tags of UNExifConsts): TExifInfo, the shooting date of a JPEG photo
// from its Exif data, and a new date written into it. Only the file's head (the segments up to and
// with the start-of-scan header) is read into memory and written back; the image data is never
// rewritten.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/photocheck/data_formats.h"
#include "platform/vcl/rtl/date_time.h"

// The Exif tags the checker uses.
constexpr std::uint16_t kTagExifIFDPointer = 0x8769;
constexpr std::uint16_t kTagDateTime = 0x0132;
constexpr std::uint16_t kTagDateTimeOriginal = 0x9003;
constexpr std::uint16_t kTagDateTimeDigitized = 0x9004;

class TExifInfoOrigin {
public:
    TExifInfoOrigin();
    virtual ~TExifInfoOrigin() = default;

    // Reads the head and finds the Exif segment and directory. A file that is not a JPEG
    // or whose head is broken closes the holder, forgets the name and has no segment.
    void Open(const std::string& FileName);
    bool IsExif() const { return FExifSegment != nullptr; }
    TIfdEntry* Ifd0Entry(std::uint16_t Tag) const;
    TIfdEntry* ExifEntry(std::uint16_t Tag) const;
    // Empty when the value cannot be read.
    std::string EntryText(const TIfdEntry* Entry);
    // Overwrites the value in the memory copy; a failure is skipped.
    void SetEntryText(const TIfdEntry* Entry, const std::string& Text);
    // Writes the memory copy back over the file's head; nothing without an open head.
    void Save();

    const std::string& FileName() const { return FFileName; }

protected:
    std::string FFileName;
    TStreamHolder FHolder;
    TJpegFormat FJpeg;
    TAPP1Marker* FExifSegment = nullptr;
    int FExifDirectory = -1;
};

class TExifInfo : public TExifInfoOrigin {
public:
    std::string DateTimeOriginalText();
    // The date-time of "yyyy:mm:dd hh:nn:ss"; 0 when missing or not a date.
    vcl::TDateTime DateTimeOriginal();
    // Writes DateTime, DateTimeOriginal and DateTimeDigitized (each that exists), saves,
    // and sets the file's last-write time to the same value.
    void SetDateTime(vcl::TDateTime Value);
};
