/*
 * Converts, sizes, registers and loads the pictures that the previews show. Custom graphics and
 * metafiles assigned to a bitmap or JPEG are redrawn at a size that FitPictureSize usually
 * decides. A process-wide register, built on first use, ties file extensions to graphic classes
 * and passes the custom ones on to vcl::TPicture. LoadPictureSafe and GetPictureFileInfo both lead
 * to LoadPicture, which checks the file, may work on a temporary copy, and turns a failure into a
 * return code and an optional placeholder. The register and the measured metafile device are
 * shared without locks, so callers must stay on one thread.
 */
#include "desktop/common/graphics/preview_graphic.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "desktop/common/files/file_tools.h"
#include "platform/files/files.h"
#include "platform/imaging/codecs.h"
#include "platform/vcl/rtl/date_time.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/format.h"
#include "platform/vcl/rtl/text_functions.h"

using vcl::TBitmap;
using vcl::TGraphicClass;
using vcl::TJPEGImage;
using vcl::TMetafile;

namespace {

// The device that metafile conversions draw against, once measured.
struct DeviceMetrics {
    int pixelsX, pixelsY, mmX, mmY;
};
// Empty until AssignToMetafile first finds its size guess wrong; from then on the measured values
// serve later conversions in the process.
std::optional<DeviceMetrics>& MetafileDevice() {
    static std::optional<DeviceMetrics> metrics;
    return metrics;
}

// Sides above 4096 are brought down in proportion: 8000 x 2000 becomes a bitmap of 4096 x 1024.
void SizeBitmapForPreview(TBitmap* Bitmap, int Width, int Height) {
    const auto [w, h] = FitPictureSize(Width, Height, 1.0);
    Bitmap->SetSize(w, h);
}

void FillWhite(TBitmap* Bitmap) {
    Bitmap->Canvas()->SetBrush(vcl::clWhite, vcl::bsSolid);
    Bitmap->Canvas()->FillRect(RECT{0, 0, Bitmap->Width(), Bitmap->Height()});
}

// A JPEG destination takes the graphic through a bitmap made by the bitmap rule.
template <class Source>
void AssignThroughBitmap(Source* From, TJPEGImage* Jpeg) {
    TBitmap bitmap;
    // Assign comes back to the source's AssignTo with a bitmap destination, so a class used here
    // must handle that case itself.
    bitmap.Assign(From);
    Jpeg->Assign(&bitmap);
}

}  // namespace

// ---- TCustomGraphic ----

const vcl::TGraphicClassInfo TCustomGraphic::ClassInfo{"TCustomGraphic", &vcl::TGraphic::ClassInfo,
                                                       nullptr};

// The base picture is a plain white area; a transparent graphic leaves what is already on the
// canvas.
void TCustomGraphic::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    if (GetTransparent() || !ACanvas) return;
    ACanvas->SetBrush(vcl::clWhite, vcl::bsSolid);
    ACanvas->FillRect(Rect);
}

void TCustomGraphic::LoadFromClipboardFormat(WORD, std::uintptr_t) {}
void TCustomGraphic::SaveToClipboardFormat(WORD*, std::uintptr_t*) {}
void TCustomGraphic::SetFillTexts(const std::vector<std::pair<std::string, int>>&) {}

void TCustomGraphic::RegisterFormat(const std::string& Extension, const std::string& Description,
                                    bool Raster, TGraphicClass GraphicClass) {
    GraphicInfo().AddFormat(Extension, Description, Raster, GraphicClass);
}

// The casts also accept descendants, so a TMetafileEx destination takes the metafile branch. Other
// destinations are left to the base class.
void TCustomGraphic::AssignTo(vcl::TPersistent* Dest) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        AssignToBitmap(bitmap);
    } else if (auto* jpeg = dynamic_cast<TJPEGImage*>(Dest)) {
        AssignThroughBitmap(this, jpeg);
    } else if (auto* metafile = dynamic_cast<TMetafile*>(Dest)) {
        AssignToMetafile(metafile);
    } else {
        vcl::TGraphic::AssignTo(Dest);
    }
}

