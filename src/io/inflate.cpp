// DEFLATE: the decoder reads canonical Huffman codes a bit at a time from the
// counts of each code length; the encoder writes the fixed codes.
#include "inflate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Unpacks a DEFLATE stream whose unpacked size is known beforehand, and packs bytes into such a
// stream. For unpacking, the block loop in Inflater reads each block's header and passes the block
// on by type; both Huffman types end in one shared symbol loop, which appends to the output and
// copies earlier output for back references. The bit reader does not stop at the end of its input
// but sets a flag that stays set, so code that takes bits must test it before success is reported.
// Packing finds repeats through hash chains and writes everything as one block of the fixed codes.
constexpr int maxBits = 15;
constexpr int literalCodes = 288, distanceCodes = 30, lengthCodes = 19;
constexpr int endOfBlock = 256;
constexpr size_t window = 32768;
// The most bytes one byte of a stream makes: a match of 258 in a code of 2 bits.
constexpr size_t longestExpansion = 1032;

// Entry i of a base table goes with entry i of its extra table: the value is the base plus that
// many extra bits read as a number. Length entry 9 is 13 with 1 extra bit, so it stands for 13 or
// 14.
constexpr uint16_t lengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                     15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                     67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t distanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the code lengths' own code lengths.
constexpr uint8_t lengthOrder[lengthCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                              11, 4,  12, 3, 13, 2, 14, 1, 15};

// The stream's bits, lowest first; reading past its end gives zeros and marks it.
struct BitReader {
    std::string_view in;
    size_t at = 0;
    uint32_t buffer = 0;
    int count = 0;
    bool overrun = false;

    // Callers ask for at most 16 bits. Bytes are added only while fewer than n bits wait, so the
    // 32-bit buffer cannot overflow; n = 0 gives 0 and reads nothing.
    unsigned take(int n) {
        while (count < n) {
            if (at == in.size()) {
                overrun = true;
                return 0;
            }
            buffer |= uint32_t{static_cast<uint8_t>(in[at++])} << count;
            count += 8;
        }
        unsigned v = buffer & ((1u << n) - 1);
        buffer >>= n;
        count -= n;
        return v;
    }
    // After any take fewer than 8 bits wait: they are the rest of the current byte.
    void toByteBoundary() {
        buffer = 0;
        count = 0;
    }
};

// A canonical code: how many codes each length has, and the symbols in code order.
struct Code {
    uint16_t count[maxBits + 1];
    // Sorted by code length, then by symbol value; decode finds its place here from the counts
    // alone.
    uint16_t symbol[literalCodes];
};

// False for lengths that give more codes than the bits hold, or fewer, unless
// the code is a single one (an encoder may give a block one distance only).
bool build(Code& code, const uint8_t* lengths, int n) {
    std::memset(code.count, 0, sizeof code.count);
    for (int s = 0; s < n; s++) code.count[lengths[s]]++;
    if (code.count[0] == n) return true; // no codes at all: only a block of literals
    // left is the number of codes of the current length still free. Lengths 1, 2, 2 give 2 - 1 =
    // 1, then 2 * 1 - 2 = 0, a full code; below zero there are more codes than bit patterns.
    int left = 1;
    for (int len = 1; len <= maxBits; len++) {
        left = left * 2 - code.count[len];
        if (left < 0) return false;
    }
    // offsets[len] is where the symbols of that length start in code.symbol, and moves on as they
    // are filled in.
    uint16_t offsets[maxBits + 2] = {};
    for (int len = 1; len <= maxBits; len++) offsets[len + 1] = offsets[len] + code.count[len];
    for (int s = 0; s < n; s++)
        if (lengths[s]) code.symbol[offsets[lengths[s]]++] = static_cast<uint16_t>(s);
    return left == 0 || n - code.count[0] == 1;
}

