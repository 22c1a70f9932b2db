/*
 * Places a raster picture or metafile in the drawing by its four corners and keeps two forms of
 * it: the picture as loaded and a working bitmap derived from it. Turns and affine changes are
 * made again from the picture, with the accumulated matrix in placement_, so repeated changes do
 * not resample an already resampled bitmap. Loading goes from the raw bytes through a check of
 * their signature to a graphic, and Setup then derives the working bitmap. The record stores the
 * picture and, for a turned image, the working bitmap too, each after an end position that is
 * filled in once its size is known.
 */
#include "cad/wexformat/model/wex_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/wexformat/model/wex_bitmaps.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_tiff.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"

namespace tallis {

using platform::vcl::TBitmap;
using platform::vcl::TGraphic;
using platform::vcl::TJPEGImage;
using platform::vcl::TMemoryStream;
using platform::vcl::TMetafile;
using platform::vcl::TPicture;
using platform::vcl::TStream;

namespace {

// These codes choose the loader for the picture. They differ from the code byte in front of a
// stored working bitmap, where 1 means TIFF and 2 means JPEG.
constexpr std::uint8_t kKindBmp = 0, kKindJpeg = 1, kKindTiff = 2, kKindMetafile = 3;

// The bytes go out lowest first whatever the machine's own order, so 258 is written as 2, 1 and
// six zeros. ReadInt64 builds the value back from the highest byte down.
void WriteInt64(TStream* Stream, std::int64_t V) {
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(V) >> (8 * i));
    Stream->WriteBuffer(b, 8);
}

std::int64_t ReadInt64(TStream* Stream) {
    std::uint8_t b[8];
    Stream->ReadBuffer(b, 8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    return static_cast<std::int64_t>(v);
}

// An end position read from the file: after the current one and within the stream.
std::int64_t ReadEndPosition(TStream* Stream) {
    // The positions count from the start of the stream, not of the record, so a record has to be
    // read at the offset it was written at. An end equal to the current position is allowed and
    // means an empty block. The test must come before ReadBytes, whose size would otherwise wrap
    // round for an end that lies behind.
    const std::int64_t end = ReadInt64(Stream);
    if (end < Stream->GetPosition() || end > Stream->GetSize()) throw EWexFormatError("画像データの終わりの位置が不正です");
    return end;
}

std::string ReadBytes(TStream* Stream, std::int64_t End) {
    std::string bytes(static_cast<std::size_t>(End - Stream->GetPosition()), '\0');
    if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

// Kinds other than the three named, including the bitmap's own code, give a bitmap.
std::unique_ptr<TGraphic> GraphicOfKind(std::uint8_t Kind) {
    switch (Kind) {
    case kKindJpeg: return std::make_unique<TJPEGImage>();
    case kKindTiff: return std::make_unique<TTiffImage>();
    case kKindMetafile: return std::make_unique<TMetafile>();
    default: return std::make_unique<TBitmap>();
    }
}

// The graphic from its bytes; a TIFF takes them all.
std::unique_ptr<TGraphic> LoadGraphic(std::uint8_t Kind, const std::string& Bytes) {
    auto g = GraphicOfKind(Kind);
    TMemoryStream m;
    m.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    m.SetPosition(0);
    // The size has to be set before loading, because the TIFF reader is told by it how many bytes
    // belong to the image.
    if (auto* tiff = dynamic_cast<TTiffImage*>(g.get())) tiff->StreamSize = static_cast<std::int64_t>(Bytes.size());
    g->LoadFromStream(&m);
    return g;
}

bool IsQuarter(double A, double Q) { return IsZero(A - Q); }

// The same outline in the opposite direction, still starting at corner 0.
std::array<TCood, 4> Polygon(const std::array<TCood, 4>& C) { return {C[0], C[3], C[2], C[1]}; }

}  // namespace

// One codec serves the whole process. Its Read and Write are tested before each use, so either may
// be left unset; records are then written as plain bitmaps and a compressed one is not read.
TCompressedBitmapCodec& CompressedBitmapCodec() {
    static TCompressedBitmapCodec codec;
    return codec;
}

// The bytes decide first and the file name only when no signature matches, so a JPEG named .bmp is
// still loaded as a JPEG. A head shorter than a signature does not match it.
std::uint8_t SniffImageKind(std::string_view Head, std::string_view FileName) {
    auto starts = [&](std::string_view m) { return Head.substr(0, m.size()) == m; };
    if (starts("BM")) return kKindBmp;
    if (starts("\xFF\xD8\xFF")) return kKindJpeg;
    // The lengths are given because these signatures contain a zero byte, at which a plain literal
    // would be cut short.
    if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4))) return kKindTiff;
    if (starts("\xD7\xCD\xC6\x9A") || starts(std::string_view("\x01\x00\x09\x00", 4)) ||
        (Head.size() >= 44 && Head.substr(40, 4) == " EMF"))
        return kKindMetafile;
    const std::uint8_t byExtension = GetImageKindByExt(FileName);
    // Code 4 from the extension has no loader of its own here and is tried as a bitmap.
    return byExtension == 4 ? kKindBmp : byExtension;
}

