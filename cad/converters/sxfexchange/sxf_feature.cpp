#include "cad/converters/sxfexchange/sxf_feature.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace cad::sxfexchange {

namespace {

// The feature-type names by kind code; 10 is not used.
constexpr const char* kTypeNames[] = {
    nullptr,
    kLineTypeName,
    "CIRCLE",
    "ARC",
    "ELLIPSE",
    "ELLIPSE_ARC",
    "POLYLINE",
    "TEXT",
    "POINT_MARKER",
    "SPLINE",
    nullptr,
    "EXTERNALLY_DEFINED_SYMBOL",
    "LINEAR_DIMENSION",
    "ANGULAR_DIMENSION",
    "RADIUS_DIMENSION",
    "DIAMETER_DIMENSION",
    "LABEL",
    "BALLOON",
    "EXTERNALLY_DEFINED_HATCH",
    "FILL_AREA_STYLE_COLOUR",
    "FILL_AREA_STYLE_HATCHING",
    "FILL_AREA_STYLE_TILES",
    "SFIG_LOCATE",
    "ATTRIBUTE",
    "CLOTHOID",
    "CURVE_DIMENSION",
};
constexpr int kKinds = static_cast<int>(sizeof kTypeNames / sizeof kTypeNames[0]);

constexpr std::size_t kBodyAt = offsetof(QoSxfFeatureRecord, line);
constexpr std::size_t kTailAt = offsetof(QoSxfFeatureRecord, assemblyInfo);
constexpr std::size_t kUnionBytes = kTailAt - kBodyAt;

// The bytes of the body union that each kind's body takes, by kind code.
constexpr std::size_t kBodyBytes[] = {
    kUnionBytes,
    sizeof(QoSxfLineBody),
    sizeof(QoSxfCircleBody),
    sizeof(QoSxfArcBody),
    sizeof(QoSxfEllipseBody),
    sizeof(QoSxfEllipseArcBody),
    sizeof(QoSxfPolylineBody),
    sizeof(QoSxfTextBody),
    sizeof(QoSxfPointMarkerBody),
    sizeof(QoSxfSplineBody),
    kUnionBytes,
    sizeof(QoSxfSymbolDefinedBody),
    sizeof(QoSxfDimLinearBody),
    sizeof(QoSxfDimAngularBody),
    sizeof(QoSxfDimRadiusBody),
    sizeof(QoSxfDimDiameterBody),
    sizeof(QoSxfLabelBody),
    sizeof(QoSxfBalloonBody),
    sizeof(QoSxfHatchDefinedBody),
    sizeof(QoSxfHatchFillBody),
    sizeof(QoSxfHatchUserBody),
    sizeof(QoSxfHatchTilesBody),
    sizeof(QoSxfFigLocateBody),
    sizeof(QoSxfTitleAttrBody),
    sizeof(QoSxfClothoidBody),
    sizeof(QoSxfDimAngularBody),
};
static_assert(sizeof kBodyBytes / sizeof kBodyBytes[0] == kKinds);

// What a fixed-size clear takes in a few stores: the head with a line's body.
constexpr std::size_t kClearedFirst = 80;
static_assert(kClearedFirst <= kTailAt);

std::size_t BodyBytes(std::int32_t kind) {
    return kind > 0 && kind < kKinds ? kBodyBytes[kind] : kUnionBytes;
}

// The report records, a stack as deep as reports have nested: those above `inUse` are zero
// in every byte. `clean` is the one that a FillRecord under way may take as it is. Reports
// run on the reading thread, one read at a time, as the exchange's context does.
struct ReportPool {
    std::vector<std::unique_ptr<QoSxfFeatureRecord>> records;
    std::size_t inUse = 0;
    const QoSxfFeatureRecord* clean = nullptr;
};
ReportPool reportPool;

// A record more, for a report nested deeper than any before: kept apart so that taking a
// record that is there already stays a few instructions.
[[gnu::noinline]] void GrowReportPool(ReportPool& pool) {
    pool.records.push_back(std::make_unique<QoSxfFeatureRecord>());
}

}  // namespace

