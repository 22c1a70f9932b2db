/*
 * Packs and unpacks single files in the LZSS manner: a flag byte announces eight items, each a
 * literal byte or a two-byte reference into a ring of recent bytes. EncodeFile finds its
 * references with binary search trees over the ring, which InsertNode and DeleteNode keep in step
 * with its contents; DecodeFile needs the ring alone. Both work on the reader and writer set
 * beforehand and count input bytes through the shared progress state, where a callback's 0 cancels
 * the run. That count runs on from file to file until ResetProgress.
 */
#include "desktop/launch/pack/pack_coder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kStreamBuffer = 1 << 16;
// The most one group can take (a flag byte and 8 matches) and give (8 times 18 bytes).
constexpr std::size_t kGroupInput = 1 + 8 * 2;
constexpr std::size_t kGroupOutput = 8 * kMaxMatch;
// Wrapping by AND needs kRingSize to be a power of two.
constexpr int kRingMask = kRingSize - 1;

// The copy allows any alignment, which ring positions need.
std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

// ---- Streams ----

PackByteReader::PackByteReader(int fd) : fd_(fd), buffer_(kStreamBuffer, '\0') {}

// Reads the caller's memory in place, so that memory must outlive the reader.
PackByteReader::PackByteReader(const void* data, std::size_t size)
    : pos_(static_cast<const std::uint8_t*>(data)), end_(pos_ + size) {}

// Replaces the whole buffer, so it may run only when the old bytes are used up. It hands out the
// first new byte itself: a read of 300 bytes returns one and leaves 299. -1 means end or error;
// only an error sets failed_, which also stops further reads.
int PackByteReader::Refill() {
    if (fd_ < 0 || failed_) return -1;
    ssize_t got;
    do {
        got = read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        failed_ = got < 0;
        return -1;
    }
    pos_ = reinterpret_cast<const std::uint8_t*>(buffer_.data());
    end_ = pos_ + got;
    return *pos_++;
}

PackByteWriter::PackByteWriter(int fd)
    : PackByteWriter([fd](const std::uint8_t* bytes, std::size_t count) {
          // write may take only part: if 40,000 of 65,536 bytes go out, the loop goes on with the
          // other 25,536.
          while (count > 0) {
              const ssize_t put = write(fd, bytes, count);
              if (put < 0 && errno == EINTR) continue;
              if (put <= 0) return false;
              bytes += put;
              count -= static_cast<std::size_t>(put);
          }
          return true;
      }) {}

PackByteWriter::PackByteWriter(std::string* text)
    : PackByteWriter([text](const std::uint8_t* bytes, std::size_t count) {
          text->append(reinterpret_cast<const char*>(bytes), count);
          return true;
      }) {}

PackByteWriter::PackByteWriter(Sink sink) : sink_(std::move(sink)), buffer_(kStreamBuffer, '\0') {
    start_ = pos_ = reinterpret_cast<std::uint8_t*>(buffer_.data());
    end_ = pos_ + buffer_.size();
}

// After a failure the sink is not called again, yet flushed_ goes on counting, so it tells the
// bytes handed over, not those that arrived.
void PackByteWriter::Pass(const std::uint8_t* bytes, std::size_t count) {
    if (count > 0 && !failed_ && !sink_(bytes, count)) failed_ = true;
    flushed_ += count;
}

void PackByteWriter::Write(const std::uint8_t* bytes, std::size_t count) {
    // An empty table hands no bytes, and may hand no pointer to them either.
    if (count == 0) return;
    // The buffered bytes go first to keep the order. A block larger than the whole buffer then
    // bypasses it; one of exactly its size still fits.
    if (static_cast<std::size_t>(end_ - pos_) < count) {
        Flush();
        if (count > buffer_.size()) {
            Pass(bytes, count);
            return;
        }
    }
    std::memcpy(pos_, bytes, count);
    pos_ += count;
}

// The buffer is emptied even after a failure, so writing can go on without overrunning it; the
// answer covers earlier failures too.
bool PackByteWriter::Flush() {
    Pass(start_, static_cast<std::size_t>(pos_ - start_));
    pos_ = start_;
    return !failed_;
}

// ---- Progress ----

PackCoder::PackCoder(PackProgressCallback Callback, std::intptr_t User)
    : callback_(Callback), user_(User) {}

void PackCoder::ResetProgress(std::uint32_t AllBytes) {
    Total = AllBytes;
    count_ = 0;
    untilReport_ = kProgressStep;
    Cancelled = false;
}