void TCustomGraphic::AssignToBitmap(TBitmap* Bitmap) {
    // Reduced to one pixel first, so the format changes below have next to nothing to convert,
    // whatever the bitmap held before.
    Bitmap->SetSize(1, 1);
    Bitmap->SetPixelFormat(vcl::pf24bit);
    if (FPixelFormat == 1) Bitmap->SetMonochrome(true);
    Bitmap->TransparentColor = vcl::clWhite;
    // One-bit pictures keep their natural size, beyond 4096 too: a 6622 x 9362 scan takes under 8
    // MB at one bit per pixel, against about 186 MB at 24 bits.
    if (FPixelFormat == 1)
        Bitmap->SetSize(FWidth, FHeight);
    else
        SizeBitmapForPreview(Bitmap, FWidth, FHeight);
    if (GetTransparent()) FillWhite(Bitmap);
    const RECT whole{0, 0, Bitmap->Width(), Bitmap->Height()};
    // Fails for colour pictures that FitPictureSize reduced to less than a quarter: 20000 x 1000
    // becomes 4096 x 205, and 4096 is below 20000 / 4 = 5000. It is then drawn through a 5004 x
    // 254 bitmap.
    if (Bitmap->Width() >= FWidth / 4 && Bitmap->Height() >= FHeight / 4) {
        Bitmap->Canvas()->StretchDraw(whole, this);
        return;
    }
    // Far below a quarter of the natural size: through a small bitmap first.
    TBitmap small;
    // The + 4 keeps both sides above zero for a thin picture: a height of 3 gives 0 + 4.
    small.SetSize(FWidth / 4 + 4, FHeight / 4 + 4);
    FillWhite(&small);
    small.Canvas()->StretchDraw(RECT{0, 0, small.Width(), small.Height()}, this);
    Bitmap->Canvas()->StretchDraw(whole, &small);
}

void TCustomGraphic::AssignToMetafile(TMetafile* Metafile) {
    HDC screen = GetDC(nullptr);
    // The first pass may draw at a guessed pixel size. If the finished metafile reports another
    // size, its header supplies the pixels and millimetres of the reference device, and the second
    // pass draws again with them. There is no third pass, even if the sizes still differ.
    for (int pass = 0; pass < 2; ++pass) {
        Metafile->Clear();
        Metafile->Enhanced = true;
        Metafile->SetTransparent(GetTransparent());
        // Without a physical size there is nothing to scale by, so one pass in pixels is enough.
        // The product is taken in 64 bits so that large sides cannot overflow.
        if (static_cast<long long>(FMMWidth) * FMMHeight == 0) {
            Metafile->SetWidth(FWidth);
            Metafile->SetHeight(FHeight);
            vcl::TMetafileCanvas canvas(Metafile, screen);
            canvas.StretchDraw(RECT{0, 0, FWidth, FHeight}, this);
            break;
        }
        Metafile->SetMMWidth(FMMWidth);
        Metafile->SetMMHeight(FMMHeight);
        int w = FWidth, h = FHeight;
        if (const auto& m = MetafileDevice()) {
            // The size is in hundredths of a millimetre and the device in whole ones, hence the *
            // 100: 21000 on a device of 1920 pixels and 480 mm gives 21000 * 1920 / 48000 = 840
            // pixels.
            w = MulDiv(FMMWidth, m->pixelsX, m->mmX * 100);
            h = MulDiv(FMMHeight, m->pixelsY, m->mmY * 100);
        }
        {
            // The canvas has to end before the size and handle are read, because the recording
            // goes into the metafile when it is destroyed.
            vcl::TMetafileCanvas canvas(Metafile, screen);
            canvas.StretchDraw(RECT{0, 0, w, h}, this);
        }
        if (Metafile->Width() == w && Metafile->Height() == h) break;
        ENHMETAHEADER header{};
        // If the header cannot be read, the drawing just made is kept.
        if (!GetEnhMetaFileHeader(Metafile->Handle(), sizeof header, &header)) break;
        MetafileDevice() = DeviceMetrics{header.szlDevice.cx, header.szlDevice.cy,
                                         header.szlMillimeters.cx, header.szlMillimeters.cy};
    }
    ReleaseDC(nullptr, screen);
}

// ---- TMetafileEx ----