// The next symbol, or -1 for bits that are no code of it.
int decode(BitReader& bits, const Code& code) {
    // value holds the bits so far, first the lowest code of this length, index the place of that
    // code's symbol. With lengths 1, 2, 2 the bits 1, 1 go as follows: 1 is not below 0 + 1, so
    // index becomes 1 and first 2; then 3 is below 2 + 2 and gives symbol[1 + 3 - 2], the third.
    int value = 0, first = 0, index = 0;
    for (int len = 1; len <= maxBits; len++) {
        value |= static_cast<int>(bits.take(1));
        int count = code.count[len];
        if (value < first + count) return code.symbol[index + value - first];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
        if (bits.overrun) return -1;
    }
    return -1;
}

struct Inflater {
    BitReader bits;
    // The exact size the stream must unpack to. Every append is checked against it first, so out
    // never grows past it and size - out.size() cannot wrap.
    size_t size;
    std::string& out;
    std::string why;

    bool fail(const char* reason) {
        why = reason;
        return false;
    }

    bool stored() {
        bits.toByteBoundary();
        // Two whole bytes are taken each time from a byte boundary, so no bits wait afterwards and
        // bits.at is the block's first data byte.
        unsigned length = bits.take(16), inverse = bits.take(16);
        if (bits.overrun) return fail("it ends early");
        if ((length ^ 0xFFFF) != inverse) return fail("a stored block's length is corrupt");
        if (bits.in.size() - bits.at < length) return fail("it ends early");
        if (length > size - out.size()) return fail("it unpacks to more than its size");
        out.append(bits.in.substr(bits.at, length));
        bits.at += length;
        return true;
    }

    // A length's extra bits come before the distance's code.
    bool copy(int lengthSymbol, const Code& distances) {
        // The fixed literal code also covers symbols 286 and 287, which arrive here as 29 and 30,
        // past the end of the length tables.
        if (lengthSymbol >= 29) return fail("it holds a code no block may hold");
        size_t length = lengthBase[lengthSymbol] + bits.take(lengthExtra[lengthSymbol]);
        int distanceSymbol = decode(bits, distances);
        if (distanceSymbol < 0 || distanceSymbol >= distanceCodes)
            return fail("it holds a code no block may hold");
        size_t distance = distanceBase[distanceSymbol] + bits.take(distanceExtra[distanceSymbol]);
        if (distance > out.size()) return fail("it refers back before its start");
        if (length > size - out.size()) return fail("it unpacks to more than its size");
        // The copy goes byte by byte because the distance may be shorter than the length: the
        // source then runs into bytes just written. Distance 1 repeats the last byte.
        for (size_t i = 0; i < length; i++) out.push_back(out[out.size() - distance]);
        return true;
    }

    bool codes(const Code& literals, const Code& distances) {
        for (;;) {
            int symbol = decode(bits, literals);
            // This also catches a stream that ran out inside the previous copy, which does not
            // test for it itself.
            if (symbol < 0 || bits.overrun) return fail("it is corrupt or ends early");
            if (symbol == endOfBlock) return true;
            if (symbol < endOfBlock) {
                if (out.size() == size) return fail("it unpacks to more than its size");
                out.push_back(static_cast<char>(symbol));
            } else if (!copy(symbol - 257, distances)) {
                return false;
            }
        }
    }

    bool fixed() {
        // Built once, on the first fixed block, and shared by all later ones.
        static const auto codes = [] {
            uint8_t lengths[literalCodes + distanceCodes];
            for (int s = 0; s < literalCodes; s++)
                lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            for (int s = 0; s < distanceCodes; s++) lengths[literalCodes + s] = 5;
            std::pair<Code, Code> made;
            build(made.first, lengths, literalCodes);
            // Only 30 of the 32 codes of 5 bits are used, so build returns false here, but it has
            // filled the tables by then. The two unused codes make decode return -1.
            build(made.second, lengths + literalCodes, distanceCodes);
            return made;
        }();
        return this->codes(codes.first, codes.second);
    }