void PackCoder::Report() {
    untilReport_ = kProgressStep;
    if (callback_ && callback_(CurrentName, static_cast<std::int32_t>(count_),
                               static_cast<std::int32_t>(Total), user_) == 0) {
        Cancelled = true;
    }
}

// Splits Steps at the report boundaries. With 3 bytes left until the report, 5 steps count 3,
// report, and then count 2 towards the next one. If that report cancels, the remaining 2 are not
// counted.
bool PackCoder::CountProgress(std::uint32_t Steps) {
    while (!Cancelled && Steps >= untilReport_) {
        Steps -= untilReport_;
        count_ += untilReport_;
        untilReport_ = 0;
        Report();
    }
    if (Cancelled) return false;
    count_ += Steps;
    untilReport_ -= Steps;
    return true;
}

// Done is given as Total whatever was counted, and the answer is ignored: nothing is left to
// cancel.
void PackCoder::ReportEnd() {
    if (callback_)
        callback_("", static_cast<std::int32_t>(Total), static_cast<std::int32_t>(Total), user_);
}

// ---- Match finder ----

void PackCoder::InitTrees() {
    // The 256 tree roots, one for each possible first byte, lie behind the ring positions and use
    // only their right child. A parent of kNoNode marks a position that is in no tree.
    for (int i = kRingSize + 1; i <= kRingSize + 256; ++i) child_[1][i] = kNoNode;
    for (int i = 0; i < kRingSize; ++i) parent_[i] = kNoNode;
}

// Enters the string at R into its tree and, on the way down, leaves the longest match met in
// MatchPosition and MatchLength. It reads 17 bytes past R, so near the ring's end it relies on the
// mirrored bytes that EncodeFile keeps there.
void PackCoder::InsertNode(int R) {
    // The key's bytes 1-8 and 9-16 as big-endian words: words compare as their first
    // differing bytes do, and the leading zero bits of their XOR count the equal bytes.
    const std::uint8_t* key = ring_.data() + R;
    const std::uint64_t key1 = __builtin_bswap64(Load64(key + 1));
    const std::uint64_t key9 = __builtin_bswap64(Load64(key + 9));
    const unsigned key17 = key[17];
    // The root is chosen by byte 0, so nodes in this tree agree in it and comparing starts at byte
    // 1.
    int p = kRingSize + 1 + key[0];
    child_[0][R] = child_[1][R] = kNoNode;
    MatchLength = 0;
    int right = 1;  // the comparison's result was 0 or more
    for (;;) {
        // A branch per side rather than an indexed child: the processor then runs ahead
        // on its guess instead of waiting for the comparison.
        std::uint16_t& child = right ? child_[1][p] : child_[0][p];
        if (child == kNoNode) {
            child = static_cast<std::uint16_t>(R);
            parent_[R] = static_cast<std::uint16_t>(p);
            return;
        }
        p = child;
        const std::uint8_t* node = ring_.data() + p;
        int equal;
        std::uint64_t word = __builtin_bswap64(Load64(node + 1));
        if (key1 != word) {
            // If bytes 1 to 3 agree and byte 4 differs, the XOR has 24 to 31 leading zero bits;
            // divided by 8 that is 3, and with byte 0 the length is 4. The words differ here, so
            // the XOR is never 0, for which the count is undefined.
            equal = 1 + __builtin_clzll(key1 ^ word) / 8;
            right = key1 > word;
        } else if (word = __builtin_bswap64(Load64(node + 9)); key9 != word) {
            equal = 9 + __builtin_clzll(key9 ^ word) / 8;
            right = key9 > word;
        } else if (key17 != node[17]) {
            equal = kMaxMatch - 1;
            right = key17 > node[17];
        } else {
            equal = kMaxMatch;
        }
        // A later node of the same length keeps the first one's position.
        if (equal > MatchLength) {
            MatchPosition = p;
            MatchLength = equal;
            if (equal >= kMaxMatch) break;
        }
    }
    // A full match: R takes the node's place and the old node leaves the tree.
    parent_[R] = parent_[p];
    child_[0][R] = child_[0][p];
    child_[1][R] = child_[1][p];
    // A missing child makes this write to the parent slot of kNoNode, so that slot must exist.
    parent_[child_[0][p]] = static_cast<std::uint16_t>(R);
    parent_[child_[1][p]] = static_cast<std::uint16_t>(R);
    std::uint16_t* link = child_[1][parent_[p]] == p ? &child_[1][parent_[p]] : &child_[0][parent_[p]];
    *link = static_cast<std::uint16_t>(R);
    // Lets DeleteNode pass over the old position when the window reaches it.
    parent_[p] = kNoNode;
}

