/*
 * Reads a PDF function dictionary and evaluates it by appending output values to a caller's list.
 * ReadStreamKeys must run first: it fills the shared tables through ReadKey, and Evaluate then
 * picks an algorithm by m_functiontype. The tables change meaning with that type, above all
 * m_sizes, which holds either plain sizes or owned sub-function pointers, so the type and the list
 * have to change together. Sampled and calculator functions also decode their stream data before
 * use, while a stitching function passes one remapped input on to one of its sub-functions.
 */
#include "cad/pdfimport/pdf/pdffunction.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/stacktbl.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdfcontent.h"

namespace {

// A key's position here is the index that ReadKey switches on, so the two must be changed
// together. /Order (8) and /N (14) both end in m_exponent, which only the exponential type reads.
const char* const kFunctionKeys[] = {"/FunctionType", "/Length", "/Filter",  "stream", "/Range",  "/Domain",
                                     "/BitsPerSample", "/Size",  "/Order",   "/Encode", "/Decode", "/DecodeParms",
                                     "/C0",            "/C1",    "/N",       "/Bounds", "/Functions", nullptr};

// Limits on what the file sets: inputs and outputs of a sampled function, sub-functions
// of a stitching function and their nesting, and the calculator's braces and steps.
constexpr int kMaxSampledDims = 12;
constexpr int kMaxSubFunctions = 1024;
// The outermost function has depth 0, so a chain holds at most eight functions.
constexpr int kMaxFunctionDepth = 8;
constexpr int kMaxBraceDepth = 64;
constexpr long kMaxCalculatorTokens = 100000;

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// NaN is tested first because it compares false with both limits and would pass through unchanged,
// even into the integer casts made by some callers.
double Clamp(double v, double lo, double hi) {
    if (std::isnan(v)) return lo;
    return v < lo ? lo : (v > hi ? hi : v);
}

// The pair at 2i, 2i + 1: 0, or -23 when the list lacks it.
int Pair(const Ccomdoubletbl& list, int i, double* a, double* b) {
    if (i < 0 || 2 * i + 1 >= list.GetCount()) return Record(-23);
    list.GetAt(2 * i, a);
    list.GetAt(2 * i + 1, b);
    return 0;
}

// Output j clamped to range pair j, or to [0, 1] without a range.
double ClampToRange(const Ccomdoubletbl& range, int j, double v) {
    // These defaults also serve when the range has pairs but none for output j.
    double lo = 0.0, hi = 1.0;
    if (range.GetCount() > 0 && 2 * j + 1 < range.GetCount()) {
        range.GetAt(2 * j, &lo);
        range.GetAt(2 * j + 1, &hi);
    }
    return Clamp(v, lo, hi);
}

// `bits` bits from bit `at` of the data, most significant first.
std::uint32_t ReadBits(const unsigned char* data, std::uint64_t at, int bits) {
    std::uint32_t value = 0;
    // The byte is at / 8 and the bit counts down from 7. With 12-bit samples the second starts at
    // bit 12, the low half of byte 1, so bytes 00 0F FF give 0xFFF. Nothing is bounds-checked
    // here; the caller has to do it.
    for (int k = 0; k < bits; ++k, ++at) value = value << 1 | ((data[at >> 3] >> (7 - (at & 7))) & 1u);
    return value;
}

}  // namespace

Cpdffunction::~Cpdffunction() { DeleteFunctions(); }

void Cpdffunction::DeleteFunctions() {
    // Only under type 3 are the entries pointers. Under another type they are numbers, and
    // deleting them would free arbitrary addresses.
    if (m_functiontype != 3) return;
    for (int i = 0; i < m_sizes.GetCount(); ++i) {
        Clongval v = 0;
        m_sizes.GetAt(i, &v);
        delete reinterpret_cast<Cpdffunction*>(v);
    }
    // Emptying the list lets a later call, such as the destructor's after Clear, find nothing to
    // free twice.
    m_sizes.RemoveAll();
}

void Cpdffunction::Clear() {
    // Must come before m_functiontype is reset, since DeleteFunctions looks at the type and would
    // otherwise leave the sub-functions allocated.
    DeleteFunctions();
    m_domain.RemoveAll();
    m_range.RemoveAll();
    m_sizes.RemoveAll();
    m_encode.RemoveAll();
    m_decode.RemoveAll();
    m_functiontype = 0;
    m_bitspersample = 0;
    m_exponent = 0.0;
    Cpdfstreamcom::Clear();
}

