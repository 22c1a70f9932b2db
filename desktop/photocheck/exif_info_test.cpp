#include "desktop/photocheck/exif_info.h"

#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "desktop/common/files/file_tools.h"
#include "platform/files/test_folder.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
}

// A small photo made by cjpeg, dated by exiftool when dates are given.
std::string MakePhoto(const std::string& folder, const std::string& name,
                      const std::string& exiftoolArgs) {
    const std::string ppm = folder + "/" + name + ".ppm";
    std::string pixels = "P6\n16 8\n255\n";
    for (int i = 0; i < 16 * 8; ++i) pixels += std::string{char(i * 2), char(255 - i), char(i * 7)};
    WriteAll(ppm, pixels);
    const std::string jpg = folder + "/" + name + ".jpg";
    EXPECT_EQ(std::system(("cjpeg -quality 80 -outfile '" + jpg + "' '" + ppm + "'").c_str()), 0);
    if (!exiftoolArgs.empty()) {
        EXPECT_EQ(
            std::system(
                ("exiftool -q -overwrite_original " + exiftoolArgs + " '" + jpg + "'").c_str()),
            0);
    }
    return jpg;
}

std::string LibexifText(const std::string& path, ExifIfd ifd, ExifTag tag) {
    ExifData* data = exif_data_new_from_file(path.c_str());
    if (!data) return {};
    std::string text;
    if (ExifEntry* e = exif_content_get_entry(data->ifd[ifd], tag)) {
        char buffer[64];
        exif_entry_get_value(e, buffer, sizeof buffer);
        text = buffer;
    }
    exif_data_unref(data);
    return text;
}

std::string ExiftoolValue(const std::string& path, const std::string& tag) {
    std::string v = Output("exiftool -s3 -" + tag + " '" + path + "'");
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
}

// The offset just after the start-of-scan header.
std::size_t ScanDataStart(const std::string& bytes) {
    std::size_t p = 2;
    while (p + 4 <= bytes.size()) {
        const unsigned marker = (unsigned char)bytes[p] << 8 | (unsigned char)bytes[p + 1];
        const unsigned length = (unsigned char)bytes[p + 2] << 8 | (unsigned char)bytes[p + 3];
        p += 2 + length;
        if (marker == 0xFFDA) return p;
    }
    return std::string::npos;
}

const char* kDates =
    "-DateTimeOriginal='2020:07:15 09:30:05' -CreateDate='2020:07:16 10:00:00' "
    "-ModifyDate='2020:07:17 11:11:11'";

TEST(ExifInfo, ReadsTheThreeDatesAsLibexifAndExiftoolDo) {
    platform::files::TestFolder folder("exif");
    const std::string jpg = MakePhoto(folder.path(), "p", kDates);
    TExifInfo info;
    info.Open(jpg);
    ASSERT_TRUE(info.IsExif());
    EXPECT_EQ(info.DateTimeOriginalText(), "2020:07:15 09:30:05");
    EXPECT_EQ(info.DateTimeOriginalText(),
              LibexifText(jpg, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL));
    EXPECT_EQ(info.EntryText(info.ExifEntry(kTagDateTimeDigitized)),
              LibexifText(jpg, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED));
    EXPECT_EQ(info.EntryText(info.Ifd0Entry(kTagDateTime)),
              LibexifText(jpg, EXIF_IFD_0, EXIF_TAG_DATE_TIME));
    EXPECT_EQ(info.EntryText(info.Ifd0Entry(kTagDateTime)), ExiftoolValue(jpg, "ModifyDate"));
    EXPECT_EQ(info.DateTimeOriginal(), vcl::EncodeDateTime(2020, 7, 15, 9, 30, 5, 0));
}

TEST(ExifInfo, SetDateTimeRewritesOnlyTheHead) {
    platform::files::TestFolder folder("exif");
    const std::string jpg = MakePhoto(folder.path(), "p", kDates);
    const std::string before = ReadAll(jpg);
    const std::size_t scan = ScanDataStart(before);
    ASSERT_NE(scan, std::string::npos);
    TExifInfo info;
    info.Open(jpg);
    const vcl::TDateTime when = vcl::EncodeDateTime(2021, 1, 2, 3, 4, 5, 0);
    info.SetDateTime(when);
    const std::string after = ReadAll(jpg);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(scan), before.substr(scan));
    EXPECT_EQ(ExiftoolValue(jpg, "DateTimeOriginal"), "2021:01:02 03:04:05");
    EXPECT_EQ(ExiftoolValue(jpg, "CreateDate"), "2021:01:02 03:04:05");
    EXPECT_EQ(ExiftoolValue(jpg, "ModifyDate"), "2021:01:02 03:04:05");
    vcl::TDateTime written = 0;
    ASSERT_TRUE(GetFileTimes(jpg, nullptr, nullptr, &written));
    EXPECT_EQ(CompareDateTimeSec(written, when), 0);
    // The scratch copy of the rewrite is gone.
    EXPECT_EQ(Output("ls '" + folder.path() + "' | grep -vc -e '^p.jpg$' -e '^p.ppm$'"), "0\n");
}