// Takes position P out of its tree and keeps the order of the rest. Positions never entered, or
// replaced by a full match, are passed over.
void PackCoder::DeleteNode(int P) {
    if (parent_[P] == kNoNode) return;
    int q;
    // With at most one child, that child moves up; for a leaf q is kNoNode, which empties the
    // parent's link.
    if (child_[1][P] == kNoNode) {
        q = child_[0][P];
    } else if (child_[0][P] == kNoNode) {
        q = child_[1][P];
    } else {
        q = child_[0][P];
        if (child_[1][q] != kNoNode) {
            // The rightmost node of the left subtree, its own left subtree taking its place.
            do {
                q = child_[1][q];
            } while (child_[1][q] != kNoNode);
            // q's left subtree must be hooked to q's parent before q takes over P's left child, or
            // the subtree would be lost.
            child_[1][parent_[q]] = child_[0][q];
            parent_[child_[0][q]] = parent_[q];
            child_[0][q] = child_[0][P];
            parent_[child_[0][P]] = static_cast<std::uint16_t>(q);
        }
        child_[1][q] = child_[1][P];
        parent_[child_[1][P]] = static_cast<std::uint16_t>(q);
    }
    parent_[q] = parent_[P];
    // The right link is tested first because a root has no initialized left one.
    if (child_[1][parent_[P]] == P) {
        child_[1][parent_[P]] = static_cast<std::uint16_t>(q);
    } else {
        child_[0][parent_[P]] = static_cast<std::uint16_t>(q);
    }
    parent_[P] = kNoNode;
}

// ---- Coding ----

void PackCoder::EncodeFile() {
    // An empty file writes nothing. A cancelled run returns at once, without the group begun.
    PackByteReader& in = *source_;
    PackByteWriter& out = *target_;
    InitTrees();
    ring_.fill(0);
    std::uint8_t code[kGroupInput];
    code[0] = 0;
    std::size_t codeSize = 1;
    unsigned mask = 1;
    int s = 0;
    int r = kRingStart;

    int len = 0;
    for (; len < kMaxMatch; ++len) {
        const int c = in.Get();
        if (c < 0) break;
        if (!CountProgress()) return;
        ring_[r + len] = static_cast<std::uint8_t>(c);
    }
    if (len == 0) return;
    // The zeros ahead of the file are entered too, so its first bytes can already match them. r
    // comes last because InsertNode leaves the match of its latest call, and the loop starts with
    // r's.
    for (int i = 1; i <= kMaxMatch; ++i) InsertNode(r - i);
    InsertNode(r);

    do {
        // Near the end of the file the comparison also covers old ring bytes behind the lookahead;
        // the cut keeps them out of the match.
        if (MatchLength > len) MatchLength = len;
        if (MatchLength <= kMatchThreshold) {
            // The length becomes 1 because the window below advances by it.
            MatchLength = 1;
            code[0] |= static_cast<std::uint8_t>(mask);
            code[codeSize++] = ring_[r];
        } else {
            // Position 0xABC with a length of kMatchThreshold + 4 becomes the bytes 0xBC and 0xA3:
            // the low eight position bits, then the high four beside the reduced length.
            code[codeSize++] = static_cast<std::uint8_t>(MatchPosition);
            code[codeSize++] = static_cast<std::uint8_t>(((MatchPosition >> 4) & 0xF0) |
                                                         (MatchLength - (kMatchThreshold + 1)));
        }
        mask <<= 1;
        if (mask == 0x100) {
            out.Write(code, codeSize);
            code[0] = 0;
            codeSize = 1;
            mask = 1;
        }
        // Kept aside because InsertNode overwrites MatchLength during the advance.
        const int last = MatchLength;
        int i = 0;
        for (; i < last; ++i) {
            const int c = in.Get();
            if (c < 0) break;
            if (!CountProgress()) return;
            // The old string must leave its tree before its byte changes, or the tree would no
            // longer be in order.
            DeleteNode(s);
            ring_[s] = static_cast<std::uint8_t>(c);
            // Mirrors the ring's first bytes behind its end, so that strings can be compared
            // across the wrap without masking.
            if (s < kMaxMatch - 1) ring_[s + kRingSize] = static_cast<std::uint8_t>(c);
            s = (s + 1) & kRingMask;
            r = (r + 1) & kRingMask;
            InsertNode(r);
        }
        // The input has ended: the window still moves over the rest of the match, but the
        // lookahead shrinks, and only positions with bytes left are entered.
        for (; i < last; ++i) {
            DeleteNode(s);
            s = (s + 1) & kRingMask;
            r = (r + 1) & kRingMask;
            if (--len > 0) InsertNode(r);
        }
    } while (len > 0);
    // A size of 1 is a flag byte without items.
    if (codeSize > 1) out.Write(code, codeSize);
}

