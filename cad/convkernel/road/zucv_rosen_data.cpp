#include "cad/convkernel/road/zucv_rosen_data.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/road/zucv_rosen_setting.h"
#include "cad/kernel/calc/tolerance.h"
#include "platform/mfc/exceptions.h"

namespace {

std::function<std::time_t()>& HashClock() {
    static std::function<std::time_t()> clock;
    return clock;
}

ZuCvStationData* NewStation(const char* name, double distance) {
    auto* station = new ZuCvStationData;
    station->sName = name != nullptr ? name : "";
    station->dAddDistance = distance;
    return station;
}

CString EightDecimals(double value) {
    if (std::isnan(value)) return CString();
    CQoNumString number(8, 8, 0);
    number.SetNum(value);
    return number;
}

double Round8(double value) { return CQoNumString::DoubleRounds(value, 8); }

}  // namespace

void CZuCvRosenData::SetHashClockForTesting(std::function<std::time_t()> clock) { HashClock() = std::move(clock); }

CZuCvRosenData::CZuCvRosenData() { m_aryStation.SetAutoDelete(1); }

CZuCvRosenData::CZuCvRosenData(const CZuCvRosenData& other) : CObject() {
    m_aryStation.SetAutoDelete(1);
    *this = other;
}

CZuCvRosenData::CZuCvRosenData(const std::vector<ZuCvStationData>& points) {
    m_aryStation.SetAutoDelete(1);
    for (const ZuCvStationData& point : points) {
        CQoNumString text(8, -1, 0);
        text.SetNum(point.dAddDistance);
        AutoInsert(point.sName, text);
    }
}

CZuCvRosenData& CZuCvRosenData::operator=(const CZuCvRosenData& other) {
    if (this == &other) return *this;
    CopyStations(other);
    m_nSPInterval = other.m_nSPInterval;
    m_eSPKind = other.m_eSPKind;
    m_sFilePath = other.m_sFilePath;
    return *this;
}

CZuCvRosenData::~CZuCvRosenData() { DeleteAll(); }

void CZuCvRosenData::CopyStations(const CZuCvRosenData& other) {
    DeleteAll();
    const std::vector<std::uint32_t> keys = other.m_aryStation.GetKeys();
    for (int i = 0; i < other.GetCount(); ++i) {
        const ZuCvStationData& source = other.StationAt(i);
        m_aryStation.Add(NewStation(source.sName, source.dAddDistance), keys[i]);
    }
}

void CZuCvRosenData::CheckIndex(int index) const {
    if (index < 0 || index >= GetCount()) throw CInvalidArgException();
}

// ---- Access ----

ZuCvStationData CZuCvRosenData::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        DebugAssert(0, "CZuCvRosenData::GetAt()でnIndexが不正");
        return ZuCvStationData{};
    }
    return StationAt(index);
}

int CZuCvRosenData::Find(const ZuCvStationData& station) const {
    CQoErrorDist tolerance(1e-8);
    for (int i = 0; i < GetCount(); ++i) {
        const ZuCvStationData& s = StationAt(i);
        if (s.sName.CompareNoCase(station.sName) == 0 && ZERO(s.dAddDistance - station.dAddDistance)) return i;
    }
    return -1;
}

CString CZuCvRosenData::GetStationPntName(int index) const {
    CheckIndex(index);
    return StationAt(index).sName;
}

void CZuCvRosenData::SetStationPntName(int index, const char* name) {
    CheckIndex(index);
    StationAt(index).sName = name != nullptr ? name : "";
}

std::uint32_t CZuCvRosenData::GetHashValue(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return m_aryStation.GetKey(index);
}

int CZuCvRosenData::IsExistHash(std::uint32_t hash) const { return m_aryStation.GetIndex(hash) >= 0 ? 1 : 0; }

int CZuCvRosenData::GetSPIndex(std::uint32_t hash) const { return m_aryStation.GetIndex(hash); }