int Cpdffunction::ReadStreamKeys() {
    if (int r = CheckBinding(); r < 0) return r;
    return ReadStreamDictionary(kFunctionKeys);
}

int Cpdffunction::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return ReadFunctionType();
        case 1: return ReadLength();
        case 2: return ReadFilter();
        case 3: return ReadStreamData();
        case 4: return ReadRange();
        case 5: return ReadDomain();
        case 6: return ReadBitsPerSample();
        case 7: return ReadSize();
        case 8: return ReadExponent();
        case 9: return ReadEncode();
        case 10: return ReadDecode();
        case 11: return ReadDecodeParms();
        case 12: return ReadC0();
        case 13: return ReadC1();
        case 14: return ReadN();
        case 15: return ReadBounds();
        case 16: return ReadFunctions();
        default: return 0;
    }
}

int Cpdffunction::ReadFunctionType() {
    // A stitching function's sub-functions live in the same list as a sampled one's sizes.
    const int before = m_functiontype;
    int type = 0;
    const int r = m_parent->ReadInteger(&type);
    if (r < 0) return r;
    // Dictionary keys come in any order, so /Functions or /Size may already have filled the list.
    // It is emptied while the old type still stands, because DeleteFunctions depends on it;
    // numbers left in place would later be taken for pointers. A repeated type 3 keeps the
    // sub-functions already read.
    if (before == 3 && type != 3) DeleteFunctions();
    else if (before != 3 && type == 3) m_sizes.RemoveAll();
    m_functiontype = type;
    return 0;
}
int Cpdffunction::ReadDomain() { return m_parent->ReadRealArray(&m_domain); }
int Cpdffunction::ReadRange() { return m_parent->ReadRealArray(&m_range); }
int Cpdffunction::ReadBitsPerSample() { return m_parent->ReadInteger(&m_bitspersample); }
int Cpdffunction::ReadExponent() { return m_parent->ReadReal(&m_exponent); }
int Cpdffunction::ReadEncode() { return m_parent->ReadRealArray(&m_encode); }
int Cpdffunction::ReadDecode() { return m_parent->ReadRealArray(&m_decode); }

int Cpdffunction::ReadSize() {
    // Reading sizes into a stitching function's list would lose its owned pointers, so the value
    // is passed over.
    if (m_functiontype == 3) return m_parent->SkipValue();
    m_sizes.RemoveAll();
    return m_parent->ReadIntArray(&m_sizes);
}