void LoadPictureFile(TPicture& Picture, const std::string& FileName) {
    RegisterTiffImage();
    platform::vcl::TFileStream file(FileName, platform::vcl::fmOpenRead);
    const std::string bytes = ReadBytes(&file, file.GetSize());
    // The graphic is loaded completely before the picture takes it, so a file that cannot be read
    // raises an exception and leaves the picture as it was.
    Picture.TakeGraphic(LoadGraphic(SniffImageKind(bytes, FileName), bytes));
}

// --- TWexImage ----------------------------------------------------------------------

TWexImage::TWexImage(const TDataProps& Props) : TWexData(Props) { Kind = ftImage; }

// The result is either a bitmap that belongs to the picture or the one put into Temporary. The
// caller therefore has to keep Temporary alive as long as it uses the reference, and must not draw
// on the result, which may be the picture itself. Without a picture the result is an empty bitmap.
TBitmap& TWexImage::SourceBitmap(std::unique_ptr<TBitmap>& Temporary) const {
    TGraphic* g = Picture ? Picture->Graphic() : nullptr;
    if (auto* b = dynamic_cast<TBitmap*>(g)) return *b;
    if (auto* tiff = dynamic_cast<TTiffImage*>(g); tiff && tiff->Bitmap) return *tiff->Bitmap;
    Temporary = std::make_unique<TBitmap>();
    if (g == nullptr) return *Temporary;
    if (dynamic_cast<TMetafile*>(g) != nullptr) {
        // A metafile is played onto a bitmap of its size; one that does not play is empty.
        Temporary->SetSize(std::max(0, g->Width()), std::max(0, g->Height()));
        if (!Temporary->GetEmpty()) Temporary->Canvas()->StretchDraw(RECT{0, 0, g->Width(), g->Height()}, g);
        return *Temporary;
    }
    Temporary->Assign(g);
    return *Temporary;
}

// A newly made working bitmap has neither the transparent colour nor the minimum depth of 8 bits,
// so this follows each step that replaces it.
void TWexImage::FinishBitmap() {
    if (!Bitmap) return;
    if (PixelFormatBits(PixelFormat) < 8) Bitmap->SetPixelFormat(platform::vcl::pf8bit);
    if (IsTransparent()) {
        Bitmap->SetTransparent(true);
        Bitmap->TransparentColor = static_cast<COLORREF>(TransparentColor);
    }
}

