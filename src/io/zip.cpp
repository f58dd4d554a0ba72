// Zip archives.
#include "zip.h"

#include "inflate.h"
#include "quote.h"

#include <algorithm>
#include <array>

namespace Zip {

namespace {

// Reads and writes zip archives held whole in memory. readDirectory finds the end record, walks
// the central directory it points to, holds each record against its local header and works out
// where the data starts. extract takes its bytes by those fields, so it needs the same archive and
// an entry from a successful readDirectory. write goes the other way, growing the local part and
// the central directory side by side and joining them before the end record.
constexpr uint32_t localSignature = 0x04034b50, centralSignature = 0x02014b50,
                   endSignature = 0x06054b50;
constexpr size_t localSize = 30, centralSize = 46, endSize = 22, longestComment = 65535;
constexpr uint16_t encryptedFlag = 1, strongEncryptionFlag = 1 << 6, utf8Flag = 1 << 11;
constexpr unsigned unixHost = 3;
constexpr uint32_t modeMask = 0170000, linkMode = 0120000, folderMode = 0040000, fileMode = 0100000,
                   dosFolder = 0x10;

// A little-endian cursor that checks no bounds: its user must make sure the bytes are there before
// reading.
struct Reader {
    std::string_view bytes;
    size_t at;

    unsigned u16() {
        unsigned v = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
        at += 2;
        return v;
    }
    uint32_t u32() {
        // Two statements fix the order: within one expression the two u16 calls could run either
        // way round.
        uint32_t low = u16();
        return low | uint32_t{u16()} << 16;
    }
};

struct Writer {
    std::string bytes;