const vcl::TGraphicClassInfo TMetafileEx::ClassInfo{"TMetafileEx", &TMetafile::ClassInfo,
                                                    &vcl::MakeGraphic<TMetafileEx>};

// Unlike AssignToBitmap this leaves the bitmap's pixel format alone and draws in one step. A
// metafile destination goes to the base class.
void TMetafileEx::AssignTo(vcl::TPersistent* Dest) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        bitmap->TransparentColor = vcl::clWhite;
        SizeBitmapForPreview(bitmap, Width(), Height());
        if (GetTransparent()) FillWhite(bitmap);
        bitmap->Canvas()->StretchDraw(RECT{0, 0, bitmap->Width(), bitmap->Height()}, this);
    } else if (auto* jpeg = dynamic_cast<TJPEGImage*>(Dest)) {
        AssignThroughBitmap(this, jpeg);
    } else {
        vcl::TMetafile::AssignTo(Dest);
    }
}

// ---- TGraphicInfo ----

TGraphicInfo::TGraphicInfo() : vcl::TStringList(true) {
    // The stock metafile class is taken out of the picture container first, so that the two rows
    // below make TMetafileEx the class for wmf and emf files.
    vcl::TPicture::UnregisterGraphicClass(&TMetafile::ClassInfo);
    AddFormat("wmf", "メタファイル", false, &TMetafileEx::ClassInfo);
    AddFormat("emf", "エンハンスト メタファイル", false, &TMetafileEx::ClassInfo);
    AddFormat("ico", "アイコン", true, &vcl::TIcon::ClassInfo);
    AddFormat("bmp", "ビットマップ", true, &TBitmap::ClassInfo);
    AddFormat("jpg", "JPEG イメージファイル", true, &TJPEGImage::ClassInfo);
    AddFormat("jpeg", "JPEG イメージファイル", true, &TJPEGImage::ClassInfo);
}

// Each turn removes at least the first row, so the loop ends. After it the metafile extensions go
// back to the stock class that the constructor took out.
TGraphicInfo::~TGraphicInfo() {
    while (GetCount() > 0) UnregisterClass(Info(0)->GraphicClass);
    vcl::TPicture::RegisterFileFormat("wmf", "メタファイル", &TMetafile::ClassInfo);
    vcl::TPicture::RegisterFileFormat("emf", "エンハンスト メタファイル", &TMetafile::ClassInfo);
}

void TGraphicInfo::AddFormat(const std::string& Extension, const std::string& Description,
                             bool Raster, TGraphicClass GraphicClass) {
    // A row reads "tif=TIFF ファイル" and its object carries the class and the raster flag. The text
    // is split at the first '=', so an extension must not contain one, though a description may.
    AddObject(Extension + "=" + Description, new TGraphicInfoObj(GraphicClass, Raster));
    if (IsCustomClass(GraphicClass))
        vcl::TPicture::RegisterFileFormat(Extension, Description, GraphicClass);
}

void TGraphicInfo::UnregisterClass(TGraphicClass GraphicClass) {
    if (IsCustomClass(GraphicClass)) vcl::TPicture::UnregisterGraphicClass(GraphicClass);
    // Runs backwards because Delete moves the later rows down. A class can have several rows, as
    // the JPEG one has for jpg and jpeg.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (Info(i)->GraphicClass == GraphicClass) Delete(i);
}

int TGraphicInfo::IndexOfClass(TGraphicClass GraphicClass) const {
    for (int i = 0; i < GetCount(); ++i)
        if (Info(i)->GraphicClass == GraphicClass) return i;
    return -1;
}

// Gives the form in which extensions are registered: "SCAN.TIFF" becomes "tiff", and the numbered
// rk and kz files share one row each, under rk0 and kz0. A name without an extension gives an
// empty key.
std::string TGraphicInfo::ExtensionKey(const std::string& FileName) {
    const std::string ext = vcl::LowerCase(vcl::ExtractFileExt(FileName));
    if (ext.empty()) return ext;
    if (ext == ".rk1" || ext == ".rk2") return "rk0";
    if (ext == ".kz1" || ext == ".kz2") return "kz0";
    return ext.substr(1);
}