// Picture must hold a graphic, which both factories check first. A stored bitmap is used as it
// comes, otherwise one is derived from the picture. ReaderRules is set for records from a file and
// keeps their picture in its own form; without it a device-format bitmap goes to 32 bits and a
// colour TIFF becomes a bitmap.
void TWexImage::Setup(std::unique_ptr<TPicture> APicture, std::unique_ptr<TBitmap> Stored, std::uint8_t StoredFormat,
                      bool ReaderRules, bool FitHeight) {
    Picture = std::move(APicture);
    TGraphic* g = Picture->Graphic();
    if (auto* b = dynamic_cast<TBitmap*>(g);
        b && (b->PixelFormat() == platform::vcl::pfCustom || (!ReaderRules && b->PixelFormat() == platform::vcl::pfDevice)))
        b->SetPixelFormat(platform::vcl::pf32bit);
    const bool stored = Stored != nullptr;
    if (stored) {
        Bitmap = std::move(Stored);
        PixelFormat = StoredFormat;
    } else {
        std::unique_ptr<TBitmap> temporary;
        Bitmap = std::make_unique<TBitmap>();
        Bitmap->Assign(&SourceBitmap(temporary));
        if (auto* tiff = dynamic_cast<TTiffImage*>(g)) {
            PixelFormat = tiff->Kind;
            if (!ReaderRules && tiff->Kind != 1) {
                // A colour TIFF is kept as a bitmap picture.
                auto picture = std::make_unique<TPicture>();
                auto copy = std::make_unique<TBitmap>();
                // The copy is taken before Picture is replaced, since the replacement destroys the
                // TIFF that g and tiff point to.
                copy->Assign(tiff->Bitmap.get());
                picture->TakeGraphic(std::move(copy));
                Picture = std::move(picture);
                FileName = platform::vcl::ChangeFileExt(FileName, ".bmp");
            }
        } else {
            PixelFormat = static_cast<std::uint8_t>(Bitmap->PixelFormat());
        }
    }
    IsMono = PixelFormat == 1;
    // This comes before the recolouring below, so that SetNonWhiteToColour gets a mono image
    // already at 8 bits.
    if (PixelFormatBits(PixelFormat) < 8) Bitmap->SetPixelFormat(platform::vcl::pf8bit);
    if (FitHeight && Bitmap->GetWidth() > 0) {
        // The width is kept and the height follows from the pixels: 200 x 100 pixels on a width of
        // 50 units give a height of 25. The test for a positive pixel width keeps the division
        // from failing.
        BottomRight.Y = TopLeft.Y - static_cast<double>(Bitmap->GetHeight()) / Bitmap->GetWidth() * (BottomRight.X - TopLeft.X);
        // The corners run anticlockwise from the bottom left: 0 bottom left, 1 bottom right, 2 top
        // right, 3 top left. SetCorners relies on this order when it takes the angle from 0 to 1.
        Corners = {TCood{TopLeft.X, BottomRight.Y, 0}, TCood{BottomRight.X, BottomRight.Y, 0},
                   TCood{BottomRight.X, TopLeft.Y, 0}, TCood{TopLeft.X, TopLeft.Y, 0}};
    } else {
        // A stored bitmap was saved already turned, and turning it here would apply the angle
        // twice.
        if (!stored && !IsZero(Angle)) RebuildBitmap();
        if (IsMono && Color != 0) SetNonWhiteToColour(*Bitmap, static_cast<COLORREF>(Color));
    }
    UpdateScale();
    FinishBitmap();
}

// The record's fields are set before Setup, which reads the box, the angle and the colours.
// Without a graphic the figure is returned with its fields alone and no bitmap; Clone and
// CreateWithBitmap use this to fill it in themselves.
std::unique_ptr<TWexImage> TWexImage::Create(const TDataProps& Props, std::unique_ptr<TPicture> APicture,
                                             const TImageStruct& Record, bool FitHeight) {
    std::unique_ptr<TWexImage> image(new TWexImage(Props));
    image->FileName = Record.FileName;
    image->TransparentColor = Record.TransparentColor;
    image->TopLeft = Record.TopLeft;
    image->BottomRight = Record.BottomRight;
    image->Angle = Record.Angle;
    image->Extra = Record.Extra;
    image->Corners = Record.Corners;
    if (APicture && APicture->Graphic()) image->Setup(std::move(APicture), nullptr, 0, false, FitHeight);
    return image;
}

// If ABitmap is null the working bitmap is derived from the picture and APixelFormat is not used.
std::unique_ptr<TWexImage> TWexImage::CreateWithBitmap(const TDataProps& Props, std::unique_ptr<TPicture> APicture,
                                                       std::unique_ptr<TBitmap> ABitmap, const TImageStruct& Record,
                                                       std::uint8_t APixelFormat) {
    auto image = Create(Props, nullptr, Record, false);
    if (APicture && APicture->Graphic()) image->Setup(std::move(APicture), std::move(ABitmap), APixelFormat, true, false);
    return image;
}

void TWexImage::GetRecord(TImageStruct& Record) const {
    Record.TopLeft = TopLeft;
    Record.BottomRight = BottomRight;
    Record.FileName = FileName;
    Record.Angle = Angle;
    Record.TransparentColor = TransparentColor;
    Record.Extra = Extra;
}