int Cpdffunction::ReadFunctions() {
    if (m_functiontype != 3 && m_sizes.GetCount() > 0) m_sizes.RemoveAll();
    DeleteFunctions();
    // Set before any sub-function is added, so that DeleteFunctions frees those already stored if
    // the walk fails halfway, and whether or not /FunctionType has been read yet.
    m_functiontype = 3;
    Cpdfreadsts back;
    int followed = 0;
    int result = m_parent->GotoArray(&back, &followed);
    if (result < 0) return result == Cpdfbase::kAbsent ? 0 : result;
    const int level = m_ipdf->GetArrayLevel();
    // Later exits go through here, so that an array reached through a reference leaves the
    // tokenizer back at the place saved in `back`.
    auto finish = [&](int code) {
        if (followed) m_ipdf->RestoreState(&back);
        return code;
    };
    // Past the opening bracket.
    while (m_ipdf->GetArrayLevel() <= level && m_ipdf->GetNextKind() != 0) {
        int error = 0, length = 0;
        if (m_ipdf->GetToken(&error, &length, 0) == nullptr || error < 0) return finish(error < 0 ? error : Record(-23));
    }
    while (m_ipdf->GetNextKind() != 0 && m_ipdf->GetArrayLevel() > level) {
        int error = 0, objectFollowed = 0;
        Cpdfreadsts element;
        // Finding the kind can move the tokenizer, so the position is put back and the
        // sub-function reads its value from the start.
        m_ipdf->SaveState(&element);
        const int kind = m_parent->ValueKind(&error, &objectFollowed, nullptr);
        if (error < 0) return finish(error);
        m_ipdf->RestoreState(&element);
        // Anything but kind 2 adds no entry, so later sub-functions move up a slot relative to
        // /Bounds and /Encode.
        if (kind != 2) {
            const int before = m_ipdf->GetArrayLevel();
            int length = 0;
            const char* token = m_ipdf->GetToken(&error, &length, 0);
            if (token == nullptr || error < 0) return finish(error < 0 ? error : Record(-23));
            if (m_ipdf->GetArrayLevel() > before && (result = m_parent->SkipValue()) < 0) return finish(result);
            continue;
        }
        // Ends a function that names itself: each round goes one level deeper until m_depth is 7,
        // and the -23 then travels back up through the nested reads.
        if (m_depth + 1 >= kMaxFunctionDepth || m_sizes.GetCount() >= kMaxSubFunctions) return finish(Record(-23));
        auto sub = std::unique_ptr<Cpdffunction>(new (std::nothrow) Cpdffunction);
        if (!sub) return finish(Record(-201));
        sub->CopyBinding(this);
        // Set before the read, because the nested ReadFunctions checks it.
        sub->m_depth = m_depth + 1;
        result = sub->ReadStreamKeys();
        if (result == Cpdfbase::kAbsent) {
            // The reference to a missing object is stepped over; the walk goes on.
            int length = 0;
            if (m_ipdf->GetToken(&error, &length, 0) == nullptr || error < 0) return finish(error < 0 ? error : Record(-23));
            // The missing function leaves no gap. With [9 0 R 3 0 R], object 9 missing and /Bounds
            // [0.5], x = 0.2 uses object 3 as slot 0, while x = 0.7 asks for slot 1 and fails in
            // EvaluateStitching.
            continue;
        }
        if (result < 0) return finish(result);
        if (m_sizes.Add(reinterpret_cast<Clongval>(sub.get())) < 0) return finish(Record(-201));
        // Ownership passes to the list only after Add has succeeded; until then the unique_ptr
        // frees the object on each early return.
        sub.release();
    }
    return finish(0);
}

int Cpdffunction::DecodeOnce() {
    // Filters must not run again over data that is already decoded, and Evaluate may be called
    // many times.
    if (m_decoded) return 0;
    return DecodeFilters();
}

// Values are appended, so a reused output list has to be emptied by the caller. After a negative
// result it may already hold some of the outputs.
int Cpdffunction::Evaluate(const Ccomdoubletbl* inputs, Ccomdoubletbl* outputs) {
    if (inputs == nullptr || outputs == nullptr) return 0;
    switch (m_functiontype) {
        case 0: return EvaluateSampled(*inputs, outputs);
        case 2: return EvaluateExponential(*inputs, outputs);
        case 3: return EvaluateStitching(*inputs, outputs);
        case 4: return EvaluateCalculator(*inputs, outputs);
        default: return 0;
    }
}