    // The code lengths of a dynamic block, themselves coded.
    bool readLengths(uint8_t* lengths, int n) {
        uint8_t own[lengthCodes] = {};
        // Between 4 and 19 lengths are given; the symbols left out keep length 0 and have no code.
        int given = static_cast<int>(bits.take(4)) + 4;
        for (int i = 0; i < given; i++) own[lengthOrder[i]] = static_cast<uint8_t>(bits.take(3));
        Code lengthCode;
        if (!build(lengthCode, own, lengthCodes) || bits.overrun)
            return fail("a block's code lengths are corrupt");
        // Literal and distance lengths form one sequence, so a repeat may run from the first into
        // the second. Every pass adds at least one length, so the loop ends even when the bits run
        // out, and one overrun test after it is enough.
        for (int at = 0; at < n;) {
            int symbol = decode(bits, lengthCode);
            if (symbol < 0) return fail("a block's code lengths are corrupt");
            if (symbol < 16) {
                lengths[at++] = static_cast<uint8_t>(symbol);
                continue;
            }
            if (symbol == 16 && at == 0) return fail("a block's code lengths are corrupt");
            uint8_t repeated = symbol == 16 ? lengths[at - 1] : 0;
            int times = symbol == 16   ? 3 + static_cast<int>(bits.take(2))
                        : symbol == 17 ? 3 + static_cast<int>(bits.take(3))
                                       : 11 + static_cast<int>(bits.take(7));
            // Keeps a repeat from writing past the n lengths asked for.
            if (times > n - at) return fail("a block's code lengths are corrupt");
            while (times-- > 0) lengths[at++] = repeated;
        }
        return !bits.overrun || fail("it ends early");
    }

    bool dynamic() {
        int literalCount = static_cast<int>(bits.take(5)) + 257;
        int distanceCount = static_cast<int>(bits.take(5)) + 1;
        if (literalCount > 286 || distanceCount > distanceCodes)
            return fail("a block has more codes than there are");
        uint8_t lengths[literalCodes + distanceCodes] = {};
        if (!readLengths(lengths, literalCount + distanceCount)) return false;
        // Without a code for the end, the symbol loop could stop only by failing.
        if (lengths[endOfBlock] == 0) return fail("a block has no end");
        Code literals, distances;
        if (!build(literals, lengths, literalCount) ||
            !build(distances, lengths + literalCount, distanceCount))
            return fail("a block's codes are corrupt");
        return codes(literals, distances);
    }

    bool run() {
        for (bool last = false; !last;) {
            last = bits.take(1) != 0;
            unsigned type = bits.take(2);
            if (bits.overrun) return fail("it ends early");
            bool ok = type == 0   ? stored()
                      : type == 1 ? fixed()
                      : type == 2 ? dynamic()
                                  : fail("it holds a block of an unknown type");
            if (!ok) return false;
        }
        // Too many bytes were refused on the way, so only a shortfall remains to be found.
        return out.size() == size || fail("it unpacks to fewer bytes than its size");
    }
};

// The bits of the stream being written, lowest first; codes go highest bit first.
struct BitWriter {
    std::string out;
    uint32_t buffer = 0;
    int count = 0;

    // value must fit in n bits, as higher ones would spill into what follows. Fewer than 8 bits
    // wait between calls.
    void put(unsigned value, int n) {
        buffer |= value << count;
        count += n;
        while (count >= 8) {
            out.push_back(static_cast<char>(buffer & 0xFF));
            buffer >>= 8;
            count -= 8;
        }
    }
    void putCode(unsigned code, int n) {
        // put sends the lowest bit first, so the code is turned round: the 7-bit code 0000001
        // becomes 1000000.
        unsigned reversed = 0;
        for (int i = 0; i < n; i++) reversed |= ((code >> i) & 1u) << (n - 1 - i);
        put(reversed, n);
    }
    // Takes length symbols and the end of the block as well as bytes. The ranges and code sizes
    // must agree with the lengths set in Inflater::fixed.
    void literal(int symbol) {
        if (symbol < 144)
            putCode(0x30 + symbol, 8);
        else if (symbol < 256)
            putCode(0x190 + symbol - 144, 9);
        else if (symbol < 280)
            putCode(symbol - 256, 7);
        else
            putCode(0xC0 + symbol - 280, 8);
    }
    // Needs a length of 3 to 258 and a distance of 1 to 32768, or the searches leave the tables.
    // Length 20 gives entry 12, base 19, so symbol 269 and the extra value 1 in 2 bits; distance
    // 100 gives code 13, base 97, and 3 in 5 bits.
    void match(size_t length, size_t distance) {
        int l = 28;
        while (lengthBase[l] > length) l--;
        literal(257 + l);
        put(static_cast<unsigned>(length - lengthBase[l]), lengthExtra[l]);
        int d = distanceCodes - 1;
        while (distanceBase[d] > distance) d--;
        putCode(static_cast<unsigned>(d), 5);
        put(static_cast<unsigned>(distance - distanceBase[d]), distanceExtra[d]);
    }
    std::string finish() {
        // The last byte is filled up with zero bits. The text is moved out, so the writer is
        // finished after this.
        if (count > 0) out.push_back(static_cast<char>(buffer & 0xFF));
        return std::move(out);
    }
};