// Has to run after a change of the box or of the bitmap's size: 300 pixels across 150 units give
// 2. A box without width or height gives 0 instead of a division by zero.
void TWexImage::UpdateScale() {
    if (!Bitmap) return;
    const double w = BottomRight.X - TopLeft.X, h = TopLeft.Y - BottomRight.Y;
    PixelsPerUnitX = w != 0 ? Bitmap->GetWidth() / w : 0;
    PixelsPerUnitY = h != 0 ? Bitmap->GetHeight() / h : 0;
}

void TWexImage::UpdateBoundsFromCorners() {
    // Y grows upwards in the drawing, so the top left takes the smallest X and the largest Y.
    TopLeft = BottomRight = Corners[0];
    for (const TCood& c : Corners) {
        TopLeft.X = std::min(TopLeft.X, c.X);
        BottomRight.X = std::max(BottomRight.X, c.X);
        TopLeft.Y = std::max(TopLeft.Y, c.Y);
        BottomRight.Y = std::min(BottomRight.Y, c.Y);
    }
}

// The direction from corner 0 to corner 1 decides the way taken. An upright image only gets its
// new corners, and its bitmap is rebuilt just when it was turned before. With a slanted base the
// change from the old corners to the new ones is fitted as an affine transform and applied to the
// bitmap too.
void TWexImage::SetCorners(const std::array<TCood, 4>& C) {
    const double a = CoodAngle(C[0], C[1]);
    if (IsZero(a)) {
        if (!IsZero(a - Angle)) {
            // When the angle is refused the whole change is dropped, and corners, box and bitmap
            // stay together as they were.
            if (!AcceptsAngle()) return;
            Angle = a;
            RebuildBitmap();
        }
        Corners = C;
        UpdateBoundsFromCorners();
        UpdateScale();
        return;
    }
    // Corners that have not moved end here, as the bitmap would otherwise be resampled for
    // nothing.
    if (SameCood(C[3], Corners[3]) && SameCood(C[2], Corners[2]) && SameCood(C[1], Corners[1])) return;
    TAffineCoefficients t;
    // Three pairs of points fix an affine transform. Corner 0 is left out and follows from the
    // others in ApplyAffine, so the image always becomes a parallelogram.
    FitAffine({Corners[3], Corners[2], Corners[1]}, {C[3], C[2], C[1]}, t);
    ApplyAffine(t);
}

void TWexImage::SetCornerArray(const std::vector<TCood>& Points) {
    // A list that is too short is ignored, and points after the fourth are not looked at.
    if (Points.size() < 4) return;
    SetCorners({Points[0], Points[1], Points[2], Points[3]});
}

void TWexImage::ApplyAffine(const TAffineCoefficients& T) {
    for (TCood& c : Corners) {
        // The old point is kept because the new Y still needs the old X. C enters with a minus
        // sign, and so it does in the matrix built below.
        const TCood p = c;
        c.X = T.A * p.X + T.B * p.Y + T.E;
        c.Y = T.D * p.Y - T.C * p.X + T.F;
    }
    UpdateBoundsFromCorners();
    // Without a picture there is nothing to resample: the corners and the box have moved and that
    // is all.
    if (!Picture || !Picture->Graphic()) return;
    std::unique_ptr<TBitmap> temporary;
    TBitmap& source = SourceBitmap(temporary);
    // The working bitmap comes from the picture, which has no turn of its own: the
    // placement so far (the angle, or earlier transforms) goes in with the new one, so a
    // turned image does not lose its turn.
    const std::array<double, 4> l{T.A, T.B, -T.C, T.D};
    const std::array<double, 4>& m = placement_;
    // The new transform is multiplied onto the earlier ones, and the order matters. Two quarter
    // turns of {0, -1, 1, 0} give {-1, 0, 0, -1}, a half turn. The product is complete before it
    // is assigned, so m may refer to placement_ itself.
    placement_ = {l[0] * m[0] + l[1] * m[2], l[0] * m[1] + l[1] * m[3], l[2] * m[0] + l[3] * m[2],
                  l[2] * m[1] + l[3] * m[3]};
    // Distances are taken between the outer pixels, hence the 1 less here and the 1 added to the
    // new size. A 3 x 2 bitmap after a quarter turn spans 1 across and 2 down, which makes it 2 x
    // 3.
    const double w = source.GetWidth() - 1, h = source.GetHeight() - 1;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const auto& [px, py] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{w, h}, std::pair{0.0, h}}) {
        // Pixel rows run downwards.
        const double x = placement_[0] * px - placement_[1] * py, y = -placement_[2] * px + placement_[3] * py;
        minX = first ? x : std::min(minX, x);
        maxX = first ? x : std::max(maxX, x);
        minY = first ? y : std::min(minY, y);
        maxY = first ? y : std::max(maxY, y);
        first = false;
    }
    const int nw = static_cast<int>(std::lround(maxX - minX)) + 1, nh = static_cast<int>(std::lround(maxY - minY)) + 1;
    Bitmap = AffineBitmap(source, nw, nh, static_cast<COLORREF>(TransparentColor), placement_);
    // The angle is taken from the corners just moved, so the next SetCorners and the record see
    // the present direction of the base.
    Angle = CoodAngle(Corners[0], Corners[1]);
    LineWidth = kImageAffineLineWidth;
    FinishBitmap();
    UpdateScale();
}