// Takes the nearest lower sample on each axis without interpolating. The first input varies
// fastest, and the n outputs of one grid point lie side by side.
int Cpdffunction::EvaluateSampled(const Ccomdoubletbl& in, Ccomdoubletbl* out) {
    if (int r = DecodeOnce(); r < 0) return r;
    const int m = m_sizes.GetCount();
    // The output count comes from /Range alone; without it nothing is appended.
    const int n = m_range.GetCount() / 2;
    if (m > kMaxSampledDims || n > kMaxSampledDims) return Record(-23);
    const int bits = m_bitspersample;
    // Samples of no bits have no scale, and more than 32 do not fit a sample.
    if (bits < 1 || bits > 32) return Record(-23);
    // The sample offset in samples; every index stays inside its size, so the offset
    // stays inside the table, whose bit length is checked against the data below.
    std::uint64_t offset = 0, stride = 1;
    for (int i = 0; i < m; ++i) {
        Clongval size = 0;
        m_sizes.GetAt(i, &size);
        if (size < 1 || size > (1 << 24)) return Record(-23);
        double d0 = 0, d1 = 0, x = 0;
        if (int r = Pair(m_domain, i, &d0, &d1); r < 0) return r;
        if (in.GetAt(i, &x) < 0) return Record(-23);
        x = Clamp(x, std::min(d0, d1), std::max(d0, d1));
        double e0 = 0.0, e1 = static_cast<double>(size - 1);
        if (m_encode.GetCount() > 0 && Pair(m_encode, i, &e0, &e1) < 0) return -23;
        // With two samples over [0 1], x = 0.99 gives e = 0.99 and index 0; only x = 1 reaches
        // index 1. A domain of zero width takes e0 instead of dividing by zero.
        const double e = d1 != d0 ? e0 + (e1 - e0) * (x - d0) / (d1 - d0) : e0;
        // Encode pairs other than (0, size - 1) map onto indices as well; an index beyond
        // the table is clamped rather than read outside the samples.
        const auto index = static_cast<std::uint64_t>(Clamp(e, 0.0, static_cast<double>(size - 1)));
        offset += index * stride;
        stride *= static_cast<std::uint64_t>(size);
        if (stride > (std::uint64_t{1} << 40)) return Record(-23);
    }
    const unsigned char* data = GetData();
    if (data == nullptr || m_length <= 0) return Record(-23);
    // For 2 x 2 points of two 8-bit outputs, inputs (1, 0) give offset 1 and first = 1 * 2 * 8 =
    // 16, which is byte 2.
    const std::uint64_t first = offset * static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(bits);
    // Covers the samples about to be read, not the whole table: with /Size [4], one 8-bit output
    // and two data bytes, x = 1 needs bits 24 to 31 and is refused, while x = 0 is answered.
    if (first + static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(bits) > static_cast<std::uint64_t>(m_length) * 8)
        return Record(-23);
    // The largest sample value, computed as a double because a 32-bit shift would overflow an int
    // at 32 bits.
    const double top = std::ldexp(1.0, bits) - 1.0;
    for (int j = 0; j < n; ++j) {
        const double s = ReadBits(data, first + static_cast<std::uint64_t>(j) * static_cast<std::uint64_t>(bits), bits);
        double D0 = 0, D1 = 0;
        // Without /Decode the samples are scaled onto the range itself.
        if (m_decode.GetCount() > 0) {
            if (int r = Pair(m_decode, j, &D0, &D1); r < 0) return r;
        } else if (int r = Pair(m_range, j, &D0, &D1); r < 0) {
            return r;
        }
        if (out->Add(ClampToRange(m_range, j, D0 + (D1 - D0) * s / top)) < 0) return Record(-201);
    }
    return 0;
}

// Each output is c0 + (c1 - c0) * x^N, with /C0 in m_encode and /C1 in m_decode. For /C0 [1 0
// 0.5], /C1 [0 1 0.5], N = 1 and x = 0.25 that gives 0.75, 0.25 and 0.5. Only the first input is
// used.
int Cpdffunction::EvaluateExponential(const Ccomdoubletbl& in, Ccomdoubletbl* out) {
    if (in.GetCount() == 0) return 0;
    double d0 = 0.0, d1 = 1.0, x = 0.0;
    if (m_domain.GetCount() >= 2) Pair(m_domain, 0, &d0, &d1);
    in.GetAt(0, &x);
    x = Clamp(x, std::min(d0, d1), std::max(d0, d1));
    const double p = std::pow(x, m_exponent);
    int k = m_encode.GetCount();
    // /C0 and /C1 must be equally long. Both may be absent, which gives a single output running
    // from 0 to 1, but one alone is refused.
    if (m_decode.GetCount() != k) return Record(-23);
    const bool defaults = k == 0;
    if (defaults) k = 1;
    // The range counts only when it has exactly one pair per output; otherwise the outputs are
    // held to [0, 1].
    const bool ranged = m_range.GetCount() / 2 == k;
    for (int j = 0; j < k; ++j) {
        double c0 = 0.0, c1 = 1.0;
        if (!defaults) {
            m_encode.GetAt(j, &c0);
            m_decode.GetAt(j, &c1);
        }
        const double v = c0 + (c1 - c0) * p;
        if (out->Add(ranged ? ClampToRange(m_range, j, v) : Clamp(v, 0.0, 1.0)) < 0) return Record(-201);
    }
    return 0;
}

