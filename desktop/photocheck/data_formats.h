// DCDataFormat, DCIFDFormat, DCTiffFormat, DCMarkerFormat and DCJpegFormat: the photo
// file readers: JPEG segments up to the start of scan and the TIFF data of
// Exif segments (directories and their 12-byte entries). Every reader parses its part
// from a shared TStreamHolder; offsets inside a part count from the reader's base
// position. Structure errors raise EJpegFormat or ETiffFormat (stream_holder.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/photocheck/stream_holder.h"

class TDataFormat {
public:
    virtual ~TDataFormat() = default;

    // Base position := the holder's position; Clear; Read.
    void Load();
    // The child takes this reader's holder and is loaded at the current position.
    void ReadChild(TDataFormat& Child);
    // Whether the holder reached base + offset.
    bool SeekTo(std::int64_t Offset);
    std::int64_t OffsetHere() const;
    std::string ReadTextAt(std::int64_t Length, std::int64_t Offset);
    // Does nothing when base + offset cannot be reached.
    void WriteTextAt(std::int64_t Length, const std::string& Text, std::int64_t Offset);

    virtual void Read() = 0;
    virtual void Clear() {}

    TStreamHolder* Holder = nullptr;
    std::int64_t BasePosition = 0;
};

class TIfdEntry : public TDataFormat {
public:
    explicit TIfdEntry(bool ALittleEndian) : LittleEndian(ALittleEndian) {}
    void Read() override;

    bool LittleEndian;
    std::uint16_t Tag = 0;
    std::uint16_t Type = 0;
    std::uint32_t Count = 0;
    std::uint32_t Value = 0;
    // The four value bytes as a text, up to the first zero byte.
    std::string RawValue;
};

class TIfdFormat : public TDataFormat {
public:
    explicit TIfdFormat(bool ALittleEndian) : LittleEndian(ALittleEndian) {}
    // The entries cleared and the error passed on when any read fails.
    void Read() override;
    void Clear() override;
    int IndexOfTag(std::uint16_t Tag) const;
    TIfdEntry* FindTag(std::uint16_t Tag) const;

    bool LittleEndian;
    std::vector<std::unique_ptr<TIfdEntry>> Entries;
    std::uint32_t NextOffset = 0;
};

class TTiffFormat : public TDataFormat {
public:
    void Read() override;
    void Clear() override;
    // None when the index is out of range or the tag absent.
    TIfdEntry* EntryInDirectory(int Directory, std::uint16_t Tag) const;
    TIfdEntry* EntryInSubDirectory(int Directory, std::uint16_t Tag) const;
    // The index of the directory read at the entry's offset; -1 when it cannot be reached.
    int ReadSubDirectory(const TIfdEntry& Entry);
    // The entry's value as a fixed string of Count bytes at base + its offset.
    std::string EntryText(const TIfdEntry& Entry);
    void SetEntryText(const TIfdEntry& Entry, const std::string& Text);

    // The size of the TIFF data when it lies inside a segment; 0 for none.
    std::uint16_t LengthLimit = 0;
    bool LittleEndian = true;
    std::vector<std::unique_ptr<TIfdFormat>> Directories;
    std::vector<std::unique_ptr<TIfdFormat>> SubDirectories;
};

class TMarkerFormat : public TDataFormat {
public:
    // Requires the marker to be set; runs ReadBody.
    void Read() override;
    virtual void ReadBody() = 0;
    void SetMarker(std::uint16_t AMarker);

    std::uint16_t Marker = 0;
    bool MarkerSet = false;
    std::uint16_t Length = 0;
};

class TAPP1Marker : public TMarkerFormat {
public:
    void ReadBody() override;
    void Clear() override;

    bool IsExif = false;
    TTiffFormat Tiff;
};

class TOtherMarker : public TMarkerFormat {
public:
    void ReadBody() override {}
};

class TJpegFormat : public TDataFormat {
public:
    // Every segment up to and with the start of scan.
    void Read() override;
    void Clear() override;
    // Reads the first word and tells whether it is FF D8; the position moves past it.
    bool IsJpeg();
    // Steps over the segments without keeping them; the stream then stands just after
    // the start-of-scan header.
    void ScanToStartOfScan();
    int MarkerCount() const { return static_cast<int>(Markers.size()); }
    TMarkerFormat* Marker(int Index) const;

    std::uint16_t LastLength = 0;
    std::vector<std::unique_ptr<TMarkerFormat>> Markers;

private:
    void CheckStart();
    // The marker and the segment length behind it; "Invalid Marker format." for a
    // length of 0 or a file that ends first.
    std::uint16_t ReadSegmentHead(std::uint16_t& Marker);
};