// Starts afresh from the picture with the angle alone, so any stretch or slant gathered in
// placement_ is dropped. The callers update the scale afterwards, because a turn can change the
// size of the bitmap.
void TWexImage::RebuildBitmap() {
    if (!Picture || !Picture->Graphic()) return;
    placement_ = {std::cos(Angle), -std::sin(Angle), std::sin(Angle), std::cos(Angle)};
    std::unique_ptr<TBitmap> temporary;
    TBitmap& source = SourceBitmap(temporary);
    if (IsZero(Angle)) {
        Bitmap = std::make_unique<TBitmap>();
        Bitmap->Assign(&source);
    } else if (IsQuarter(Angle, kPi / 2)) {
        Bitmap = RotateBitmapQuarter(source, 2);
    } else if (IsQuarter(Angle, kPi)) {
        Bitmap = RotateBitmapQuarter(source, 1);
    } else if (IsQuarter(Angle, 3 * kPi / 2)) {
        Bitmap = RotateBitmapQuarter(source, 0);
    } else {
        Bitmap = RotateBitmap(source, static_cast<COLORREF>(TransparentColor), Angle);
    }
    FinishBitmap();
}

// Create gets no picture, so Setup does not run and an already turned or recoloured bitmap is not
// treated a second time. placement_ goes along because later transforms of the copy build on it.
void TWexImage::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    TImageStruct r;
    GetRecord(r);
    auto c = Create(props, nullptr, r, false);
    if (Picture) {
        c->Picture = std::make_unique<TPicture>();
        c->Picture->Assign(Picture.get());
    }
    if (Bitmap) {
        c->Bitmap = std::make_unique<TBitmap>();
        c->Bitmap->Assign(Bitmap.get());
    }
    c->TopLeft = TopLeft;
    c->BottomRight = BottomRight;
    c->Corners = Corners;
    c->PixelFormat = PixelFormat;
    c->IsMono = IsMono;
    c->MetafileBytes = MetafileBytes;
    c->placement_ = placement_;
    c->UpdateScale();
    CopyIdentity(*c, WithAttribute, WithId);
    Copy = std::move(c);
}

// The test uses the four corners and not the box, so a click in the empty edge of a turned image's
// box does not hit it. The tolerance is not used.
bool TWexImage::HitTest(const TCood& Point, double) const {
    if (Deleted()) return false;
    const auto p = Polygon(Corners);
    return IsInsidePolygon(Point, p);
}

// One corner outside is enough to refuse; corners on the border of the region count as inside.
bool TWexImage::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    if (Deleted()) return false;
    for (const TCood& c : Corners)
        if (!IsInOrOnPolygon(c, Points, Count)) return false;
    return true;
}

// Each point is turned about Centre first and shifted afterwards. The work is done on a copy,
// because SetCorners compares the new corners with the old ones to find the transform.
void TWexImage::RotateMove(const TCood& Centre, double DX, double DY, double AAngle) {
    std::array<TCood, 4> c = Corners;
    for (TCood& p : c) {
        if (AAngle != 0) {
            const TCood q = p;
            RotateCoodAbout(Centre, q, p, AAngle);
        }
        MoveCood(p, DX, DY);
    }
    SetCorners(c);
    UpdateScale();
}