std::string TGraphicInfo::Extension(int Index) const {
    const std::string& line = Strings(Index);
    return line.substr(0, line.find('='));
}

TGraphicInfoObj* TGraphicInfo::Info(int Index) const {
    // The cast is unchecked, so rows must be added through AddFormat, which attaches an object of
    // this type.
    return static_cast<TGraphicInfoObj*>(GetObject(Index));
}

int TGraphicInfo::IndexOfFile(const std::string& FileName) const {
    const std::string key = ExtensionKey(FileName);
    // The first match wins, so an extension registered a second time keeps its earlier class and
    // description.
    for (int i = 0; i < GetCount(); ++i)
        if (vcl::SameText(Extension(i), key)) return i;
    return -1;
}

TGraphicClass TGraphicInfo::GraphicClassOf(const std::string& FileName) const {
    const int i = IndexOfFile(FileName);
    return i < 0 ? nullptr : Info(i)->GraphicClass;
}

std::string TGraphicInfo::DescriptionOf(const std::string& FileName) const {
    const int i = IndexOfFile(FileName);
    if (i < 0) return {};
    const std::string& line = Strings(i);
    // Without an '=' find returns npos, and npos + 1 wraps to 0, so the whole line is returned.
    return line.substr(line.find('=') + 1);
}

bool TGraphicInfo::RasterOf(const std::string& FileName) const {
    const int i = IndexOfFile(FileName);
    return i >= 0 && Info(i)->Raster;
}

// TMetafileEx is not one of these four, so it counts as custom; that is how AddFormat comes to
// register it for wmf and emf.
bool TGraphicInfo::IsCustomClass(TGraphicClass GraphicClass) {
    return GraphicClass != &TMetafile::ClassInfo && GraphicClass != &vcl::TIcon::ClassInfo &&
           GraphicClass != &TBitmap::ClassInfo && GraphicClass != &TJPEGImage::ClassInfo;
}

namespace {

std::unique_ptr<TGraphicInfo>& GraphicInfoInstance() {
    // The picture container's registry must outlive the register, whose end gives the
    // metafile rows back to it: made first, it is destroyed last.
    vcl::TPicture::GraphicClassOfExtension("");
    static std::unique_ptr<TGraphicInfo> instance;
    return instance;
}

}  // namespace

TGraphicInfo& GraphicInfo() {
    auto& instance = GraphicInfoInstance();
    // After FreeGraphicInfo the next call builds a new register holding just the constructor's
    // rows, so other formats must be registered again. References taken before the release are no
    // longer valid.
    if (!instance) instance = std::make_unique<TGraphicInfo>();
    return *instance;
}

void FreeGraphicInfo() {
    GraphicInfoInstance().reset();
}

// ---- Sizes and classes ----

int RoundPixel(double X) {
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The small excess over 0.5 also
    // lifts values that arithmetic left just under a half, such as 2.4999997.
    return static_cast<int>(X >= 0 ? X + 0.5000004 : X - 0.5000004);
}

std::pair<int, int> FitPictureSize(double Width, double Height, double Scale) {
    // If both scaled sides round to 4096 or less, the given scale stands. Otherwise it is replaced
    // by one worked out from the longer side: for 8000 x 2000 that is 4096 / 8000 = 0.512, giving
    // 4096 x 1024.
    if (RoundPixel(Width * Scale) > 4096 || RoundPixel(Height * Scale) > 4096) {
        const double limit = std::sqrt(12000000.0 / (Width * Height));
        double side = 4096;
        // The end test compares the scale with 256, so at the scales in use the body runs
        // once and the longer side becomes 4096 pixels.
        do {
            Scale = Width > Height ? side / Width : side / Height;
            side -= 256;
            if (limit > Scale) break;
        } while (Scale > 256);
    }
    return {RoundPixel(Width * Scale), RoundPixel(Height * Scale)};
}

bool IsInstanceOfAny(const vcl::TGraphic* Object, const std::vector<TGraphicClass>& Classes) {
    if (!Object) return false;
    for (TGraphicClass c : Classes)
        if (Object->InheritsFrom(c)) return true;
    return false;
}

