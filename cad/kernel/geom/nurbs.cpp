/*
 * Connects CQo2DNurbs to a curve library that is found at run time. IsEnable works out the
 * library's path from the kernel module's own location, loads it, resolves its entries by name and
 * publishes the table in one process-wide state guarded by a mutex. A constructor takes the table
 * that is current at that moment, and the members then forward to it with m_fields or fall back to
 * a local answer. IsEnable therefore has to run before the objects that are meant to use the
 * library are made. The fallback keeps a heap copy of the points in the same m_fields that the
 * library would use.
 */
#include "cad/kernel/geom/nurbs.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/files/path.h"
#include "platform/win/dynlib/dynlib.h"

// The Points casts below reinterpret pointers and arrays of one type as the other, which works
// only while size and layout agree.
static_assert(sizeof(Qo2DNurbsPoint) == sizeof(DPoint) &&
                  offsetof(Qo2DNurbsPoint, y) == offsetof(DPoint, y),
              "the library's points are the kernel's DPoint");

namespace cad::geom {

// The library's entries, typed, in the order of the lookup table.
struct NurbsEntries {
    // Bind fills this struct by position from kQo2DNurbsEntryNames, so members and names must keep
    // the same order. Swapping two members still compiles and passes the size check, but calls
    // would then reach the wrong function.
    void (*create)(Qo2DNurbsFields*);
    void (*destroy)(Qo2DNurbsFields*);
    // An object address among function addresses; it holds its place so that the slots after it
    // line up.
    const void* classTable;
    int (*deleteContents)(Qo2DNurbsFields*);
    int (*getOrder)(const Qo2DNurbsFields*);
    int (*isCreateLine)(int, const Qo2DNurbsPoint*);
    int (*isSingleWeight)(const Qo2DNurbsFields*);
    int (*isEnable)();
    int (*isValidNurbs)(const Qo2DNurbsFields*);
    int (*makePolyline)(Qo2DNurbsFields*, int, Qo2DNurbsPoint**);
    int (*makeBezeir)(const Qo2DNurbsFields*, Qo2DNurbsPoint**, double**);
    int (*passPointsToControlPoints)(Qo2DNurbsFields*);
    int (*setControlPoints)(Qo2DNurbsFields*, int, const Qo2DNurbsPoint*, const double*);
    int (*setKnots)(Qo2DNurbsFields*, int, const double*);
    int (*setOrder)(Qo2DNurbsFields*, int);
    int (*setPassPoints)(Qo2DNurbsFields*, int, const Qo2DNurbsPoint*, const Qo2DNurbsPoint*,
                         const Qo2DNurbsPoint*);
    void* (*getInstance)();
    int (*initInstance)();
    int (*upNurbsOrder)(Qo2DNurbsFields*, int);
    int (*getControlPoints)(const Qo2DNurbsFields*, Qo2DNurbsPoint**);
    int (*getKnots)(const Qo2DNurbsFields*, double**);
    int (*getTangentVector)(const Qo2DNurbsFields*, Qo2DNurbsPoint*, Qo2DNurbsPoint*);
    int (*getType)(const Qo2DNurbsFields*);
    int (*getWeights)(const Qo2DNurbsFields*, double**);
};

namespace {

// The one state in which IsEnable searches; the others stand until ResetLibrary.
constexpr int kNotTried = 0;
constexpr int kNotFound = 1;
constexpr int kIncomplete = 2;
// Above 32, as a module handle would be.
constexpr int kLoaded = 33;

// The load state, once per process. Tables of loaded libraries are kept for good: the
// objects made with one point at it, and the library is never unloaded.
struct LibraryState {
    std::mutex mutex;
    int state = kNotTried;
    std::string libraryName = "qo2DNurbs.dll";
    // Null unless a load succeeded; it points into tables and owns nothing.
    const NurbsEntries* current = nullptr;
    // Held through unique_ptr so that a table keeps its address when the vector grows; objects
    // store that raw address in m_lib.
    std::vector<std::unique_ptr<NurbsEntries>> tables;
};

LibraryState& TheLoadState() {
    static LibraryState s;
    return s;
}

// Fills the table from the module; false when an entry is missing.
bool Bind(platform::win::dynlib::ModuleHandle module, NurbsEntries* table) {
    // The memcpy below fills the struct exactly, one pointer per entry, so an entry added on one
    // side alone stops the build.
    static_assert(sizeof(NurbsEntries) == kQo2DNurbsEntryCount * sizeof(void*));
    // Addresses are gathered here first, so a missing entry returns with the caller's table
    // unwritten.
    void* slots[kQo2DNurbsEntryCount];
    for (int i = 0; i < kQo2DNurbsEntryCount; ++i) {
        slots[i] = platform::win::dynlib::GetProcAddress(module, kQo2DNurbsEntryNames[i]);
        if (!slots[i]) return false;
    }
    std::memcpy(static_cast<void*>(table), slots, sizeof(slots));
    return true;
}

const NurbsEntries* CurrentEntries() {
    LibraryState& s = TheLoadState();
    // Only the pointer needs the lock. A published table is not written again or freed while the
    // process state lives, so callers use it after unlocking.
    std::lock_guard lock(s.mutex);
    return s.current;
}

Qo2DNurbsPoint* Points(DPoint* p) {
    return reinterpret_cast<Qo2DNurbsPoint*>(p);
}
const Qo2DNurbsPoint* Points(const DPoint* p) {
    return reinterpret_cast<const Qo2DNurbsPoint*>(p);
}
Qo2DNurbsPoint** Points(DPoint** p) {
    return reinterpret_cast<Qo2DNurbsPoint**>(p);
}

}  // namespace

// The kernel's file name decides where a "#" goes. For "lib#Morvane.so" the "#" is put in front of
// the library name before LibraryFileName adds its own prefix, giving "lib#qo2DNurbs.so"; for
// "#libMorvane.so" it is put in front of the finished name, giving "#libqo2DNurbs.so".
std::string NurbsLibraryPath(std::string_view kernelPath, std::string_view libraryName) {
    const platform::files::PathParts parts = platform::files::SplitPath(kernelPath);
    if (parts.folder.empty()) return {};
    const std::string file = parts.name + parts.extension;
    std::string library;
    if (file.starts_with("#"))
        library = "#" + platform::win::dynlib::LibraryFileName(libraryName);
    else if (file.starts_with("lib#"))
        library = platform::win::dynlib::LibraryFileName("#" + std::string(libraryName));
    else
        library = platform::win::dynlib::LibraryFileName(libraryName);
    // The folder part keeps its trailing separator, so plain concatenation gives a full path.
    return parts.folder + library;
}

namespace nurbs_testing {

void ResetLibrary(std::string_view libraryName) {
    LibraryState& s = TheLoadState();
    std::lock_guard lock(s.mutex);
    s.state = kNotTried;
    s.libraryName = libraryName;
    // The tables vector is left alone, because living objects still point into it; a later
    // successful load adds another table.
    s.current = nullptr;
}

int LoadState() {
    LibraryState& s = TheLoadState();
    std::lock_guard lock(s.mutex);
    return s.state;
}

}  // namespace nurbs_testing
}  // namespace cad::geom