void TWexImage::Mirror(const TCood& P1, const TCood& P2, double) {
    for (TCood& c : Corners) MirrorCood(P1, P2, c);
}

// Only the geometry is scaled and the pixels stay as they are, so doubling the width halves
// PixelsPerUnitX.
void TWexImage::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    ScaleCood(TopLeft, XFactor, YFactor);
    ScaleCood(BottomRight, XFactor, YFactor);
    for (TCood& c : Corners) ScaleCood(c, XFactor, YFactor);
    UpdateScale();
}

void TWexImage::ExtendBounds(TBoundsRect& Rect, bool First) const { UniteBox(TBoundsRect{TopLeft, BottomRight}, Rect, First); }

void TWexImage::Assign(const TWexData& Source) {
    TWexData::Assign(Source);
    const auto* s = dynamic_cast<const TWexImage*>(&Source);
    // Assigning a figure to itself has to stop here, before the reset below destroys the picture
    // that would be copied.
    if (!s || s == this) return;
    Picture.reset();
    if (s->Picture) {
        Picture = std::make_unique<TPicture>();
        Picture->Assign(s->Picture.get());
    }
    Bitmap.reset();
    if (s->Bitmap) {
        Bitmap = std::make_unique<TBitmap>();
        Bitmap->Assign(s->Bitmap.get());
    }
    FileName = s->FileName;
    TopLeft = s->TopLeft;
    BottomRight = s->BottomRight;
    Corners = s->Corners;
    Angle = s->Angle;
    Extra = s->Extra;
    PixelFormat = s->PixelFormat;
    PixelsPerUnitX = s->PixelsPerUnitX;
    PixelsPerUnitY = s->PixelsPerUnitY;
    MetafileBytes = s->MetafileBytes;
    placement_ = s->placement_;
}

void TWexImage::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto* o = dynamic_cast<TWexImage*>(&Other);
    if (!o) return;
    // The picture and the bitmap change owners by their pointers, without a copy of the pixels.
    std::swap(Picture, o->Picture);
    std::swap(Bitmap, o->Bitmap);
    std::swap(TopLeft, o->TopLeft);
    std::swap(BottomRight, o->BottomRight);
    std::swap(Corners, o->Corners);
    std::swap(FileName, o->FileName);
    std::swap(Angle, o->Angle);
    std::swap(TransparentColor, o->TransparentColor);
    std::swap(PixelFormat, o->PixelFormat);
    std::swap(Extra, o->Extra);
    std::swap(PixelsPerUnitX, o->PixelsPerUnitX);
    std::swap(PixelsPerUnitY, o->PixelsPerUnitY);
    std::swap(MetafileBytes, o->MetafileBytes);
    std::swap(placement_, o->placement_);
}

