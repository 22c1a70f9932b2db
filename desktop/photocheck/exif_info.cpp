#include "desktop/photocheck/exif_info.h"

#include <cstdio>

#include "desktop/common/files/file_tools.h"
#include "platform/vcl/rtl/convert.h"

TExifInfoOrigin::TExifInfoOrigin() {
    FJpeg.Holder = &FHolder;
}

void TExifInfoOrigin::Open(const std::string& FileName) {
    FExifSegment = nullptr;
    FExifDirectory = -1;
    FFileName = FileName;
    FHolder.Open(FileName);
    try {
        FJpeg.Clear();
        FJpeg.BasePosition = 0;
        if (FHolder.Stream()) FHolder.Seek(0);
        FJpeg.ScanToStartOfScan();
        FHolder.LoadToMemory();
        FJpeg.Load();
        for (const auto& marker : FJpeg.Markers) {
            auto* app1 = dynamic_cast<TAPP1Marker*>(marker.get());
            if (!app1 || !app1->IsExif) continue;
            FExifSegment = app1;
            if (const TIfdEntry* pointer = app1->Tiff.EntryInDirectory(0, kTagExifIFDPointer))
                FExifDirectory = app1->Tiff.ReadSubDirectory(*pointer);
            break;
        }
    } catch (const std::exception&) {
        FHolder.Close();
        FFileName.clear();
        FJpeg.Clear();
        FExifSegment = nullptr;
        FExifDirectory = -1;
    }
}

TIfdEntry* TExifInfoOrigin::Ifd0Entry(std::uint16_t Tag) const {
    return FExifSegment ? FExifSegment->Tiff.EntryInDirectory(0, Tag) : nullptr;
}

TIfdEntry* TExifInfoOrigin::ExifEntry(std::uint16_t Tag) const {
    return FExifSegment ? FExifSegment->Tiff.EntryInSubDirectory(FExifDirectory, Tag) : nullptr;
}

std::string TExifInfoOrigin::EntryText(const TIfdEntry* Entry) {
    if (!Entry || !FExifSegment) return {};
    try {
        return FExifSegment->Tiff.EntryText(*Entry);
    } catch (const std::exception&) {
        return {};
    }
}

void TExifInfoOrigin::SetEntryText(const TIfdEntry* Entry, const std::string& Text) {
    if (!Entry || !FExifSegment) return;
    try {
        FExifSegment->Tiff.SetEntryText(*Entry, Text);
    } catch (const std::exception&) {
    }
}

void TExifInfoOrigin::Save() {
    if (FHolder.State() == TStreamHolder::hsClosed || FFileName.empty()) return;
    FHolder.SaveToFile();
}

std::string TExifInfo::DateTimeOriginalText() {
    return EntryText(ExifEntry(kTagDateTimeOriginal));
}

vcl::TDateTime TExifInfo::DateTimeOriginal() {
    const std::string text = DateTimeOriginalText();
    if (text.empty()) return 0;
    try {
        // Characters 1-4, 6-7, 9-10, 12-13, 15-16 and 18-19 of "yyyy:mm:dd hh:nn:ss".
        const auto field = [&](std::size_t pos, std::size_t n) {
            return vcl::StrToInt(pos < text.size() ? text.substr(pos, n) : std::string());
        };
        return vcl::EncodeDate(field(0, 4), field(5, 2), field(8, 2)) +
               vcl::EncodeTime(field(11, 2), field(14, 2), field(17, 2), 0);
    } catch (const vcl::EConvertError&) {
        return 0;
    }
}

void TExifInfo::SetDateTime(vcl::TDateTime Value) {
    int year, month, day, hour, minute, second, msec;
    vcl::DecodeDateTime(Value, year, month, day, hour, minute, second, msec);
    char text[32];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    SetEntryText(Ifd0Entry(kTagDateTime), text);
    SetEntryText(ExifEntry(kTagDateTimeOriginal), text);
    SetEntryText(ExifEntry(kTagDateTimeDigitized), text);
    Save();
    if (!FFileName.empty()) SetFileTimes(FFileName, nullptr, nullptr, &Value);
}