double CZuCvRosenData::GetPreStationPntAddDist(int index) const {
    if (index < 1) return 0.0;
    CheckIndex(index - 1);
    return StationAt(index - 1).dAddDistance;
}

double CZuCvRosenData::GetNextStationPntAddDist(int index) const {
    if (index >= GetCount() - 1) return 0.0;
    CheckIndex(index + 1);
    return StationAt(index + 1).dAddDistance;
}

double CZuCvRosenData::GetDistanceDouble(int index) const {
    if (index < 0 || index >= GetCount()) {
        DebugAssert(0, "CZuCvRosenData::GetDistanceDouble()でnIndexが不正");
        return 0.0;
    }
    if (index == 0) return 0.0;
    return StationAt(index).dAddDistance - StationAt(index - 1).dAddDistance;
}

CString CZuCvRosenData::DisplayText(double value) const {
    if (std::isnan(value)) return CString();
    CQoNumString number;
    GetZuCvRosenDataFigureSetting()->GetFigureInfo(RosenFigure_SP, number);
    number.SetNum(value);
    return number;
}

CString CZuCvRosenData::GetDistance(int index) const { return DisplayText(GetDistanceDouble(index)); }

CString CZuCvRosenData::GetAddDistance(int index) const {
    CheckIndex(index);
    return DisplayText(StationAt(index).dAddDistance);
}

CString CZuCvRosenData::GetAddDistanceReal(int index) const {
    CheckIndex(index);
    return EightDecimals(StationAt(index).dAddDistance);
}

// ---- Editing ----

std::uint32_t CZuCvRosenData::CreateNewHash(std::uint32_t before, std::uint32_t after) const {
    const std::time_t now = HashClock() ? HashClock()() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64];
    std::strftime(date, sizeof date, "%Y/%m/%d_%H:%M:%S", &local);
    CString text;
    text.Format("%s%d%d%d", date, GetCount(), static_cast<int>(before), static_cast<int>(after));
    std::uint32_t hash = GetZuCvHash32(text);
    // A hash already in use would move its key to the new station and bind the other
    // station's cross sections and soil data to it; 0 is the "no key" value. Both are
    // made again from the text with a running suffix.
    for (int attempt = 1; hash == 0 || IsExistHash(hash); ++attempt) {
        CString again;
        again.Format("%s#%d", text.GetString(), attempt);
        hash = GetZuCvHash32(again);
    }
    return hash;
}

std::uint32_t CZuCvRosenData::InsertStation(int position, const char* name, double distance) {
    const std::uint32_t hash = CreateNewHash(GetHashValue(position - 1), GetHashValue(position));
    m_aryStation.InsertAt(position, NewStation(name, distance), hash);
    return hash;
}

int CZuCvRosenData::Add() {
    const int count = GetCount();
    const std::uint32_t hash = CreateNewHash(GetHashValue(count - 1), 0);
    const double distance = count > 0 ? StationAt(count - 1).dAddDistance : 0.0;
    return m_aryStation.Add(NewStation("", distance), hash);
}

void CZuCvRosenData::Insert(int index, const char* name, double distance) {
    if (index < 0 || index > GetCount() || (index == 0 && GetCount() == 0)) throw CInvalidArgException();
    if (ZEROSM(distance)) distance = 0.0;
    const double single = GetDistanceDouble(index);
    if (ZEROGR(distance - single)) distance = single;
    const double added = index == 0 ? StationAt(0).dAddDistance : StationAt(index - 1).dAddDistance + distance;
    InsertStation(index, name, added);
}

std::uint32_t CZuCvRosenData::AutoInsert(const char* name, const char* addDistance) {
    CQoErrorDist tolerance(1e-8);
    const double value = CQoNumString(addDistance != nullptr ? addDistance : "").GetDouble();
    int position = GetCount();
    for (int i = 0; i < GetCount(); ++i) {
        if (ZEROGR(StationAt(i).dAddDistance - value)) {
            position = i;
            break;
        }
    }
    return InsertStation(position, name, value);
}