bool TWexImage::WriteToStream(TStream* Stream, std::uint8_t InitialFlags) const {
    // The length is checked before the first byte is written, so a name that is too long leaves no
    // partial record in the stream.
    if (FileName.size() > kWordStringMaxText) throw EWexFormatError("文字列が長すぎます");
    const bool turned = !IsZero(Angle);
    // Bits 2 to 6 are taken from the caller. Bit 7 is decided here and tells the reader whether
    // the block with the turned bitmap follows.
    std::uint8_t flags = InitialFlags & 0x7C;
    if (turned) flags |= 0x80;
    if (!WriteCommonPart(Stream, flags, LineType)) return false;
    for (double v : {TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y}) WriteDouble(Stream, v);
    // Corner 3 goes first and corner 0 last. ReadImageRecord uses the same order, and the two have
    // to change together.
    for (int i : {3, 2, 1, 0}) WriteCood(Stream, Corners[static_cast<std::size_t>(i)]);
    WriteWordString(Stream, FileName);
    WriteDouble(Stream, Angle);
    WriteInt32(Stream, TransparentColor);
    WriteByte(Stream, Extra);
    // The size of the picture is not known yet, so eight bytes are reserved here and overwritten
    // with the end position once the picture is written.
    const std::int64_t end1At = Stream->GetPosition();
    WriteInt64(Stream, 0);
    // A metafile read from a record goes out with the very bytes it came with, even if it could
    // not be loaded as a graphic.
    if (!MetafileBytes.empty())
        Stream->WriteBuffer(MetafileBytes.data(), static_cast<std::int64_t>(MetafileBytes.size()));
    else if (Picture && Picture->Graphic())
        Picture->Graphic()->SaveToStream(Stream);
    const std::int64_t end1 = Stream->GetPosition();
    Stream->SetPosition(end1At);
    WriteInt64(Stream, end1);
    Stream->SetPosition(end1);
    if (!turned) return true;
    const std::int64_t blockAt = Stream->GetPosition();
    // Nine bytes are left free: one for the pixel format and eight for the end position. With the
    // block at 1000, the code byte stands at 1009 and the bitmap starts at 1010.
    Stream->SetPosition(blockAt + 9);
    TBitmap empty;
    TBitmap& b = Bitmap ? *Bitmap : empty;
    // The byte in front of the data names its form for the reader: 1 TIFF for mono, 2 JPEG for 24
    // and 32 bits, and for other formats 3 when a codec is set or 0 for a plain bitmap.
    if (PixelFormat == 1) {
        WriteByte(Stream, 1);
        SaveBitmapAsTiff(b, Stream);
    } else if (PixelFormat == platform::vcl::pf24bit || PixelFormat == platform::vcl::pf32bit) {
        WriteByte(Stream, 2);
        TJPEGImage jpeg;
        jpeg.Assign(&b);
        jpeg.SaveToStream(Stream);
    } else if (CompressedBitmapCodec().Write) {
        WriteByte(Stream, 3);
        CompressedBitmapCodec().Write(Stream, b);
    } else {
        WriteByte(Stream, 0);
        b.SaveToStream(Stream);
    }
    const std::int64_t end2 = Stream->GetPosition();
    Stream->SetPosition(blockAt);
    WriteByte(Stream, PixelFormat);
    WriteInt64(Stream, end2);
    // The position goes back to the end, so that the next record does not overwrite this one.
    Stream->SetPosition(end2);
    return true;
}

