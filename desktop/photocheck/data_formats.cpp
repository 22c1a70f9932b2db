/*
 * Parses JPEG segments and the TIFF directories inside Exif segments as a tree of readers over one
 * stream holder. Load fixes a reader's base position, clears it and calls its Read, which hands
 * nested parts to ReadChild. TJpegFormat makes a marker reader for each segment, the APP1 reader
 * loads a TIFF reader, and that one loads directories and their entries. Since the holder is
 * shared, a child moves the position for its parent too, and parents seek again where they need a
 * known place.
 */
#include "desktop/photocheck/data_formats.h"

#include <unordered_set>

namespace {

constexpr std::uint16_t kStartOfImage = 0xFFD8;
constexpr std::uint16_t kStartOfScan = 0xFFDA;
constexpr std::uint16_t kApp1 = 0xFFE1;

[[noreturn]] void InvalidTiff() {
    throw ETiffFormat("Invalid TIFF format.");
}

[[noreturn]] void InvalidMarker() {
    throw EJpegFormat("Invalid Marker format.");
}

}  // namespace

void TDataFormat::Load() {
    // Taken before Read, because SeekTo and OffsetHere inside Read count from it.
    BasePosition = Holder->Position();
    Clear();
    Read();
}

void TDataFormat::ReadChild(TDataFormat& Child) {
    Child.Holder = Holder;
    Child.Load();
}

bool TDataFormat::SeekTo(std::int64_t Offset) {
    return Holder->Seek(BasePosition + Offset);
}

std::int64_t TDataFormat::OffsetHere() const {
    return Holder->Position() - BasePosition;
}

std::string TDataFormat::ReadTextAt(std::int64_t Length, std::int64_t Offset) {
    // An unreachable offset is an error for reading, whereas WriteTextAt passes over it silently.
    if (!SeekTo(Offset)) throw vcl::EReadError("Stream read error");
    return Holder->ReadFixedString(Length);
}

void TDataFormat::WriteTextAt(std::int64_t Length, const std::string& Text, std::int64_t Offset) {
    if (SeekTo(Offset)) Holder->WriteFixedString(Length, Text);
}

void TIfdEntry::Read() {
    Tag = Holder->ReadWord(LittleEndian);
    Type = Holder->ReadWord(LittleEndian);
    Count = Holder->ReadDWord(LittleEndian);
    Value = Holder->ReadDWord(LittleEndian);
    // Steps back over the four value bytes just read as a number, to read them again as text. The
    // entry then ends 2 + 2 + 4 + 4 = 12 bytes after its start, where the next one begins.
    Holder->Skip(-4);
    RawValue = Holder->ReadFixedString(4);
}

void TIfdFormat::Read() {
    try {
        const std::uint16_t count = Holder->ReadWord(LittleEndian);
        // Each entry takes 12 bytes: a count beyond what is left is no directory.
        if (static_cast<std::int64_t>(count) * 12 > Holder->Size() - Holder->Position())
            InvalidTiff();
        for (int i = 0; i < count; ++i) {
            Entries.push_back(std::make_unique<TIfdEntry>(LittleEndian));
            ReadChild(*Entries.back());
        }
        NextOffset = Holder->ReadDWord(LittleEndian);
    } catch (...) {
        // Drops the entries read so far, so that a failed directory never looks like a shorter
        // valid one.
        Entries.clear();
        throw;
    }
}

void TIfdFormat::Clear() {
    Entries.clear();
    NextOffset = 0;
}

int TIfdFormat::IndexOfTag(std::uint16_t Tag) const {
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i]->Tag == Tag) return static_cast<int>(i);
    return -1;
}

TIfdEntry* TIfdFormat::FindTag(std::uint16_t Tag) const {
    const int i = IndexOfTag(Tag);
    return i < 0 ? nullptr : Entries[i].get();
}

void TTiffFormat::Read() {
    // With a limit of 1 to 5, the unsigned "limit - 6" below would wrap to a huge number and let
    // nearly any offset through.
    if (LengthLimit >= 1 && LengthLimit <= 5) InvalidTiff();
    // Anything other than "MM" is taken as little endian.
    LittleEndian = Holder->ReadFixedString(2) != "MM";
    Holder->Skip(2);  // the magic number is not checked
    std::uint32_t offset = Holder->ReadDWord(LittleEndian);
    std::unordered_set<std::uint32_t> nextOffsets;
    while (offset != 0) {
        // The 6 bytes are the entry count (2) and the next offset (4) that even an empty directory
        // holds. With a limit of 100, offsets 8 to 94 pass.
        if (LengthLimit != 0 &&
            (offset < 8 || offset > static_cast<std::uint32_t>(LengthLimit) - 6))
            InvalidTiff();
        if (!SeekTo(offset)) InvalidTiff();
        auto directory = std::make_unique<TIfdFormat>(LittleEndian);
        ReadChild(*directory);
        // A next offset met before closes a cycle.
        if (!nextOffsets.insert(directory->NextOffset).second) InvalidTiff();
        // An offset of 0 ends the chain. A directory at 8 that names 8 as its next is read twice;
        // the second insert of 8 then fails and raises the error.
        offset = directory->NextOffset;
        Directories.push_back(std::move(directory));
    }
}

void TTiffFormat::Clear() {
    Directories.clear();
    SubDirectories.clear();
}