double AngleInto360(double angle) {
    double k = std::trunc(angle / 360.0);
    if (angle < 0) k -= 1.0;
    return angle - 360.0 * k;
}

double AngleInto180(double angle) {
    double a = std::fmod(angle, 360.0);
    if (a > 180.0) a -= 360.0;
    if (a <= -180.0) a += 360.0;
    return a;
}

double DegreesOf(double radians) {
    return radians * 180.0 / kPi;
}

double RadiansOf(double degrees) {
    return degrees * kPi / 180.0;
}

double Atan2Deg(double y, double x) {
    return DegreesOf(std::atan2(y, x));
}

const char* FeatureTypeName(std::int32_t kind) {
    return kind > 0 && kind < kKinds ? kTypeNames[kind] : nullptr;
}

std::int32_t FeatureKindOfRead(const char (&typeName)[platform::sxf::kFeatureNameSize]) {
    // Most features read are lines: that name is compared whole at once.
    if (std::memcmp(typeName, kLineTypeName, sizeof kLineTypeName) == 0) return kQoSxfLine;
    return FeatureKindOf(typeName);
}

std::int32_t FeatureKindOf(const char* typeName) {
    if (typeName == nullptr) return 0;
    // Asked for every feature read: most names part at the first letter, compared before
    // the whole name.
    for (int k = 1; k < kKinds; ++k) {
        const char* known = kTypeNames[k];
        if (known != nullptr && known[0] == typeName[0] && std::strcmp(known, typeName) == 0) return k;
    }
    return 0;
}

void PlaneTransform::Point(double& x, double& y) const {
    switch (kind) {
        case kMove:
            x += a;
            y += b;
            break;
        case kRotate: {
            const double centre[2] = {a, b};
            double p[2] = {x, y};
            RotatePointDeg(centre, p, p, c);
            x = p[0];
            y = p[1];
            break;
        }
        case kScale:
            x = c + (x - c) * a;
            y = d + (y - d) * b;
            break;
    }
}

void PlaneTransform::PointAt(double cx, double cy, double r, double angle, double& x, double& y) const {
    x = cx + r * std::cos(RadiansOf(angle));
    y = cy + r * std::sin(RadiansOf(angle));
    Point(x, y);
}

double PlaneTransform::Angle(double x, double y, double angle) const {
    double dx = x + 100.0 * std::cos(RadiansOf(angle)), dy = y + 100.0 * std::sin(RadiansOf(angle));
    Point(x, y);
    Point(dx, dy);
    return Atan2Deg(dy - y, dx - x);
}

void BeginRecord(QoSxfFeatureRecord* record, const CQoSxfFeature& feature) {
    // Every byte, the padding and the other kinds' bodies included; a report record is
    // zero already.
    if (record != reportPool.clean) std::memset(record, 0, sizeof *record);
    reportPool.clean = nullptr;
    SetRecordHead(record, feature.kind, feature.id, feature.assemblyInfo);
}

ReportRecord::ReportRecord() {
    ReportPool& pool = reportPool;
    if (pool.inUse == pool.records.size()) GrowReportPool(pool);
    record_ = pool.records[pool.inUse++].get();
}

ReportRecord::~ReportRecord() {
    if (filled_) {
        auto* bytes = reinterpret_cast<unsigned char*>(record_);
        // The head and the shorter bodies (a line's among them) lie within the first bytes,
        // cleared at a fixed size (the bytes beyond a body are zero already); longer
        // bodies are cleared on to their end.
        const std::size_t used = kBodyAt + BodyBytes(kind_);
        std::memset(bytes, 0, kClearedFirst);
        if (used > kClearedFirst) std::memset(bytes + kClearedFirst, 0, used - kClearedFirst);
        std::memset(bytes + kTailAt, 0, sizeof *record_ - kTailAt);
    }
    --reportPool.inUse;
}