constexpr int hashBits = 15, chainTries = 32;
constexpr size_t shortestMatch = 3, longestMatch = 258;

// Reads three bytes, so i + 2 must be inside b. Different bytes may share a hash, which is why
// deflate compares the bytes themselves.
uint32_t hashAt(std::string_view b, size_t i) {
    uint32_t v = uint32_t{static_cast<uint8_t>(b[i])} << 16 |
                 uint32_t{static_cast<uint8_t>(b[i + 1])} << 8 | static_cast<uint8_t>(b[i + 2]);
    return (v * 2654435761u) >> (32 - hashBits);
}

} // namespace

bool inflate(std::string_view packed, size_t size, std::string& out, std::string& why) {
    // packed must not be a view of out, which is emptied before the stream is read.
    out.clear();
    // What a size claims is taken only as far as the stream could make it.
    out.reserve(std::min(size, packed.size() * longestExpansion + 1024));
    Inflater inflater{{packed}, size, out, {}};
    if (inflater.run()) return true;
    why = inflater.why;
    // Swapping frees the partly unpacked bytes too, which clear() need not do.
    std::string().swap(out);
    return false;
}

std::string deflate(std::string_view bytes) {
    BitWriter w;
    w.put(1, 1); // the last block
    w.put(1, 2); // of the fixed codes
    // head holds the latest position for each hash; previous, a ring indexed by position modulo
    // the window, leads from a position to the one before it with the same hash. -1 ends a chain.
    std::vector<int32_t> head(size_t{1} << hashBits, -1), previous(window, -1);
    auto insert = [&](size_t i) {
        if (i + shortestMatch > bytes.size()) return;
        uint32_t h = hashAt(bytes, i);
        previous[i % window] = head[h];
        head[h] = static_cast<int32_t>(i);
    };
    for (size_t i = 0; i < bytes.size();) {
        size_t bestLength = 0, bestDistance = 0;
        if (i + shortestMatch <= bytes.size()) {
            // Position i is inserted only after the search, so it never finds itself and a
            // distance is at least 1.
            int32_t candidate = head[hashAt(bytes, i)];
            size_t most = std::min(longestMatch, bytes.size() - i);
            for (int tries = 0; candidate >= 0 && tries < chainTries; tries++) {
                size_t from = static_cast<size_t>(candidate);
                // Chains run from newer to older positions, so the rest would be too far back as
                // well. One exactly a window back still has its own slot in previous, since i has
                // not overwritten it yet.
                if (i - from > window) break;
                size_t n = 0;
                while (n < most && bytes[from + n] == bytes[i + n]) n++;
                // Only a longer match replaces the best, so among equals the nearest stays, whose
                // distance never needs more extra bits.
                if (n > bestLength) bestLength = n, bestDistance = i - from;
                if (bestLength == most) break;
                candidate = previous[from % window];
            }
        }
        if (bestLength < shortestMatch) {
            w.literal(static_cast<uint8_t>(bytes[i]));
            insert(i++);
            continue;
        }
        w.match(bestLength, bestDistance);
        // The positions inside the match are inserted too, so later repeats can start at them.
        for (size_t k = 0; k < bestLength; k++) insert(i++);
    }
    w.literal(endOfBlock);
    return w.finish();
}