using cad::geom::NurbsEntries;

VT_IMPLEMENT_DYNAMIC(CQo2DNurbs, CObject)

int CQo2DNurbs::IsEnable() {
    namespace dynlib = platform::win::dynlib;
    cad::geom::LibraryState& s = cad::geom::TheLoadState();
    // Held through the whole load, so a second thread waits and then reads the finished state.
    // CurrentEntries takes the same mutex and must not be called from here.
    std::lock_guard lock(s.mutex);
    if (s.state != cad::geom::kNotTried)
        return s.state == cad::geom::kLoaded && s.current && s.current->create ? 1 : 0;
    // The kernel's own file, found from an address inside it; without it a later call
    // tries again.
    const std::string kernel = dynlib::ModulePathOfAddress(&s);
    if (kernel.empty()) return 0;
    const std::string path = cad::geom::NurbsLibraryPath(kernel, s.libraryName);
    // An empty path skips the load and ends as "not found", like a failed load.
    dynlib::ModuleHandle module = path.empty() ? nullptr : dynlib::LoadLibrary(path);
    if (!module) {
        s.state = cad::geom::kNotFound;
        return 0;
    }
    auto table = std::make_unique<NurbsEntries>();
    if (!cad::geom::Bind(module, table.get())) {
        // Gives back the reference taken by LoadLibrary; the partly bound table goes with its
        // unique_ptr.
        dynlib::FreeLibrary(module);
        s.state = cad::geom::kIncomplete;
        return 0;
    }
    // Taken before the move, after which table.get() would be null.
    s.current = table.get();
    s.tables.push_back(std::move(table));
    s.state = cad::geom::kLoaded;
    return 1;
}

// The fields are zeroed before create sees them. An object without the library thus starts with
// null arrays, zero counts and order 0, which the other members and the destructor rely on.
CQo2DNurbs::CQo2DNurbs() : m_fields{}, m_lib(cad::geom::CurrentEntries()) {
    if (m_lib) m_lib->create(&m_fields);
}

// Both arrays are freed here and their pointers cleared before destroy runs, so the library's
// entry finds no stale pointers. An array placed in m_fields must therefore come from malloc.
CQo2DNurbs::~CQo2DNurbs() {
    std::free(m_fields.points);
    std::free(m_fields.second);
    m_fields.points = nullptr;
    m_fields.second = nullptr;
    if (m_lib) m_lib->destroy(&m_fields);
}

// Clears in the same order as the destructor but also resets the counts, since the object stays in
// use. A local object keeps its order field.
int CQo2DNurbs::DeleteContents() {
    std::free(m_fields.points);
    std::free(m_fields.second);
    m_fields.points = nullptr;
    m_fields.second = nullptr;
    m_fields.pointCount = 0;
    m_fields.secondCount = 0;
    return m_lib ? m_lib->deleteContents(&m_fields) : 0;
}