TEST(ExifInfo, APhotoWithoutExifKeepsEveryByteAndGetsTheTime) {
    platform::files::TestFolder folder("exif");
    const std::string jpg = MakePhoto(folder.path(), "plain", "");
    const std::string before = ReadAll(jpg);
    TExifInfo info;
    info.Open(jpg);
    EXPECT_FALSE(info.IsExif());
    EXPECT_EQ(info.DateTimeOriginalText(), "");
    EXPECT_EQ(info.DateTimeOriginal(), 0);
    const vcl::TDateTime when = vcl::EncodeDateTime(2019, 5, 6, 7, 8, 9, 0);
    info.SetDateTime(when);
    EXPECT_EQ(ReadAll(jpg), before);
    vcl::TDateTime written = 0;
    ASSERT_TRUE(GetFileTimes(jpg, nullptr, nullptr, &written));
    EXPECT_EQ(CompareDateTimeSec(written, when), 0);
}

// ---- Hand-made heads ----

std::string Word(unsigned v) {
    return {char(v >> 8), char(v & 0xFF)};
}
std::string WordLE(unsigned v) {
    return {char(v & 0xFF), char(v >> 8)};
}
std::string DWordLE(unsigned v) {
    return WordLE(v & 0xFFFF) + WordLE(v >> 16);
}
std::string Entry(unsigned tag, unsigned type, unsigned count, unsigned value) {
    return WordLE(tag) + WordLE(type) + DWordLE(count) + DWordLE(value);
}
// FF D8, an APP1 segment of the body, the start of scan and some scan bytes.
std::string Jpeg(const std::string& app1Body) {
    return "\xFF\xD8" + Word(0xFFE1) + Word(app1Body.size() + 2) + app1Body + Word(0xFFDA) +
           Word(8) + std::string(6, '\x01') + "scan data" + "\xFF\xD9";
}

TEST(ExifInfo, AnExifSegmentWithoutExifPointerChangesOnlyDateTime) {
    platform::files::TestFolder folder("exif");
    // IFD0 at 8 with one entry DateTime (20 bytes at 26), next 0.
    std::string tiff =
        "II" + WordLE(42) + DWordLE(8) + WordLE(1) + Entry(kTagDateTime, 2, 20, 26) + DWordLE(0);
    tiff += std::string("2000:01:01 00:00:00") + '\0';
    const std::string path = folder.path() + "/n.jpg";
    const std::string bytes = Jpeg(std::string("Exif\0\0", 6) + tiff);
    WriteAll(path, bytes);
    TExifInfo info;
    info.Open(path);
    ASSERT_TRUE(info.IsExif());
    EXPECT_EQ(info.DateTimeOriginalText(), "");
    info.SetDateTime(vcl::EncodeDateTime(2022, 2, 3, 4, 5, 6, 0));
    std::string expected = bytes;
    const std::size_t at = expected.find("2000:01:01");
    expected.replace(at, 19, "2022:02:03 04:05:06");
    EXPECT_EQ(ReadAll(path), expected);
}

TEST(ExifInfo, BrokenHeadsGiveNoExif) {
    platform::files::TestFolder folder("exif");
    const std::string path = folder.path() + "/b.jpg";
    for (const std::string& bytes :
         {std::string("GIF89a"), std::string("\xFF\xD8") + Word(0xFFE0) + Word(0),
          std::string("\xFF\xD8") + Word(0xFFE0) + Word(200) + "short"}) {
        WriteAll(path, bytes);
        TExifInfo info;
        info.Open(path);
        EXPECT_FALSE(info.IsExif());
        EXPECT_EQ(info.FileName(), "");
        EXPECT_EQ(info.DateTimeOriginal(), 0);
        info.SetDateTime(1);  // nothing to write, nothing raised
        EXPECT_EQ(ReadAll(path), bytes);
    }
}

TEST(ExifInfo, DateTimeOriginalWithLettersForTheMonthIsZero) {
    platform::files::TestFolder folder("exif");
    const std::string jpg =
        MakePhoto(folder.path(), "p", "-DateTimeOriginal='2020:07:15 09:30:05'");
    std::string bytes = ReadAll(jpg);
    bytes.replace(bytes.find("2020:07:15"), 10, "2020:ab:15");
    WriteAll(jpg, bytes);
    TExifInfo info;
    info.Open(jpg);
    EXPECT_EQ(info.DateTimeOriginalText(), "2020:ab:15 09:30:05");
    EXPECT_EQ(info.DateTimeOriginal(), 0);
}

// ---- The readers on their own ----