int Cpdffunction::EvaluateStitching(const Ccomdoubletbl& in, Ccomdoubletbl* out) {
    if (in.GetCount() == 0) return 0;
    double d0 = 0.0, d1 = 1.0, x = 0.0;
    if (m_domain.GetCount() >= 2) Pair(m_domain, 0, &d0, &d1);
    in.GetAt(0, &x);
    x = Clamp(x, std::min(d0, d1), std::max(d0, d1));
    const int bounds = m_decode.GetCount();
    int k = 0;
    for (double b = 0; k < bounds; ++k) {
        m_decode.GetAt(k, &b);
        // Stops at the first bound above x, so x equal to a bound belongs to the interval after
        // it. With /Bounds [0.5], x = 0.5 gives k = 1.
        if (b > x) break;
    }
    // The domain ends close the first and last intervals. For k = 1 above, low is 0.5 and high is
    // 1, so x = 0.75 maps to 0.5 under an encode pair of 0 and 1.
    double low = d0, high = d1;
    if (k > 0) m_decode.GetAt(k - 1, &low);
    if (k < bounds) m_decode.GetAt(k, &high);
    double e0 = 0, e1 = 0;
    if (int r = Pair(m_encode, k, &e0, &e1); r < 0) return r;
    // A zero-width interval maps onto the start of its encode pair instead of dividing by zero.
    const double mapped = high != low ? e0 + (e1 - e0) * (x - low) / (high - low) : e0;
    Clongval v = 0;
    if (k >= m_sizes.GetCount() || m_sizes.GetAt(k, &v) < 0 || v == 0) return Record(-23);
    auto* sub = reinterpret_cast<Cpdffunction*>(v);
    // The sub-function writes to a list of its own, so its outputs can be counted and clamped
    // before they reach the caller's.
    Ccomdoubletbl subIn, subOut;
    if (subIn.Add(mapped) < 0) return Record(-201);
    if (int r = sub->Evaluate(&subIn, &subOut); r < 0) return r;
    if (m_range.GetCount() > 0 && m_range.GetCount() / 2 != subOut.GetCount()) return Record(-23);
    for (int j = 0; j < subOut.GetCount(); ++j) {
        double y = 0;
        subOut.GetAt(j, &y);
        if (out->Add(ClampToRange(m_range, j, y)) < 0) return Record(-201);
    }
    return 0;
}