// Mirrors the order of WriteToStream. A bad end position raises an exception, while a picture that
// fails to load gives null with the stream already past the record, so the caller can read on.
std::unique_ptr<TWexImage> ReadImageRecord(TStream* Stream, const TCommonRecord& Common) {
    TImageStruct r;
    r.TopLeft.X = ReadDouble(Stream);
    r.TopLeft.Y = ReadDouble(Stream);
    r.BottomRight.X = ReadDouble(Stream);
    r.BottomRight.Y = ReadDouble(Stream);
    for (int i : {3, 2, 1, 0}) ReadCood(Stream, r.Corners[static_cast<std::size_t>(i)], false);
    ReadWordString(Stream, r.FileName);
    r.Angle = ReadDouble(Stream);
    r.TransparentColor = ReadInt32(Stream);
    r.Extra = ReadByte(Stream);
    const std::int64_t end1 = ReadEndPosition(Stream);
    const std::string pictureBytes = ReadBytes(Stream, end1);
    std::uint8_t pixelFormat = 0;
    // This value matches none of the cases below. It remains when there is no block for a turned
    // bitmap or the block is empty, and the working bitmap is then derived from the picture.
    std::uint8_t code = 0xFF;
    std::string bitmapBytes;
    if (Common.FlagByte & 0x80) {
        pixelFormat = ReadByte(Stream);
        const std::int64_t end2 = ReadEndPosition(Stream);
        if (Stream->GetPosition() < end2) code = ReadByte(Stream);
        bitmapBytes = ReadBytes(Stream, end2);
    }
    // The whole record is read: a picture that cannot be made costs only this figure.
    RegisterTiffImage();
    auto picture = std::make_unique<TPicture>();
    const std::uint8_t kind = SniffImageKind(pictureBytes, r.FileName);
    std::string metafile;
    try {
        picture->TakeGraphic(LoadGraphic(kind, pictureBytes));
        if (kind == kKindMetafile) metafile = pictureBytes;
    } catch (const platform::vcl::Exception&) {
        if (kind != kKindMetafile) return nullptr;
        // A metafile the player cannot read is still carried as its bytes.
        picture->TakeGraphic(std::make_unique<TMetafile>());
        metafile = pictureBytes;
    }
    std::unique_ptr<TBitmap> bitmap;
    try {
        // A failure while the stored bitmap is read does not cost the figure: the bitmap is
        // dropped and Setup derives a new one from the picture and the angle.
        TMemoryStream m;
        m.WriteBuffer(bitmapBytes.data(), static_cast<std::int64_t>(bitmapBytes.size()));
        m.SetPosition(0);
        switch (code) {
        case 0:
            bitmap = std::make_unique<TBitmap>();
            bitmap->LoadFromStream(&m);
            break;
        case 1: {
            TTiffImage tiff;
            tiff.StreamSize = m.GetSize();
            try {
                tiff.LoadFromStream(&m);
            } catch (const platform::vcl::Exception&) {
                // The user is told first, and then the exception goes on outwards.
                ShowLibMessageDlg("Tiff画像の読込みに失敗しました。\nシステムリソースが不足している可能性があります。再起動してみてください",
                                  1, platform::ui::kOk);
                throw;
            }
            bitmap.reset(tiff.Reset());
            break;
        }
        case 2: {
            TJPEGImage jpeg;
            jpeg.LoadFromStream(&m);
            bitmap = std::make_unique<TBitmap>();
            bitmap->Assign(&jpeg);
            break;
        }
        case 3:
            if (CompressedBitmapCodec().Read) bitmap = CompressedBitmapCodec().Read(&m);
            break;
        default: break;
        }
    } catch (const std::exception&) {
        bitmap.reset();
    }
    // The format describes the stored bitmap and has no meaning without one; Setup then takes it
    // from the picture.
    if (!bitmap) pixelFormat = 0;
    try {
        auto image = TWexImage::CreateWithBitmap(Common.Props, std::move(picture), std::move(bitmap), r, pixelFormat);
        // The factories take no metafile bytes, so they are added once the figure exists. Without
        // them WriteToStream would save the graphic instead of the original data.
        image->MetafileBytes = std::move(metafile);
        return image;
    } catch (const platform::vcl::Exception&) {
        return nullptr;  // a working bitmap that cannot be made (a size or angle beyond use)
    }
}

namespace {

// The clipboard's picture as a 24-bit bitmap; a process without a clipboard (a library
// session) or a clipboard without a picture raises EInvalidGraphic.
std::unique_ptr<TBitmap> ClipboardBitmap() {
    platform::ui::ClipboardImage image;
    const platform::ui::Clipboard* clipboard = platform::ui::GetClipboard();
    // The sizes are tested for being positive before they are cast, as a negative one would turn
    // into a huge number. The product is formed in size_t so that large sizes do not overflow an
    // int.
    if (!clipboard || !clipboard->GetImage(&image) || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw platform::vcl::EInvalidGraphic("クリップボードに画像がありません");
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(platform::vcl::pf24bit);
    bitmap->SetSize(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        BYTE* row = bitmap->ScanLine(y);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                                 static_cast<std::size_t>(x)];
            // A 24-bit row holds blue, green and red in that order, which are the low three bytes
            // of the pixel. 0x00112233 is stored as 33, 22, 11, and the top byte is dropped.
            row[3 * x] = static_cast<BYTE>(p);
            row[3 * x + 1] = static_cast<BYTE>(p >> 8);
            row[3 * x + 2] = static_cast<BYTE>(p >> 16);
        }
    }
    return bitmap;
}

}  // namespace

// The colour comes from pen 0 and not from Props, and Setup uses it to recolour a mono image. The
// file name "Clipboard" is reserved for the clipboard's picture, so a file of exactly that name is
// not opened. A source that cannot be loaded raises an exception before any figure is made.
std::unique_ptr<TWexImage> TWexCanvas::CreateImageFigure(const TDataProps& Props, const TImageStruct& ImageRecord) const {
    TDataProps props = Props;
    props.Color = GetPenColor(0);
    auto picture = std::make_unique<TPicture>();
    if (ImageRecord.FileName == "Clipboard")
        picture->TakeGraphic(ClipboardBitmap());
    else
        LoadPictureFile(*picture, ImageRecord.FileName);
    return TWexImage::Create(props, std::move(picture), ImageRecord, false);
}

}  // namespace tallis