struct Parsed {
    TStreamHolder holder;
    TJpegFormat jpeg;
};

void ParseBytes(Parsed& p, const std::string& folder, const std::string& bytes) {
    const std::string path = folder + "/r.jpg";
    WriteAll(path, bytes);
    p.holder.Open(path);
    p.jpeg.Holder = &p.holder;
    p.jpeg.ScanToStartOfScan();
    p.holder.LoadToMemory();
    p.jpeg.Load();
}

std::string ErrorOf(const std::string& folder, const std::string& bytes) {
    Parsed p;
    try {
        ParseBytes(p, folder, bytes);
    } catch (const vcl::Exception& e) {
        return e.Message;
    }
    return "";
}

TEST(PhotoReaders, StructureErrors) {
    platform::files::TestFolder folder("readers");
    const std::string exif = std::string("Exif\0\0", 6);
    // A directory whose next offset leads back to itself.
    const std::string loop =
        "II" + WordLE(42) + DWordLE(8) + WordLE(0) + DWordLE(8) + std::string(8, '\0');
    // A two-directory cycle: 8 -> 14 -> 8.
    const std::string cycle =
        "II" + WordLE(42) + DWordLE(8) + WordLE(0) + DWordLE(14) + WordLE(0) + DWordLE(8);
    // Segment length 100: the TIFF limit is 90, the largest directory offset 84.
    const auto limited = [&](unsigned offset) {
        std::string t = "II" + WordLE(42) + DWordLE(offset);
        t += std::string(100 - 2 - 6 - t.size(), '\0');
        return exif + t;
    };
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"\xFF\xD9rest", "This is not JPEG."},
        {"", "This is not JPEG."},
        {"\xFF\xD8" + Word(0xFFE0) + Word(0) + "xxxx", "Invalid Marker format."},
        {"\xFF\xD8" + Word(0xFFE0) + Word(16) + "ab", "Invalid Marker format."},
        {"\xFF\xD8" + Word(0xFFE0) + Word(4) + "ab",
         "Invalid Marker format."},  // ends before the scan
        {Jpeg(exif + loop), "Invalid TIFF format."},
        {Jpeg(exif + cycle), "Invalid TIFF format."},
        {Jpeg(limited(95)), "Invalid TIFF format."},
        {Jpeg(limited(85)), "Invalid TIFF format."},
        {Jpeg(limited(4)), "Invalid TIFF format."},
        {Jpeg(exif + "IIxx"), "Invalid TIFF format."},  // segment length 12: a limit of 2
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(folder.path(), c.bytes), c.message) << c.message;
    EXPECT_EQ(ErrorOf(folder.path(), Jpeg(limited(84))), "");
}

TEST(PhotoReaders, App1WithoutExifAndByteOrders) {
    platform::files::TestFolder folder("readers");
    {
        Parsed p;
        ParseBytes(p, folder.path(), Jpeg("http://ns.adobe.com/xap/1.0/"));
        ASSERT_EQ(p.jpeg.MarkerCount(), 2);
        auto* app1 = dynamic_cast<TAPP1Marker*>(p.jpeg.Marker(0));
        ASSERT_NE(app1, nullptr);
        EXPECT_FALSE(app1->IsExif);
        EXPECT_TRUE(app1->Tiff.Directories.empty());
        EXPECT_EQ(p.jpeg.Marker(1)->Marker, 0xFFDA);
        // The memory copy ends just after the start-of-scan header.
        const std::string bytes = ReadAll(folder.path() + "/r.jpg");
        EXPECT_EQ(p.holder.Size(), static_cast<std::int64_t>(bytes.find("scan data")));
    }
    for (const std::string order : {"MM", "II", "XY"}) {
        const bool little = order != "MM";
        const auto w = [&](unsigned v) { return little ? WordLE(v) : Word(v); };
        const auto d = [&](unsigned v) {
            return little ? DWordLE(v) : Word(v >> 16) + Word(v & 0xFFFF);
        };
        const std::string tiff =
            order + w(42) + d(8) + w(1) + w(0x0110) + w(2) + d(4) + "ABC" + '\0' + d(0);
        Parsed p;
        ParseBytes(p, folder.path(), Jpeg(std::string("Exif\0\0", 6) + tiff));
        auto* app1 = dynamic_cast<TAPP1Marker*>(p.jpeg.Marker(0));
        ASSERT_TRUE(app1 && app1->IsExif) << order;
        EXPECT_EQ(app1->Tiff.LittleEndian, little);
        const TIfdEntry* e = app1->Tiff.EntryInDirectory(0, 0x0110);
        ASSERT_NE(e, nullptr) << order;
        EXPECT_EQ(e->Count, 4u);
        EXPECT_EQ(e->RawValue, "ABC");
        EXPECT_EQ(app1->Tiff.EntryInDirectory(1, 0x0110), nullptr);
    }
}

}  // namespace