namespace {

TIfdEntry* EntryIn(const std::vector<std::unique_ptr<TIfdFormat>>& List, int Index,
                   std::uint16_t Tag) {
    if (Index < 0 || Index >= static_cast<int>(List.size())) return nullptr;
    return List[Index]->FindTag(Tag);
}

}  // namespace

TIfdEntry* TTiffFormat::EntryInDirectory(int Directory, std::uint16_t Tag) const {
    return EntryIn(Directories, Directory, Tag);
}

TIfdEntry* TTiffFormat::EntryInSubDirectory(int Directory, std::uint16_t Tag) const {
    return EntryIn(SubDirectories, Directory, Tag);
}

int TTiffFormat::ReadSubDirectory(const TIfdEntry& Entry) {
    if (!SeekTo(Entry.Value)) return -1;
    auto directory = std::make_unique<TIfdFormat>(LittleEndian);
    // A read error leaves here before the push, so the list holds only complete directories. Each
    // successful call appends one, even for an entry read before.
    ReadChild(*directory);
    SubDirectories.push_back(std::move(directory));
    return static_cast<int>(SubDirectories.size()) - 1;
}

std::string TTiffFormat::EntryText(const TIfdEntry& Entry) {
    return ReadTextAt(Entry.Count, Entry.Value);
}

void TTiffFormat::SetEntryText(const TIfdEntry& Entry, const std::string& Text) {
    // The value must lie wholly inside the held bytes: a write never grows the header.
    const std::int64_t end = BasePosition + static_cast<std::int64_t>(Entry.Value) + Entry.Count;
    if (end > Holder->Size()) return;
    WriteTextAt(Entry.Count, Text, Entry.Value);
}

void TMarkerFormat::SetMarker(std::uint16_t AMarker) {
    Marker = AMarker;
    MarkerSet = true;
}

void TMarkerFormat::Read() {
    // SetMarker has to come before Load; Clear does not reset the marker, so it survives the load.
    AssertState(MarkerSet, "DCMarkerFormat");
    ReadBody();
}

void TAPP1Marker::ReadBody() {
    IsExif = Holder->ReadFixedString(4) == "Exif";
    if (!IsExif) return;
    // Passes the two bytes behind "Exif", so that the TIFF reader's base, from which its offsets
    // count, is the byte-order mark.
    Holder->Skip(2);
    // Set before ReadChild because the TIFF reader checks its offsets against it; its Clear leaves
    // the limit alone.
    Tiff.LengthLimit = static_cast<std::uint16_t>(Length - 10);
    ReadChild(Tiff);
}

void TAPP1Marker::Clear() {
    IsExif = false;
    Tiff.Clear();
}

void TJpegFormat::CheckStart() {
    std::uint16_t first = 0;
    try {
        first = Holder->ReadWordBE();
    } catch (const vcl::EReadError&) {
        // A stream too short for the first word gets the same "not JPEG" error as a wrong one.
        first = 0;
    }
    if (first != kStartOfImage) throw EJpegFormat("This is not JPEG.");
}

std::uint16_t TJpegFormat::ReadSegmentHead(std::uint16_t& Marker) {
    std::uint16_t length = 0;
    try {
        Marker = Holder->ReadWordBE();
        length = Holder->ReadWordBE();
    } catch (const vcl::EReadError&) {
        InvalidMarker();
    }
    if (length == 0) InvalidMarker();
    return length;
}

bool TJpegFormat::IsJpeg() {
    try {
        return Holder->ReadWordBE() == kStartOfImage;
    } catch (const vcl::EReadError&) {
        return false;
    }
}

void TJpegFormat::Read() {
    CheckStart();
    std::uint16_t marker = 0;
    // The marker is tested only after its segment is stored, so the start of scan is the last
    // element of Markers.
    while (marker != kStartOfScan) {
        const std::uint16_t length = ReadSegmentHead(marker);
        // The length counts its own two bytes.
        const std::int64_t end = OffsetHere() - 2 + length;
        LastLength = length;
        std::unique_ptr<TMarkerFormat> segment;
        if (marker == kApp1) {
            auto app1 = std::make_unique<TAPP1Marker>();
            // ReadBody derives the TIFF limit from this length, so it must be there before the
            // child is read.
            app1->Length = length;
            segment = std::move(app1);
        } else {
            segment = std::make_unique<TOtherMarker>();
        }
        segment->SetMarker(marker);
        ReadChild(*segment);
        Markers.push_back(std::move(segment));
        // Goes to the computed end wherever the child left the holder; an Exif reader may stop
        // anywhere in the segment, and other markers read nothing.
        if (!SeekTo(end)) InvalidMarker();
    }
}

void TJpegFormat::Clear() {
    Markers.clear();
    LastLength = 0;
}

void TJpegFormat::ScanToStartOfScan() {
    CheckStart();
    std::uint16_t marker = 0;
    while (marker != kStartOfScan) {
        const std::uint16_t length = ReadSegmentHead(marker);
        // Works on absolute holder positions, so this scan does not depend on a base position set
        // by Load.
        if (!Holder->Seek(Holder->Position() - 2 + length)) InvalidMarker();
    }
}

TMarkerFormat* TJpegFormat::Marker(int Index) const {
    if (Index < 0 || Index >= MarkerCount()) return nullptr;
    return Markers[Index].get();
}