void CZuCvRosenData::Delete(int index) {
    CheckIndex(index);
    const double removed = GetDistanceDouble(index);
    m_aryStation.RemoveAt(index);
    if (index < GetCount()) SetDistance(index, GetDistanceDouble(index) - removed);
}

void CZuCvRosenData::DeleteAll() { m_aryStation.RemoveAll(); }

void CZuCvRosenData::Replace(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    if (index1 == index2) return;
    const int lo = index1 < index2 ? index1 : index2;
    const int hi = index1 < index2 ? index2 : index1;
    std::vector<double> singles;
    for (int i = lo; i <= hi; ++i) singles.push_back(GetDistanceDouble(i));
    std::swap(singles.front(), singles.back());

    // The two stations change places with their keys; the array keeps them while they
    // are out of it.
    const std::uint32_t keyLo = m_aryStation.GetKey(lo);
    const std::uint32_t keyHi = m_aryStation.GetKey(hi);
    ZuCvStationData* stationLo = m_aryStation.GetAt(lo);
    ZuCvStationData* stationHi = m_aryStation.GetAt(hi);
    m_aryStation.SetAutoDelete(0);
    m_aryStation.RemoveAt(hi);
    m_aryStation.RemoveAt(lo);
    m_aryStation.InsertAt(lo, stationHi, keyHi);
    m_aryStation.InsertAt(hi, stationLo, keyLo);
    m_aryStation.SetAutoDelete(1);

    for (int i = lo; i <= hi; ++i) {
        const double base = i == 0 ? 0.0 : StationAt(i - 1).dAddDistance;
        StationAt(i).dAddDistance = base + singles[i - lo];
    }
}

void CZuCvRosenData::SetAddDistance(int index, double value) {
    CheckIndex(index);
    if (index > 0 && ZEROSM(value - Round8(StationAt(index - 1).dAddDistance))) return;
    const double old = StationAt(index).dAddDistance;
    StationAt(index).dAddDistance = value;
    // A station that had no distance yet moves nothing after it.
    if (std::isnan(old)) return;
    const double shift = value - old;
    for (int i = index + 1; i < GetCount(); ++i) StationAt(i).dAddDistance += shift;
}

void CZuCvRosenData::SetAddDistance(int index, const char* text) {
    SetAddDistance(index, CQoNumString(text != nullptr ? text : "").GetDouble());
}

void CZuCvRosenData::SetDistance(int index, double value) {
    CheckIndex(index);
    if (ZEROSM(value)) return;
    const double base = index > 0 ? StationAt(index - 1).dAddDistance : StationAt(index).dAddDistance;
    SetAddDistance(index, value + base);
}

void CZuCvRosenData::SetDistance(int index, const char* text) {
    SetDistance(index, Round8(CQoNumString(text != nullptr ? text : "").GetDouble()));
}

void CZuCvRosenData::InsertAddDistance(int index, double value) {
    CheckIndex(index);
    CQoErrorDist tolerance(1e-8);
    value = Round8(value);
    if (index == 0 || !ZEROSM(value - Round8(StationAt(index - 1).dAddDistance))) {
        SetAddDistance(index, value);
        return;
    }
    int target = -1;
    for (int j = 0; j < GetCount(); ++j) {
        if (j != index && ZEROGR(Round8(StationAt(j).dAddDistance) - value)) {
            target = j;
            break;
        }
    }
    if (target < 0) {
        DebugAssert(0, "CZuCvRosenData::SetAddDistance()で前測点との距離比較がおかしい");
        return;
    }
    const std::uint32_t key = m_aryStation.GetKey(index);
    ZuCvStationData* station = m_aryStation.GetAt(index);
    m_aryStation.SetAutoDelete(0);
    m_aryStation.RemoveAt(index);
    m_aryStation.SetAutoDelete(1);
    if (target > index) --target;
    station->dAddDistance = value;
    m_aryStation.InsertAt(target, station, key);
}

void CZuCvRosenData::InsertAddDistance(int index, const char* text) {
    InsertAddDistance(index, CQoNumString(text != nullptr ? text : "").GetDouble());
}