int ReportRecord::Fill(CQoSxfFeature& feature) {
    filled_ = true;
    kind_ = feature.kind;
    struct Unmark {
        ~Unmark() { reportPool.clean = nullptr; }
    } unmark;
    reportPool.clean = record_;
    return feature.FillRecord(record_);
}

void CopyText(char* dst, const char* src) {
    qoCopyString(dst, src, kQoSxfTextSize, 1);
}

}  // namespace cad::sxfexchange

void RotatePointDeg(const double c[2], const double p[2], double r[2], double a) {
    const double rad = a * cad::sxfexchange::kPi / 180.0;
    const double dx = p[0] - c[0];
    const double dy = p[1] - c[1];
    const double x = dx * std::cos(rad) - dy * std::sin(rad) + c[0];
    const double y = dx * std::sin(rad) + dy * std::cos(rad) + c[1];
    r[0] = x;
    r[1] = y;
}

VT_IMPLEMENT_DYNCREATE(CQoSxfFeature, CObject)

CQoSxfFeature::CQoSxfFeature(const CQoSxfFeature& other)
    : CObject(other), kind(other.kind), name(other.name), id(other.id), assemblyInfo(other.assemblyInfo) {
    children.reserve(other.children.size());
    for (const auto& child : other.children) children.emplace_back(child ? child->Clone() : nullptr);
}

CQoSxfFeature::~CQoSxfFeature() = default;

CQoSxfFeature* CQoSxfFeature::Clone() const {
    return nullptr;
}

void* CQoSxfFeature::GetFeatureStruct() {
    return nullptr;
}

int CQoSxfFeature::Move(double dx, double dy) {
    if (GetFeatureStruct()) Transform({cad::sxfexchange::PlaneTransform::kMove, dx, dy, 0, 0});
    return 1;
}

int CQoSxfFeature::Rotate(double cx, double cy, double angle) {
    if (GetFeatureStruct()) Transform({cad::sxfexchange::PlaneTransform::kRotate, cx, cy, angle, 0});
    return 1;
}

int CQoSxfFeature::Scale(double sx, double sy, double cx, double cy) {
    if (GetFeatureStruct()) Transform({cad::sxfexchange::PlaneTransform::kScale, sx, sy, cx, cy});
    return 1;
}

void CQoSxfFeature::Transform(const cad::sxfexchange::PlaneTransform&) {}

int CQoSxfFeature::ApplyLocates(const cad::sxfexchange::LocateStack* locates) {
    if (locates == nullptr) return 1;
    for (auto it = locates->rbegin(); it != locates->rend(); ++it) {
        Scale(it->sx, it->sy, 0.0, 0.0);
        Rotate(0.0, 0.0, it->angle);
        Move(it->x, it->y);
    }
    return 1;
}

int CQoSxfFeature::Emit(QoSxfFeatureCallback, void*, const cad::sxfexchange::AssemblyList*,
                        const cad::sxfexchange::LocateStack*) {
    return 1;
}

int CQoSxfFeature::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr) return 0;
    std::memset(record, 0, sizeof *record);
    record->assemblyInfo = assemblyInfo;
    return 1;
}

void CQoSxfFeature::FreeRecord(QoSxfFeatureRecord*) {}

const void* CQoSxfFeature::GetWriteStruct() {
    return nullptr;
}

void CQoSxfFeature::SetLineAttributes(std::int32_t, std::int32_t, std::int32_t) {}

void CQoSxfFeature::SetLayer(std::int32_t) {}

std::int32_t CQoSxfFeature::GetLayer() const {
    return 0;
}

int CQoSxfFeature::EmitPlain(QoSxfFeatureCallback callback, void* user,
                             const cad::sxfexchange::LocateStack* locates) {
    // A sheet's own features come with an empty stack: nothing to place.
    if (locates && !locates->empty()) ApplyLocates(locates);
    if (callback == nullptr) return 1;
    cad::sxfexchange::ReportRecord record;
    if (!record.Fill(*this)) return 1;
    const int r = callback(record.get(), user);
    FreeRecord(record.get());
    return r;
}
