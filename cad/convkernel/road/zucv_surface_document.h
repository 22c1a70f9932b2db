// The file of a triangulated surface: a zip document with the info part, the coordinate
// part "Coordinates.xml" and the triangle part "Triangles.xml" (both ASCII numbers, read
// without conversion; coordinates in millimetres). The terrain model writes and reads the
// parts' contents.
#pragma once

#include "cad/convkernel/road/zucv_zip_document.h"

class CZuSurfaceInfoXmlDocument : public CZuInfoXmlDocument {
public:
    int GetInfoXmlVersion() const override { return 100001; }
};

class CZuSurfaceCoordinateDocument : public CZuSJisXmlDocument {
public:
    CZuSurfaceCoordinateDocument() : CZuSJisXmlDocument("Coordinates.xml") {}
    void SetHeaderInfo() override;
    int CheckHeaderInfo() override;
    int IsReadVersion() override;
};

class CZuSurfaceTriangleDocument : public CZuSJisXmlDocument {
public:
    CZuSurfaceTriangleDocument() : CZuSJisXmlDocument("Triangles.xml") {}
    void SetHeaderInfo() override;
    int CheckHeaderInfo() override;
    int IsReadVersion() override;
};

class CZuSurfaceDocument : public CZuZipDocument {
public:
    // The result of loading a surface file.
    enum SurfaceStatusFlg {
        Loaded = 0,
        NoTriangle = -1,
        NewerVersion = -2,
        NotSurface = -3,
        LoadFailed = -4,
        BadCoordinates = -5,
        BadTriangles = -6,
    };

    CZuSurfaceDocument();
    ~CZuSurfaceDocument() override;

    CZuInfoXmlDocument* GetInfoXmlDocument() override { return &m_info; }
    CZuZipXmlDocument* GetCoordinateXml() { return GetXmlDocument("Coordinates.xml"); }
    CZuZipXmlDocument* GetTriangleXml() { return GetXmlDocument("Triangles.xml"); }
    // The AND of the three parts' answers (all three asked).
    int CheckHeaderInfo();
    int IsReadVersion();
    // The message of a status; empty for 0 and unknown values.
    static CString GetErrMessage(int status);

private:
    CZuSurfaceInfoXmlDocument m_info;
};
