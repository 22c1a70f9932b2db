/*
 * Turns SIMA cross-section text into stations that own their points. LoadFromFile reads the whole
 * file and passes it to LoadFromText, which goes by the code of each line: I01 opens a station,
 * I02 goes to the newest one, and the station's ReadLine parses the fields. Fields are cut off the
 * front of the line one by one, so they have to be taken in file order. Loading keeps incomplete
 * stations and points with their entered flags at 0; AdjustData removes them as a separate step.
 */
#include "cad/convkernel/terrain/zucv_sima_oud.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cad/kernel/util/num_string.h"
#include "platform/files/files.h"

namespace {

// The text before the next comma, taken off the line with the comma; empty, and the
// line unchanged, when no comma is left.
CString NextField(CString& line) {
    const int comma = line.Find(',');
    if (comma < 0) return CString();
    CString field = line.Left(comma);
    line = line.Mid(comma + 1);
    return field;
}

// Case does not matter, but blanks are not trimmed: "i01" matches, " I01" does not.
CString Code(CString& line) {
    CString code = NextField(line);
    code.MakeUpper();
    return code;
}

// Trimmed; entered when then non-empty, and only then parsed.
bool ReadValue(CString field, double& value) {
    field.Trim();
    if (field.IsEmpty()) return false;
    value = CQoNumString(field).GetDouble();
    return true;
}

CString Fixed8(double value) {
    CQoNumString s(8, 8, 0);
    s.SetNum(value);
    return s;
}

}  // namespace

CString CZuCvSimOudPoint::GetStrDist() const {
    if (!m_bDist) return CString();
    char text[64];
    // Six decimals and the sign, unlike the eight decimals of Fixed8: -5 gives "-5.000000" here
    // and "5.00000000" from GetStrABSDist.
    std::snprintf(text, sizeof text, "%f", m_dDist);
    return CString(text);
}

CString CZuCvSimOudPoint::GetStrABSDist() const { return m_bDist ? Fixed8(std::fabs(m_dDist)) : CString(); }
CString CZuCvSimOudPoint::GetStrHeight() const { return m_bHeight ? Fixed8(m_dHeight) : CString(); }
CString CZuCvSimaOud::GetStrDist() const { return m_bDist ? Fixed8(m_dDist) : CString(); }
CString CZuCvSimaOud::GetStrHeight() const { return m_bHeight ? Fixed8(m_dHeight) : CString(); }

int CZuCvSimaOud::Add() {
    m_points.push_back(new CZuCvSimOudPoint);
    return GetCount() - 1;
}

// Unlike GetAt, this does not check the index; it must be in range.
void CZuCvSimaOud::Delete(int i) {
    delete m_points[static_cast<std::size_t>(i)];
    m_points.erase(m_points.begin() + i);
}

void CZuCvSimaOud::Clear() {
    for (CZuCvSimOudPoint* p : m_points) delete p;
    m_points.clear();
}

void CZuCvSimaOud::AdjustData() {
    // Runs from the end, so a deletion shifts only points already looked at.
    for (int i = GetCount() - 1; i >= 0; --i) {
        const CZuCvSimOudPoint* p = m_points[static_cast<std::size_t>(i)];
        if (!p->IsPntDistInputed() || !p->IsPntHeightInputed()) Delete(i);
    }
}

int CZuCvSimaOud::ReadLine(CString line) {
    const CString code = Code(line);
    double value = 0.0;
    if (code == "I01") {
        m_sName = NextField(line);
        m_sName.TrimRight();
        if (ReadValue(NextField(line), value)) SetDist(value);
        if (ReadValue(NextField(line), value)) SetHeight(value);
    } else if (code == "I02") {
        CZuCvSimOudPoint* p = m_points[static_cast<std::size_t>(Add())];
        // The field after the code is stepped over and not stored.
        NextField(line);
        if (ReadValue(NextField(line), value)) p->SetPntDist(value);
        if (ReadValue(NextField(line), value)) p->SetPntHeight(value);
    }
    return 1;
}

int CZuCvSimaOudList::LoadFromFile(const char* path) {
    if (path == nullptr) return 0;
    std::ifstream in(platform::files::NativePath(path), std::ios::binary);
    if (!in) return 0;
    std::ostringstream text;
    text << in.rdbuf();
    // Stored only once the file has opened; a failed load keeps the former name.
    m_sFileName = path;
    return LoadFromText(text.str().c_str());
}

int CZuCvSimaOudList::LoadFromText(const char* text) {
    std::istringstream in(text != nullptr ? text : "");
    std::string raw;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        CString line(raw.c_str());
        // The code is cut from a copy, as ReadLine expects the line with its code.
        CString rest = line;
        const CString code = Code(rest);
        if (code == "I01") {
            m_stations[static_cast<std::size_t>(Add())]->ReadLine(line);
        } else if (code == "I02") {
            // Points before the first station are skipped. On a second load the last station of
            // the earlier one counts as the newest.
            if (!m_stations.empty()) m_stations.back()->ReadLine(line);
        } else if (code == "I99") {
            break;
        }
    }
    return GetCount() > 0 ? 1 : 0;
}

int CZuCvSimaOudList::Add() {
    m_stations.push_back(new CZuCvSimaOud);
    return GetCount() - 1;
}

void CZuCvSimaOudList::Delete(int i) {
    delete m_stations[static_cast<std::size_t>(i)];
    m_stations.erase(m_stations.begin() + i);
}

void CZuCvSimaOudList::Clear() {
    for (CZuCvSimaOud* s : m_stations) delete s;
    m_stations.clear();
}

void CZuCvSimaOudList::AdjustData() {
    for (int i = GetCount() - 1; i >= 0; --i) {
        CZuCvSimaOud* s = m_stations[static_cast<std::size_t>(i)];
        if (!s->IsDistInputed() || !s->IsHeightInputed()) {
            Delete(i);
            // The station has just been freed, so its points must not be touched.
            continue;
        }
        s->AdjustData();
    }
}
