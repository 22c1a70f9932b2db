// JWW files for the reader's tests and the fuzz seeds, written field by field through the
// shared layout: a head of any version, element and block lists, and enclosed images.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cad/jwwformat/jww_archive_version.h"
#include "cad/jwwformat/jww_data.h"
#include "cad/jwwformat/jww_head.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

namespace tallis::testing {

// Builds a JWW file in memory from a head, element and block lists and named images that a caller
// fills in. The constructor sets a usable head, the helpers append records and return references
// for further changes, and Bytes serialises whatever has been collected. Records go out in the
// order they were added. The public fields may be edited at any point before Bytes, so one fixture
// can yield several variants.
struct TJwwFixture {
    TJwwFixture() {
        head.Version = 600;
        head.PaperSize = 3;  // A3
        for (auto& g : head.Groups) {
            g.Scale = 1;
            for (auto& s : g.LayerState) s = 2;
        }
        // Pen i gets a grey of i in every channel and a width of 0.1 * (i + 1), so the pens can be
        // told apart: pen 3 is 0x030303 with width 0.4.
        for (int i = 0; i < 10; ++i) head.PrinterPens[i] = {static_cast<std::uint32_t>(0x010101 * i), 1, 0.1 * (i + 1)};
    }

    JwwHead head;
    std::vector<std::unique_ptr<CData>> elements;
    std::vector<std::unique_ptr<CDataList>> blocks;
    std::vector<std::pair<std::string, std::string>> images;  // stored name, bytes
    bool imageSection = true;

    // The reference stays valid while more elements are added, because a growing vector moves the
    // owning pointers and not the objects they point to.
    template <class T>
    T& Add(std::uint32_t Curve = 0) {
        auto d = std::make_unique<T>();
        d->m_lGroup = Curve;
        T& ref = *d;
        elements.push_back(std::move(d));
        return ref;
    }
    CDataSen& Line(double X1, double Y1, double X2, double Y2, std::uint32_t Curve = 0) {
        auto& l = Add<CDataSen>(Curve);
        l.m_start = {X1, Y1};
        l.m_end = {X2, Y2};
        return l;
    }
    CDataEnko& Circle(double X, double Y, double R) {
        auto& c = Add<CDataEnko>();
        c.m_center = {X, Y};
        c.m_dRadius = R;
        c.m_dArc = 6.283185307179586;
        c.m_nFull = 1;
        return c;
    }
    // Points fill the slots in order; slots beyond the given points keep their defaults. The
    // colour is read from Rgb because the pen is set to the RGB pen.
    CDataSolid& Solid(std::initializer_list<DPoint> Points, std::uint32_t Curve, std::uint32_t Rgb = 0x00FF00) {
        auto& s = Add<CDataSolid>(Curve);
        int i = 0;
        for (const DPoint& p : Points) s.m_points[i++] = p;
        s.m_nPenStyle = 1;
        s.m_nPenColor = kJwwRgbPen;
        s.m_nColor = Rgb;
        return s;
    }
    CDataMoji& Text(double X, double Y, const std::string& Text) {
        auto& m = Add<CDataMoji>();
        m.m_start = {X, Y};
        m.m_end = {X + 10, Y};
        m.m_dWidth = m.m_dHeight = 2.5;
        m.m_strFont = CString("ＭＳ ゴシック");
        m.m_strText = CString(Text);
        return m;
    }
    CDataBlock& Insert(double X, double Y, double Sx, double Sy, double Angle, std::uint32_t Number) {
        auto& b = Add<CDataBlock>();
        b.m_insert = {X, Y};
        b.m_dScaleX = Sx;
        b.m_dScaleY = Sy;
        b.m_dAngle = Angle;
        b.m_nNumber = Number;
        return b;
    }
    CDataList& Block(const std::string& Name, std::uint32_t Number) {
        auto b = std::make_unique<CDataList>();
        b->m_strName = CString(Name);
        b->m_nNumber = Number;
        CDataList& ref = *b;
        blocks.push_back(std::move(b));
        return ref;
    }

    // The archive version is set from the head before anything is serialised. A copy of the head
    // is passed on, so the call leaves the fixture unchanged and can be repeated.
    std::string Bytes() const {
        CJwwArchiveLock lock;
        JwwSetArchiveVersion(static_cast<int>(head.Version));
        CMemFile file(4096);
        {
            CArchive ar(&file, CArchive::store);
            ar.Write(jww::kJwwSignature, 8);
            JwwHead h = head;
            ar << h.Version << h.Memo << h.PaperSize;
            jww::PassHeadRows(ar, h);
            ar.WriteCount(elements.size());
            for (const auto& e : elements) ar.WriteObject(e.get());
            ar.WriteCount(blocks.size());
            for (const auto& b : blocks) ar.WriteObject(b.get());
            // With this off the file ends after the block list, without even an image count of 0.
            if (imageSection) {
                ar << static_cast<std::uint32_t>(images.size());
                for (const auto& [name, bytes] : images) {
                    ar << CString(name) << static_cast<std::uint32_t>(bytes.size());
                    ar.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
                }
            }
            // The archive buffers its output, so it is closed before the file's length is read.
            ar.Close();
        }
        const auto length = static_cast<std::size_t>(file.GetLength());
        std::uint8_t* data = file.Detach();
        std::string bytes(reinterpret_cast<const char*>(data), length);
        std::free(data);
        return bytes;
    }
};

}  // namespace tallis::testing