// A local object answers 0 even after SetOrder has stored a value; the stored value comes back as
// the result of the next SetOrder.
int CQo2DNurbs::GetOrder() const {
    return m_lib ? m_lib->getOrder(&m_fields) : 0;
}

int CQo2DNurbs::IsCreateLine(int n, const DPoint* pts) {
    // Without an object there is no m_lib, so the table current at the time of the call decides.
    const NurbsEntries* lib = cad::geom::CurrentEntries();
    return lib ? lib->isCreateLine(n, cad::geom::Points(pts)) : 0;
}

int CQo2DNurbs::IsSingleWeight() {
    return m_lib ? m_lib->isSingleWeight(&m_fields) : 1;
}

int CQo2DNurbs::IsValidNurbs() {
    return m_lib ? m_lib->isValidNurbs(&m_fields) : 1;
}

int CQo2DNurbs::MakePolyline(int n, DPoint** out) {
    if (m_lib) return m_lib->makePolyline(&m_fields, n, cad::geom::Points(out));
    // Returning 0 leaves *out unwritten, so a caller that frees it regardless has to set it to
    // null first. The requested n plays no part in the local copy.
    if (m_fields.pointCount <= 0 || !m_fields.points || !out) return 0;
    const std::size_t bytes = static_cast<std::size_t>(m_fields.pointCount) * sizeof(DPoint);
    DPoint* copy = static_cast<DPoint*>(std::malloc(bytes));
    if (!copy) return 0;
    std::memcpy(copy, m_fields.points, bytes);
    *out = copy;
    return m_fields.pointCount;
}

int CQo2DNurbs::MakeBezeir(DPoint** pts, double** w) {
    // With -1 neither output pointer is written.
    return m_lib ? m_lib->makeBezeir(&m_fields, cad::geom::Points(pts), w) : -1;
}

int CQo2DNurbs::PassPointsToControlPoints() {
    return m_lib ? m_lib->passPointsToControlPoints(&m_fields) : m_fields.pointCount;
}

int CQo2DNurbs::SetControlPoints(int n, const DPoint* pts, const double* w) {
    if (m_lib) return m_lib->setControlPoints(&m_fields, n, cad::geom::Points(pts), w);
    // The old array goes first and the count drops to 0 with it, so the early returns below leave
    // an empty, consistent object.
    std::free(m_fields.points);
    m_fields.points = nullptr;
    m_fields.pointCount = 0;
    if (n <= 0 || !pts) return 1;
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(DPoint);
    m_fields.points = static_cast<Qo2DNurbsPoint*>(std::malloc(bytes));
    if (!m_fields.points) return 0;
    std::memcpy(m_fields.points, pts, bytes);
    // Set after the copy, so the count never covers points that are not there.
    m_fields.pointCount = n;
    return 1;
}

int CQo2DNurbs::SetKnots(int n, const double* k) {
    return m_lib ? m_lib->setKnots(&m_fields, n, k) : 1;
}

int CQo2DNurbs::SetOrder(int order) {
    // The local result reads the field before the next line overwrites it: on a new object
    // SetOrder(4) gives 0, and SetOrder(3) after it gives 4.
    const int result = m_lib ? m_lib->setOrder(&m_fields, order) : m_fields.order;
    m_fields.order = order;
    return result;
}

int CQo2DNurbs::SetPassPoints(int n, const DPoint* pts, const DPoint* s, const DPoint* e) {
    if (m_lib)
        return m_lib->setPassPoints(&m_fields, n, cad::geom::Points(pts), cad::geom::Points(s),
                                    cad::geom::Points(e));
    // With m_lib null this takes the local branch there, so pass points and control points share
    // one array and replace each other.
    return SetControlPoints(n, pts, nullptr);
}

int CQo2DNurbs::UpNurbsOrder(int n) {
    return m_lib ? m_lib->upNurbsOrder(&m_fields, n) : 0;
}

int CQo2DNurbs::GetControlPoints(DPoint** pts) const {
    // A local object gives -1 even while it holds points; MakePolyline is the call that hands
    // those out.
    return m_lib ? m_lib->getControlPoints(&m_fields, cad::geom::Points(pts)) : -1;
}

int CQo2DNurbs::GetKnots(double** k) const {
    return m_lib ? m_lib->getKnots(&m_fields, k) : 0;
}

int CQo2DNurbs::GetTangentVector(DPoint* s, DPoint* e) const {
    return m_lib ? m_lib->getTangentVector(&m_fields, cad::geom::Points(s), cad::geom::Points(e))
                 : 0;
}

int CQo2DNurbs::GetType() const {
    return m_lib ? m_lib->getType(&m_fields) : -1;
}

int CQo2DNurbs::GetWeights(double** w) const {
    return m_lib ? m_lib->getWeights(&m_fields, w) : -1;
}