// Compares the exact class, where IsInstanceOfAny also accepts descendants. A search for TMetafile
// does not find TMetafileEx, which is why LoadPicture lists both.
bool IsClassInList(TGraphicClass Class, const std::vector<TGraphicClass>& Classes) {
    for (TGraphicClass c : Classes)
        if (c == Class) return true;
    return false;
}

bool IsFileOfGraphicClass(const std::string& FileName, const std::vector<TGraphicClass>& Classes) {
    return IsClassInList(GraphicInfo().GraphicClassOf(FileName), Classes);
}

bool IsRasterGraphic(const vcl::TGraphic* Graphic) {
    // A custom graphic answers for itself; the others go by class, which makes metafiles
    // non-raster. A null graphic passes the cast as null and gives false.
    if (auto* custom = dynamic_cast<const TCustomGraphic*>(Graphic)) return custom->Raster();
    return IsInstanceOfAny(Graphic,
                           {&vcl::TIcon::ClassInfo, &TBitmap::ClassInfo, &TJPEGImage::ClassInfo});
}

// ---- Picture files ----

void ClearPictureFileInfo(TPctProperty& Info) {
    Info = TPctProperty{};
}

namespace {

std::string PaperTextOf(int Kind) {
    struct Paper {
        int code;
        const char* name;
    };
    static const Paper papers[] = {{0, "A0"}, {1, "A1"},  {2, "A2"},  {3, "A3"},  {4, "A4"},
                                   {9, "B1"}, {10, "B2"}, {11, "B3"}, {12, "B4"}, {13, "B5"}};
    if (Kind == -1) return {};
    // Adding 64 to a code means landscape: 4 is "A4 縦" and 68 is "A4 横". The codes in the table
    // stay below 64, so the two ranges cannot meet. -1 gives no text, and a code not in the table
    // gives "フリー".
    for (const Paper& p : papers) {
        if (Kind == p.code) return std::string(p.name) + " 縦";
        if (Kind == p.code + 64) return std::string(p.name) + " 横";
    }
    return "フリー";
}

}  // namespace

void FormatPictureFileInfo(const std::string& FileName, TPctProperty& Info) {
    Info.DateText = vcl::FormatDateTime("yyyy/mm/dd", Info.LastWriteTime);
    Info.TimeText = vcl::FormatDateTime("hh:nn:ss", Info.LastWriteTime);
    // The 32-bit size is held signed, so 3,000,000,000 bytes is stored as -1,294,967,296; the
    // unsigned cast restores it before the conversion to double.
    Info.SizeText = FormatByteSize(static_cast<double>(static_cast<std::uint32_t>(Info.FileSize)));
    Info.SizeText64 = FormatByteSize(static_cast<double>(Info.FileSize64));
    Info.KindText = GraphicInfo().DescriptionOf(FileName);
    // Millimetres are shown when both sides are known, from hundredths with the fraction dropped:
    // 21000 x 29700 reads "210 * 297 mm".
    if (static_cast<long long>(Info.MMHeight) * Info.MMWidth != 0)
        Info.DimensionText = vcl::Format("%d * %d mm", Info.MMWidth / 100, Info.MMHeight / 100);
    else
        Info.DimensionText = vcl::Format("%d * %d dot", Info.Width, Info.Height);
    Info.PaperText = PaperTextOf(Info.PaperKind);
}

// Reads the header without decoding and refuses sides that CheckedDibSize rejects. On failure the
// outputs are untouched, so a caller that cleared them keeps its zeros.
bool ReadJpegSides(const std::string& FileName, std::int32_t& Width, std::int32_t& Height) {
    BITMAPINFOHEADER header{};
    if (platform::imaging::ReadJpegHeader(FileName, &header) != platform::imaging::kCodecOk ||
        !platform::imaging::CheckedDibSize(header, nullptr, nullptr))
        return false;
    Width = header.biWidth;
    Height = header.biHeight;
    return true;
}

namespace {

// Description avoids decoding for TCustomGraphic kinds; in LoadPicture other kinds are loaded
// whole at either depth.
enum class LoadDepth { Whole, Description };

int LoadPicture(const std::string& FileName, vcl::TPicture* Picture, bool WithPlaceholder,
                LoadDepth Depth);

}  // namespace