// Answers 6 when the data would unpack to more than UnpackedSize, else 0. The 0 also covers a
// cancelled run and input that ends early, so it does not prove that UnpackedSize bytes were
// written.
int PackCoder::DecodeFile(std::uint32_t CodedSize, std::uint32_t UnpackedSize) {
    PackByteReader& in = *source_;
    PackByteWriter& out = *target_;
    std::memset(ring_.data(), 0, kRingStart);
    unsigned r = kRingStart;
    unsigned flags = 0;
    std::uint64_t taken = 0;
    std::uint64_t written = 0;
    // One byte of the coded data, counted before it is read: -1 stops the file.
    const auto take = [&]() -> int {
        if (taken == CodedSize || !CountProgress()) return -1;
        const int c = in.Get();
        if (c >= 0) ++taken;
        return c;
    };
    for (;;) {
        // The 0xFF00 set with each flag byte counts the items: bit 8 stays set for seven shifts
        // and is clear after the eighth, when the next flag byte is due. Starting from 0 fetches
        // the first one.
        flags >>= 1;
        if (!(flags & 0x100)) {
            // Whole groups at once while nothing can stop one halfway: the coded bytes, the
            // unpacked size, the buffered input and the next progress report all lie
            // further than one group can reach.
            while (CodedSize - taken >= kGroupInput && in.Available() >= kGroupInput &&
                   untilReport_ > kGroupInput && UnpackedSize - written >= kGroupOutput) {
                const std::uint8_t* p = in.Data();
                // Room for the largest group is reserved, so the items need no checks; Commit then
                // gets the true size, 8 bytes for eight literals.
                std::uint8_t* const start = out.Reserve(kGroupOutput);
                std::uint8_t* o = start;
                unsigned f = *p++;
                for (int item = 0; item < 8; ++item, f >>= 1) {
                    if (f & 1) {
                        const std::uint8_t c = *p++;
                        *o++ = c;
                        ring_[r] = c;
                        r = (r + 1) & kRingMask;
                    } else {
                        const unsigned position = p[0] | ((p[1] & 0xF0u) << 4);
                        const unsigned length = (p[1] & 0x0Fu) + kMatchThreshold + 1;
                        p += 2;
                        // Copied byte by byte because a match may overlap its own output: a
                        // position just behind r with length 5 repeats the last byte five times.
                        for (unsigned k = 0; k < length; ++k) {
                            const std::uint8_t c = ring_[(position + k) & kRingMask];
                            *o++ = c;
                            ring_[r] = c;
                            r = (r + 1) & kRingMask;
                        }
                    }
                }
                const std::size_t used = static_cast<std::size_t>(p - in.Data());
                in.Advance(used);
                taken += used;
                // Counted without CountProgress: the loop's condition leaves untilReport_ at 1 or
                // more, so no report is due.
                count_ += static_cast<std::uint32_t>(used);
                untilReport_ -= static_cast<std::uint32_t>(used);
                out.Commit(static_cast<std::size_t>(o - start));
                written += static_cast<std::uint64_t>(o - start);
            }
            // Near a limit the group is decoded item by item, with the checks made for each byte.
            const int c = take();
            if (c < 0) break;
            flags = static_cast<unsigned>(c) | 0xFF00;
        }
        if (flags & 1) {
            const int c = take();
            if (c < 0) break;
            if (written == UnpackedSize) return 6;
            out.Put(static_cast<std::uint8_t>(c));
            ring_[r] = static_cast<std::uint8_t>(c);
            r = (r + 1) & kRingMask;
            ++written;
        } else {
            const int b0 = take();
            if (b0 < 0) break;
            const int b1 = take();
            if (b1 < 0) break;
            const unsigned position = static_cast<unsigned>(b0) | ((static_cast<unsigned>(b1) & 0xF0u) << 4);
            const unsigned length = (static_cast<unsigned>(b1) & 0x0Fu) + kMatchThreshold + 1;
            for (unsigned k = 0; k < length; ++k) {
                const std::uint8_t c = ring_[(position + k) & kRingMask];
                // Checked for each byte, since a match can cross the limit midway; the bytes
                // before it have already gone to the writer.
                if (written == UnpackedSize) return 6;
                out.Put(c);
                ring_[r] = c;
                r = (r + 1) & kRingMask;
                ++written;
            }
        }
    }
    return 0;
}