int Cpdffunction::EvaluateCalculator(const Ccomdoubletbl& in, Ccomdoubletbl* out) {
    if (int r = DecodeOnce(); r < 0) return r;
    if (in.GetCount() == 0) return 0;
    Cstacktbl stack;
    // One value is pushed per domain pair: surplus inputs are ignored, missing ones fail, and
    // without a domain the program starts on an empty stack.
    const int pairs = m_domain.GetCount() / 2;
    for (int j = 0; j < pairs; ++j) {
        double d0 = 0, d1 = 0, x = 0;
        Pair(m_domain, j, &d0, &d1);
        if (in.GetAt(j, &x) < 0) return Record(-23);
        if (int r = stack.Push(Clamp(x, std::min(d0, d1), std::max(d0, d1))); r < 0) return r;
    }
    const unsigned char* data = GetData();
    if (data != nullptr && m_length > 0) {
        if (m_length > 0x7FFFFFFF) return Record(-23);
        Cpdfcontentread reader;
        reader.SetData(data, static_cast<int>(m_length));
        int depth = 0;
        for (long steps = 0;; ++steps) {
            if (steps > kMaxCalculatorTokens) return Record(-23);
            int error = 0, length = 0;
            const char* token = reader.GetToken(&error, &length);
            // An error of -1 is not a failure here; the token test below then decides whether the
            // program has ended.
            if (error < 0 && error != -1) return Record(error);
            if (token == nullptr || length == 0 || token[0] == '\0') break;
            if (token[0] == '{') {
                if (++depth > kMaxBraceDepth) return Record(-23);
                continue;
            }
            if (token[0] == '}') {
                // Closing the outermost brace ends the program, so whatever follows is not run.
                // Inner braces only change the depth, and their contents run in sequence.
                if (--depth <= 0) break;
                continue;
            }
            if (token[0] == '-' || token[0] == '.' || (token[0] >= '0' && token[0] <= '9')) {
                if (int r = stack.Push(std::strtod(token, nullptr)); r < 0) return r;
                continue;
            }
            double a = 0, b = 0;
            int r = 0;
            if (std::strcmp(token, "add") == 0 || std::strcmp(token, "sub") == 0 || std::strcmp(token, "mul") == 0 ||
                std::strcmp(token, "div") == 0) {
                // The second operand is on top. `1 exch sub` with input 0.25 leaves 1 below 0.25
                // and yields 0.75.
                if ((r = stack.Pop(&b)) < 0 || (r = stack.Pop(&a)) < 0) return r;
                double v = 0;
                switch (token[0]) {
                    case 'a': v = a + b; break;
                    case 's': v = a - b; break;
                    case 'm': v = a * b; break;
                    default:
                        // Refuses small divisors of either sign as well as zero.
                        if (std::fabs(b) < 0.0001) return Record(-23);
                        v = a / b;
                }
                if ((r = stack.Push(v)) < 0) return r;
            } else if (std::strcmp(token, "cvr") == 0) {
            } else if (std::strcmp(token, "dup") == 0) {
                if ((r = stack.Peek(0, &a)) < 0 || (r = stack.Push(a)) < 0) return r;
            } else if (std::strcmp(token, "exch") == 0) {
                if ((r = stack.Pop(&b)) < 0 || (r = stack.Pop(&a)) < 0) return r;
                if ((r = stack.Push(b)) < 0 || (r = stack.Push(a)) < 0) return r;
            } else if (std::strcmp(token, "pop") == 0) {
                if ((r = stack.Pop(nullptr)) < 0) return r;
            } else if (std::strcmp(token, "index") == 0) {
                if ((r = stack.Pop(&a)) < 0) return r;
                // The clamp keeps the cast to int defined for huge or NaN values. Position 0 is
                // the top once the index itself is popped, so `1 index` on 0.1 0.2 pushes 0.1.
                if ((r = stack.Peek(static_cast<int>(Clamp(a, -1.0, 1000.0)), &b)) < 0 || (r = stack.Push(b)) < 0) return r;
            } else if (std::strcmp(token, "roll") == 0) {
                if ((r = stack.Pop(&b)) < 0 || (r = stack.Pop(&a)) < 0) return r;
                // n turns of a window of n values leave it as it was, so only j modulo the
                // window is done. A window deeper than the stack turns the whole stack when
                // the values go down (they go in at the bottom); going up it fails at the
                // first value taken from below the stack.
                const double nd = std::trunc(Clamp(a, -1.0, 1e9));
                const double jd = std::trunc(Clamp(b, -1e9, 1e9));
                const int count = stack.GetCount();
                int n = static_cast<int>(std::min(nd, static_cast<double>(count) + 1));
                // A single turn is the default, enough to make an impossible window fail in the
                // stack calls below; a count of 0 does nothing.
                int j = jd > 0 ? 1 : jd < 0 ? -1 : 0;
                if (nd >= 1 && count > 0 && (jd > 0 || nd <= count)) {
                    const double window = jd > 0 ? std::min(nd, static_cast<double>(count)) : nd;
                    n = static_cast<int>(window);
                    // fmod keeps the sign, so -3002 over a window of 3 becomes -2 and still turns
                    // the other way.
                    j = static_cast<int>(std::fmod(jd, window));
                }
                for (int t = 0; t < std::abs(j); ++t) {
                    if (j > 0) {
                        // The top value goes beneath the other n - 1: 0.1 0.2 0.3 becomes 0.3 0.1
                        // 0.2.
                        if ((r = stack.Pop(&a)) < 0 || (r = stack.InsertAt(n - 1, a)) < 0) return r;
                    } else {
                        // The reverse turn lifts the window's deepest value to the top: 0.1 0.2
                        // 0.3 becomes 0.2 0.3 0.1.
                        if ((r = stack.TakeAt(n - 1, &a)) < 0 || (r = stack.Push(a)) < 0) return r;
                    }
                }
            } else {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addstr("Function Type 4", "unsupported Operator");
                return -23;
            }
        }
    }
    const int b = stack.GetCount();
    // What is left on the stack is the result, so with a range its depth must match the number of
    // pairs.
    if (m_range.GetCount() > 0 && m_range.GetCount() / 2 != b) return Record(-23);
    double values[Cstacktbl::kSize];
    // Values pop last output first, so the array is filled from its end and the bottom of the
    // stack becomes output 0.
    for (int j = b - 1; j >= 0; --j) stack.Pop(&values[j]);
    for (int j = 0; j < b; ++j)
        if (out->Add(ClampToRange(m_range, j, values[j])) < 0) return Record(-201);
    return 0;
}