    void u16(unsigned v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    void u32(uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); }
};

bool fail(std::string& why, std::string reason) {
    why = std::move(reason);
    return false;
}

// The end record: the last one whose comment runs exactly to the archive's end.
bool findEnd(std::string_view a, size_t& at) {
    if (a.size() < endSize) return false;
    // A comment's length has 16 bits, so the search goes back at most 65535 bytes from the last
    // possible place; min keeps the subtraction from wrapping in a short archive.
    size_t lowest = a.size() - endSize - std::min(a.size() - endSize, longestComment);
    // i starts one too high because the test compares before it decrements; the body thus sees
    // size - 22 down to lowest itself, even when that is 0.
    for (size_t i = a.size() - endSize + 1; i-- > lowest;) {
        Reader r{a, i};
        if (r.u32() != endSignature) continue;
        r.at = i + 20;
        if (i + endSize + r.u16() == a.size()) return at = i, true;
    }
    return false;
}

Type typeOf(const std::string& name, unsigned madeBy, uint32_t attributes) {
    // Unix hosts keep the file mode in the upper 16 bits. For other hosts mode is 0, and the
    // folder bit or a trailing slash decides.
    uint32_t mode = (madeBy >> 8) == unixHost ? attributes >> 16 : 0;
    uint32_t kind = mode & modeMask;
    if (kind == linkMode) return Type::link;
    if (kind == folderMode || (attributes & dosFolder) || name.ends_with('/')) return Type::folder;
    return kind == 0 || kind == fileMode ? Type::file : Type::other;
}

// An entry's method and flags as this reader takes them.
bool readable(const std::string& name, unsigned flags, unsigned method, std::string& why) {
    if (flags & (encryptedFlag | strongEncryptionFlag))
        return fail(why, quotedText(name) + " is encrypted, which is not read");
    if (method != stored && method != deflated)
        return fail(why, quotedText(name) + " is packed by method " + std::to_string(method) +
                             ", which is not read (only stored and deflated entries are)");
    return true;
}

// One central record at r.at, and its local header, which must agree with it.
bool readEntry(std::string_view a, Reader& r, size_t directoryEnd, size_t dataEnd, Entry& e,
               std::string& why) {
    // The size test comes first, since u32 would otherwise read past the directory. r.at never
    // passes directoryEnd, so the subtraction cannot wrap.
    if (directoryEnd - r.at < centralSize || r.u32() != centralSignature)
        return fail(why, "its central directory is corrupt");
    unsigned madeBy = r.u16();
    r.u16(); // the version needed
    unsigned flags = r.u16();
    e.method = static_cast<uint16_t>(r.u16());
    r.u32(); // the time and date
    e.crc = r.u32();
    e.packedSize = r.u32(), e.size = r.u32();
    // Each of these initialisations is finished before the next begins, so the reads follow the
    // record's order.
    size_t nameLength = r.u16(), extraLength = r.u16(), commentLength = r.u16();
    unsigned disk = r.u16();
    r.u16(); // internal attributes
    uint32_t attributes = r.u32();
    size_t local = r.u32();
    if (directoryEnd - r.at < nameLength + extraLength + commentLength)
        return fail(why, "its central directory is corrupt");
    e.name = std::string(a.substr(r.at, nameLength));
    r.at += nameLength + extraLength + commentLength;
    e.type = typeOf(e.name, madeBy, attributes);
    if (disk != 0 || e.packedSize == 0xFFFFFFFF || e.size == 0xFFFFFFFF || local == 0xFFFFFFFF)
        return fail(why, "it is a Zip64 or many-disk archive, which is not read");
    if (!readable(e.name, flags, e.method, why)) return false;
    if (e.method == stored && e.packedSize != e.size)
        return fail(why, quotedText(e.name) + " is stored, but its two sizes differ");
    // dataEnd is where the central directory starts, so headers and data must lie before it.
    // Testing local > dataEnd first keeps the subtraction from wrapping.
    if (local > dataEnd || dataEnd - local < localSize)
        return fail(why, "its central directory names a place outside the archive");
    Reader l{a, local};
    if (l.u32() != localSignature)
        return fail(why, "the local header of " + quotedText(e.name) + " is missing");
    l.at = local + 6;
    unsigned localFlags = l.u16(), localMethod = l.u16();
    l.at = local + 26;
    size_t localName = l.u16(), localExtra = l.u16();
    if (dataEnd - l.at < localName + localExtra + e.packedSize)
        return fail(why, quotedText(e.name) + " runs past its archive's data");
    // The local sizes and CRC are not compared: an archive written as a stream may leave them zero
    // here and give them after the data.
    if (a.substr(l.at, localName) != e.name || localMethod != e.method ||
        ((localFlags ^ flags) & encryptedFlag))
        return fail(why, "the local header of " + quotedText(e.name) +
                             " differs from its central record");
    e.dataAt = l.at + localName + localExtra;
    return true;
}

// Entries that share bytes are how a small archive claims a huge unpacked size.
bool apart(std::vector<Entry> entries, std::string& why) {
    // The vector is a copy, so sorting it by place leaves the caller's entries in directory order.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& x, const Entry& y) { return x.dataAt < y.dataAt; });
    // Once sorted, only neighbours need comparing. Data must end before the next entry's 30-byte
    // fixed header: 100 bytes at 40 end at 140, so the next dataAt must be at least 170.
    for (size_t i = 1; i < entries.size(); i++)
        if (entries[i - 1].dataAt + entries[i - 1].packedSize > entries[i].dataAt - localSize)
            return fail(why, quotedText(entries[i].name) + " overlaps " +
                                 quotedText(entries[i - 1].name));
    return true;
}

const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            // Eight one-bit steps, lowest bit first, give the effect of the byte n, so that crc32
            // can take a whole byte at a time.
            for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

} // namespace

uint32_t crc32(std::string_view bytes) {
    const auto& table = crcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes) c = table[(c ^ static_cast<uint8_t>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool readDirectory(std::string_view a, std::vector<Entry>& entries, std::string& why) {
    entries.clear();
    size_t end = 0;
    if (!findEnd(a, end)) return fail(why, "it is not a zip archive (it has no end record)");
    Reader r{a, end + 4};
    unsigned disk = r.u16(), directoryDisk = r.u16(), onDisk = r.u16(), count = r.u16();
    size_t directorySize = r.u32(), directoryAt = r.u32();
    if (disk != 0 || directoryDisk != 0 || onDisk != count)
        return fail(why, "it is a many-disk archive, which is not read");
    if (count == 0xFFFF || directoryAt == 0xFFFFFFFF)
        return fail(why, "it is a Zip64 archive, which is not read");
    // A record takes at least 46 bytes, so a count the directory has no room for is refused before
    // resize makes entries for it.
    if (directoryAt > end || end - directoryAt < directorySize ||
        directorySize < count * centralSize)
        return fail(why, "its central directory is corrupt");
    if (count > entryLimit)
        return fail(why, "it has " + std::to_string(count) + " entries, more than the " +
                             std::to_string(entryLimit) + " read");
    entries.resize(count);
    Reader central{a, directoryAt};
    for (Entry& e : entries)
        if (!readEntry(a, central, directoryAt + directorySize, directoryAt, e, why))
            return entries.clear(), false;
    if (!apart(entries, why)) return entries.clear(), false;
    return true;
}

bool extract(std::string_view a, const Entry& e, std::string& bytes, std::string& why) {
    bytes.clear();
    std::string_view packed = a.substr(e.dataAt, e.packedSize);
    if (e.method == stored) {
        bytes.assign(packed);
    } else if (!inflate(packed, e.size, bytes, why)) {
        return fail(why, quotedText(e.name) + " cannot be unpacked: " + why);
    }
    if (crc32(bytes) == e.crc) return true;
    // Swapping with an empty string lets go of the memory too, which clear need not do.
    std::string().swap(bytes);
    return fail(why, quotedText(e.name) + " is damaged (its CRC-32 does not match)");
}

std::string write(const std::vector<File>& files) {
    Writer out, central;
    constexpr unsigned date = 1 << 5 | 1; // 1980-01-01, 00:00
    for (const File& f : files) {
        std::string packed = deflate(f.bytes);
        // A tie goes to stored, and so does an empty file, which no packing can make smaller.
        bool smaller = packed.size() < f.bytes.size();
        if (!smaller) packed = f.bytes;
        uint32_t crc = crc32(f.bytes);
        size_t at = out.bytes.size();
        // Both headers hold this same run of fields, so one lambda keeps them in agreement, as
        // readEntry demands.
        auto common = [&](Writer& w) {
            w.u16(smaller ? 20 : 10); // the version needed
            w.u16(utf8Flag);
            w.u16(smaller ? deflated : stored);
            w.u16(0), w.u16(date);
            w.u32(crc);
            w.u32(static_cast<uint32_t>(packed.size()));
            w.u32(static_cast<uint32_t>(f.bytes.size()));
            w.u16(static_cast<unsigned>(f.name.size()));
            w.u16(0); // no extra field
        };
        out.u32(localSignature);
        common(out);
        out.bytes += f.name;
        out.bytes += packed;
        central.u32(centralSignature);
        central.u16(unixHost << 8 | 20);
        common(central);
        central.u16(0), central.u16(0), central.u16(0); // comment, disk, internal attributes
        // Octal 0100644 is a regular file with rw-r--r--; typeOf finds it in the upper half
        // because the record names a Unix host.
        central.u32(uint32_t{0100644} << 16);
        central.u32(static_cast<uint32_t>(at));
        central.bytes += f.name;
    }
    size_t directoryAt = out.bytes.size();
    out.bytes += central.bytes;
    out.u32(endSignature);
    out.u16(0), out.u16(0);
    out.u16(static_cast<unsigned>(files.size())), out.u16(static_cast<unsigned>(files.size()));
    out.u32(static_cast<uint32_t>(central.bytes.size()));
    out.u32(static_cast<uint32_t>(directoryAt));
    out.u16(0);
    return std::move(out.bytes);
}

} // namespace Zip
