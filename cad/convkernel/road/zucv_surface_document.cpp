/*
 * Builds the zip document of a triangulated surface from its coordinate and triangle parts and
 * decides whether a file can be read. Each part writes and checks its own root element, and both
 * share one version rule. The document asks the info part and these two, found by name, and
 * combines their answers. It also turns a load status into the message for the user.
 */
#include "cad/convkernel/road/zucv_surface_document.h"

#include "cad/convkernel/base/slope_math.h"

namespace {

constexpr int kPartVersion = 100000;

// Only the major numbers are compared, so a part with a newer version under the same major number
// is still accepted.
int Readable(CZuZipXmlDocument& part) { return MajorVersion(part.GetHeaderVersion()) <= MajorVersion(kPartVersion) ? 1 : 0; }

}  // namespace

void CZuSurfaceCoordinateDocument::SetHeaderInfo() { ZuCvSetPartRoot(*this, "ZuSurfaceCoordinateData", kPartVersion, true); }
int CZuSurfaceCoordinateDocument::CheckHeaderInfo() { return ZuCvHasPartRoot(*this, "ZuSurfaceCoordinateData"); }
int CZuSurfaceCoordinateDocument::IsReadVersion() { return Readable(*this); }

void CZuSurfaceTriangleDocument::SetHeaderInfo() { ZuCvSetPartRoot(*this, "ZuSurfaceTriangleData", kPartVersion, false); }
int CZuSurfaceTriangleDocument::CheckHeaderInfo() { return ZuCvHasPartRoot(*this, "ZuSurfaceTriangleData"); }
int CZuSurfaceTriangleDocument::IsReadVersion() { return Readable(*this); }

CZuSurfaceDocument::CZuSurfaceDocument() {
    m_parts.push_back(new CZuSurfaceCoordinateDocument);
    m_parts.push_back(new CZuSurfaceTriangleDocument);
}

CZuSurfaceDocument::~CZuSurfaceDocument() { RemoveAll(); }

int CZuSurfaceDocument::CheckHeaderInfo() {
    // The answers are stored first because && on the calls themselves would stop at the first 0.
    const int info = m_info.CheckHeaderInfo();
    const int coordinates = GetCoordinateXml()->CheckHeaderInfo();
    const int triangles = GetTriangleXml()->CheckHeaderInfo();
    return info && coordinates && triangles ? 1 : 0;
}

int CZuSurfaceDocument::IsReadVersion() {
    const int info = m_info.IsReadVersion();
    const int coordinates = GetCoordinateXml()->IsReadVersion();
    const int triangles = GetTriangleXml()->IsReadVersion();
    return info && coordinates && triangles ? 1 : 0;
}

CString CZuSurfaceDocument::GetErrMessage(int status) {
    switch (status) {
        case NoTriangle: return "三角形がありません。";
        case NewerVersion: return "新しい形式のファイルです。";
        case NotSurface: return "不正なファイルです。";
        case LoadFailed: return "読み込みに失敗しました。";
        case BadCoordinates: return "座標が不正です。";
        case BadTriangles: return "三角形が不正です。";
        default: return CString();
    }
}