void GetPictureFileInfo(const std::string& FileName, vcl::TPicture* Picture, bool loadMissing,
                        TPctProperty& Info) {
    std::string name = FileName;
    const std::string ext = vcl::LowerCase(vcl::ExtractFileExt(name));
    // A name ending in 0 stands for its group, so the first numbered file is the one looked up and
    // measured from here on; ExtensionKey leads it back to the group's row.
    if (ext == ".rk0") name = vcl::ChangeFileExt(name, ".rk1");
    if (ext == ".kz0") name = vcl::ChangeFileExt(name, ".kz1");
    ClearPictureFileInfo(Info);
    if (!FileExistsEx(name)) {
        // Called for its effect on the picture, which gets the placeholder or is emptied. The
        // record stays cleared, its texts included.
        if (Picture) LoadPictureSafe(name, Picture, loadMissing);
        return;
    }
    vcl::TPicture temporary;
    vcl::TPicture* picture = Picture ? Picture : &temporary;
    // Without a picture to fill only the sizes are wanted, and no pixels are decoded
    // where the kind allows.
    std::string extension = vcl::ExtractFileExt(name);
    if (!extension.empty()) extension.erase(0, 1);
    if (!Picture && vcl::TPicture::GraphicClassOfExtension(extension) == &TJPEGImage::ClassInfo) {
        ReadJpegSides(name, Info.Width, Info.Height);
    } else if (LoadPicture(name, picture, loadMissing,
                           Picture ? LoadDepth::Whole : LoadDepth::Description) == kPictureLoaded) {
        // Filled in on success alone, so the 85 x 85 placeholder is never reported as the size of
        // a damaged file.
        Info.Width = picture->Width();
        Info.Height = picture->Height();
        if (auto* metafile = dynamic_cast<TMetafile*>(picture->Graphic())) {
            Info.MMHeight = metafile->MMHeight();
            Info.MMWidth = metafile->MMWidth();
            Info.Description = metafile->Description();
        } else if (auto* custom = dynamic_cast<TCustomGraphic*>(picture->Graphic())) {
            Info.MMHeight = custom->MMHeight();
            Info.MMWidth = custom->MMWidth();
        }
    }
    vcl::TDateTime written = 0;
    if (GetFileTimes(name, nullptr, nullptr, &written)) Info.LastWriteTime = written;
    Info.FileSize = static_cast<std::int32_t>(GetFileSize32(name));
    Info.FileSize64 = GetFileSize64(name);
    // Comes last because the texts are made from the fields set above.
    FormatPictureFileInfo(name, Info);
}

int LoadPictureSafe(const std::string& FileName, vcl::TPicture* Picture, bool WithPlaceholder) {
    return LoadPicture(FileName, Picture, WithPlaceholder, LoadDepth::Whole);
}

namespace {

int LoadPicture(const std::string& FileName, vcl::TPicture* Picture, bool WithPlaceholder,
                LoadDepth Depth) {
    // Replaces the picture's graphic in either case, so an earlier image does not stay on show
    // after a failure. Kind 0 means missing, and the others not showable.
    auto fail = [&](int kind) {
        if (WithPlaceholder) {
            std::string ext = vcl::ExtractFileExt(FileName);
            if (!ext.empty()) ext.erase(0, 1);
            Picture->TakeGraphic(MakeMissingPictureImage(kind, vcl::UpperCase(ext)));
        } else {
            Picture->TakeGraphic(nullptr);
        }
        return kind == 0 ? kPictureMissing : kPictureNotShowable;
    };
    if (!FileExistsEx(FileName)) return fail(0);
    std::string path = FileName;
    bool copied = false;
    // When a copy is made, path names it from then on and the copy is deleted below. FileName
    // stays as given, because fail takes the extension for its notice from there.
    if (IsFileOfGraphicClass(FileName, {&TBitmap::ClassInfo, &TJPEGImage::ClassInfo,
                                        &TMetafile::ClassInfo, &TMetafileEx::ClassInfo}))
        copied = CopyToTempIfRemovable(path);
    int result = kPictureLoaded;
    try {
        if (Depth == LoadDepth::Description) {
            // The class TPicture::LoadFromFile would make, loading its description only.
            std::string extension = vcl::ExtractFileExt(path);
            if (!extension.empty()) extension.erase(0, 1);
            const TGraphicClass kind = vcl::TPicture::GraphicClassOfExtension(extension);
            // Create is null for a class that cannot be made on its own, such as TCustomGraphic;
            // the null graphic then ends up in the plain load below.
            std::unique_ptr<vcl::TGraphic> graphic(kind && kind->Create ? kind->Create() : nullptr);
            auto* custom = dynamic_cast<TCustomGraphic*>(graphic.get());
            if (custom) {
                custom->LoadDescriptionFromFile(path);
                Picture->TakeGraphic(std::move(graphic));
            } else {
                Picture->LoadFromFile(path);
            }
        } else {
            Picture->LoadFromFile(path);
        }
        // Some kinds leave the graphic empty instead of throwing when they cannot read a file, so
        // an area of zero also counts as a failure.
        if (!Picture->Graphic() ||
            static_cast<long long>(Picture->Width()) * Picture->Height() == 0)
            result = -1;
    } catch (const std::exception&) {
        // Swallowing the exception here lets the temporary copy still be deleted before the
        // failure is reported.
        result = -1;
    }
    if (copied) platform::files::DeleteFile(path);
    return result == kPictureLoaded ? kPictureLoaded : fail(1);
}

}  // namespace

// Returns null for a file that cannot be loaded, so callers have a pointer to test and no
// exception to catch.
std::unique_ptr<TJPEGImage> LoadJpegFile(const std::string& FileName) {
    auto image = std::make_unique<TJPEGImage>();
    try {
        image->LoadFromFile(FileName);
    } catch (const std::exception&) {
        return nullptr;
    }
    return image;
}

std::unique_ptr<TMetafile> MakeMissingPictureImage(int Kind, const std::string& Extension) {
    constexpr COLORREF kWindow = 0xFFFFFF, kButtonFace = RGB(240, 240, 240), kRed = RGB(255, 0, 0);
    // Made as a TMetafileEx so that assigning the notice to a bitmap or JPEG follows the preview
    // rules above.
    auto metafile = std::make_unique<TMetafileEx>();
    metafile->SetWidth(85);
    metafile->SetHeight(85);
    {
        // The block ends the canvas before the return, which closes the recording; until then the
        // metafile has no finished content.
        vcl::TMetafileCanvas canvas(metafile.get(), nullptr);
        HDC dc = canvas.Handle();
        canvas.SetBrush(kWindow, vcl::bsSolid);
        canvas.FillRect(RECT{0, 0, 85, 85});
        canvas.SetPen(kButtonFace, 1, vcl::psSolid);
        canvas.SetBrush(kButtonFace, vcl::bsSolid);
        // The twelve corners of an X that spans 12 to 72 both ways around the centre 42; Polygon
        // closes the outline.
        static const POINT cross[12] = {{12, 16}, {16, 12}, {42, 38}, {68, 12}, {72, 16}, {46, 42},
                                        {72, 68}, {68, 72}, {42, 46}, {16, 72}, {12, 68}, {38, 42}};
        Polygon(dc, cross, 12);
        LOGFONTA font{};
        // A negative height asks for 12-pixel characters, not a 12-pixel line cell. Seven
        // full-width characters take 84 pixels, so the longest lines just fit the 85-pixel picture
        // from x = 1.
        font.lfHeight = -12;
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = SHIFTJIS_CHARSET;
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "ＭＳ ゴシック");
        canvas.SetFont(font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kRed);
        auto line = [&](int y, const std::string& text) {
            // TextOutA counts bytes, not characters, and size() gives bytes for multibyte text as
            // well.
            TextOutA(dc, 1, y, text.c_str(), int(text.size()));
        };
        if (Kind == 0) {
            line(24, "画像ファイルが");
            line(48, "存在しません。");
        } else {
            // Padding to five places keeps the text after it in the same position: "BMP" is
            // followed by two spaces.
            line(4, vcl::Format("この %-5s形式", Extension));
            line(20, "の画像は壊れて");
            line(36, "いるか、ご使用");
            line(52, "の環境では表示");
            line(68, "できません。");
        }
    }
    return metafile;
}
