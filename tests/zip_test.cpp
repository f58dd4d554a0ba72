// The zip archives of level packs: DEFLATE both ways (against a stream zlib
// made), and archives written, read back, and refused when damaged or hostile.
#include "io/inflate.h"
#include "io/zip.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string fromHex(std::string_view hex) {
    std::string bytes;
    // Takes two digits at a time; an odd digit at the end is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// Sixty pairs of level lines, and what zlib's deflate at level 9 makes of them:
// one block of dynamic codes.
std::string levelLines() {
    // The packed stream below was made from exactly this text, so changing a number or a letter
    // here needs a new stream. The second pair, for i = 1, is "ALIEN: 7" and "SPACE: 13".
    std::string text;
    for (int i = 0; i < 60; i++)
        text += "ALIEN: " + std::to_string(i * 7 % 480) +
                "\nSPACE: " + std::to_string(i * 13 % 97) + "\n";
    return text;
}
const char* const zlibDynamic =
    "4d944b4a04411005f7730a8fd099f5cb7237c82c0411c1fbdf45452a62764dd08b88ea577dff787f7cbebe5cb7efaf"
    "fb"
    "dbe3efe1fe4fd621d10e8a7e58cec3320e6b1b56878d3cac8dc3e638ace761ab60fbb01d878dc97b07cd868ac64434"
    "94"
    "17191de52263a0bcc958286f320ae5b8e8402f828edf13021292584752d2d18e46cb783a6a62e61452b3308f41ce46"
    "3d"
    "263d25a327755ff434dd8ba0ae7b113475df7e1adcf322a89e764250ca1c19279ce9ca70cf464f0fa13bc33dbb43c3"
    "3d"
    "074175099d9aee9320e7bc1c9beee5da742fe7a6fb2668e2de2e07d7852e0ef7167e2158bab8297471b8b7e6e2bc8b"
    "dd"
    "c50d2fa88b2b2141a5fb7471ba2f82e2123a39e5cb20e5b793537e3b39e4fbe5e4fc938493abdb0f";

// A failure comes back as its reason in brackets, so a failed comparison with the expected bytes
// prints why the stream was refused.
std::string unpacked(std::string_view packed, size_t size, std::string& why) {
    std::string out;
    why.clear();
    if (!inflate(packed, size, out, why)) return "(" + why + ")";
    return out;
}

} // namespace

TEST(Inflate, UnpacksWhatZlibPacked) {
    std::string why, text = levelLines();
    EXPECT_EQ(unpacked(fromHex(zlibDynamic), text.size(), why), text);
    // A stored block, as zlib makes at level 0.
    EXPECT_EQ(unpacked(fromHex("010300fcff616263"), 3, why), "abc");
}

TEST(Inflate, UnpacksWhatItPacks) {
    std::string random;
    uint32_t state = 7;
    for (int i = 0; i < 100000; i++) {
        // A fixed start value gives the same bytes on every run. The sum wraps at 32 bits, and the
        // top byte is taken because the low bits of such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        random += static_cast<char>(state >> 24);
    }
    // The run of z's and the random bytes are both longer than 65535, the most one stored block
    // can hold, so random data that is stored needs several blocks.
    for (const std::string& bytes :
         {std::string(), std::string("a"), std::string(70000, 'z'), levelLines(), random}) {
        std::string packed = deflate(bytes), why;
        EXPECT_EQ(unpacked(packed, bytes.size(), why), bytes) << bytes.size();
        // Random bytes have nothing to pack and the two shortest inputs are mostly overhead, so
        // the size is checked for the run and the level lines.
        if (bytes.size() > 1000 && bytes != random) {
            EXPECT_LT(packed.size(), bytes.size() / 2);
        }
    }
}

// The size is what the caller says the stream unpacks to, which inflate checks as well as the
// stream itself. The last field is the whole message expected, word for word.
struct DamagedStream {
    const char* what;
    std::string stream;
    size_t size;
    const char* why;
};

TEST(Inflate, RefusesDamagedStreamsWithAReason) {
    std::string text = levelLines(), dynamic = fromHex(zlibDynamic);
    std::string badCodes = dynamic;
    // A dynamic block starts with 17 bits of header and counts, so the third byte already reaches
    // into its code lengths.
    badCodes[2] = static_cast<char>(0xFF);
    // The sizes one below and one above the true one show that the size must match exactly. A
    // stored block gives its length and then the complement: 3 is 0300 followed by fcff, and fdff
    // breaks the pair.
    const DamagedStream cases[] = {
        {"cut short", dynamic.substr(0, dynamic.size() / 2), text.size(),
         "it is corrupt or ends early"},
        {"more than its size", dynamic, text.size() - 1, "it unpacks to more than its size"},
        {"fewer than its size", dynamic, text.size() + 1,
         "it unpacks to fewer bytes than its size"},
        {"a stored block's length", fromHex("010300fdff616263"), 3,
         "a stored block's length is corrupt"},
        {"a stored block cut short", fromHex("010300fcff6162"), 3, "it ends early"},
        {"the fourth block type", fromHex("07"), 0, "it holds a block of an unknown type"},
        // Fixed codes: the literal 'a', then a match of 3 at distance 2, with one byte before.
        {"a distance before the start", fromHex("4b044200"), 4, "it refers back before its start"},
        {"its code lengths", badCodes, text.size(), "a block's code lengths are corrupt"},
        {"nothing", "", 0, "it ends early"},
    };
    for (const DamagedStream& c : cases) {
        std::string out, why;
        EXPECT_FALSE(inflate(c.stream, c.size, out, why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        // A refused stream must leave no half-unpacked bytes behind.
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

namespace {

// The order matters: the tests below patch records by number, where 0 is pack.ini, 1 the level and
// 2 the empty file. Between them they give a stored entry, a deflated one and one without bytes.
std::vector<Zip::File> someFiles() {
    return {{"pack.ini", "id = x\n"}, {"levels/1.dat", levelLines()}, {"empty", ""}};
}

// Where a field of the n-th central record starts (records of the files above).
size_t centralField(const std::string& archive, int n, size_t offset) {
    // Each central record opens with this signature, and searching from four bytes further on
    // finds the next one. Offsets count from the signature: 8 is the flags, 10 the method, 20 and
    // 24 the packed and unpacked sizes, 38 the external attributes and 42 the place of the local
    // header. There must be more than n records.
    size_t at = archive.find("PK\x01\x02");
    for (int i = 0; i < n; i++) at = archive.find("PK\x01\x02", at + 4);
    return at + offset;
}

// Zip numbers are stored least significant byte first: 0x0102 becomes 02 01.
void put16(std::string& s, size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& s, size_t at, uint32_t v) {
    put16(s, at, v & 0xFFFF);
    put16(s, at + 2, v >> 16);
}

} // namespace

TEST(Zip, WhatItWritesReadsBackTheSame) {
    std::vector<Zip::File> files = someFiles();
    std::string archive = Zip::write(files), why;
    EXPECT_EQ(Zip::write(files), archive) << "the same files give the same bytes";
    std::vector<Zip::Entry> entries;
    ASSERT_TRUE(Zip::readDirectory(archive, entries, why)) << why;
    // Stops the test on a wrong count, since the loop below indexes both lists together.
    ASSERT_EQ(entries.size(), files.size());
    for (size_t i = 0; i < files.size(); i++) {
        EXPECT_EQ(entries[i].name, files[i].name);
        EXPECT_EQ(entries[i].type, Zip::Type::file);
        std::string bytes;
        EXPECT_TRUE(Zip::extract(archive, entries[i], bytes, why)) << why;
        EXPECT_EQ(bytes, files[i].bytes);
    }
    EXPECT_EQ(entries[1].method, Zip::deflated) << "level lines are packed";
    EXPECT_EQ(entries[0].method, Zip::stored) << "what packing makes no smaller is stored";
    // The well-known check value of CRC-32, which ties the sum to the standard one and not just to
    // what Zip::write stores.
    EXPECT_EQ(Zip::crc32("123456789"), 0xCBF43926u);
}

// Each spoil function damages one thing in a valid archive, so the reason given can be matched to
// that one change.
struct HostileArchive {
    const char* what;
    void (*spoil)(std::string& archive);
    const char* why;
};

TEST(Zip, RefusesDamagedAndHostileArchivesWithAReason) {
    // Places counted from the end lie in the end record, which is 22 bytes when no comment
    // follows: size - 18 is the disk number, - 14 and - 12 the two entry counts, and - 6 the
    // directory's offset. Local headers come before the directory, so the first "levels/1.dat"
    // found is the one in the local header.
    const HostileArchive cases[] = {
        {"no end record", [](std::string& a) { a.resize(a.size() - 10); },
         "it is not a zip archive (it has no end record)"},
        {"a directory beyond the end",
         [](std::string& a) { put32(a, a.size() - 6, static_cast<uint32_t>(a.size())); },
         "its central directory is corrupt"},
        {"more entries than the directory holds",
         [](std::string& a) { put16(a, a.size() - 12, 40), put16(a, a.size() - 14, 40); },
         "its central directory is corrupt"},
        {"many disks", [](std::string& a) { put16(a, a.size() - 18, 1); },
         "it is a many-disk archive, which is not read"},
        {"Zip64", [](std::string& a) { put32(a, a.size() - 6, 0xFFFFFFFF); },
         "it is a Zip64 archive, which is not read"},
        {"encrypted", [](std::string& a) { put16(a, centralField(a, 1, 8), 1); },
         "'levels/1.dat' is encrypted, which is not read"},
        {"bzip2", [](std::string& a) { put16(a, centralField(a, 1, 10), 12); },
         "'levels/1.dat' is packed by method 12, which is not read (only stored and deflated "
         "entries are)"},
        {"a local header elsewhere", [](std::string& a) { put32(a, centralField(a, 1, 42), 1); },
         "the local header of 'levels/1.dat' is missing"},
        {"another name in the local header",
         [](std::string& a) { a[a.find("levels/1.dat")] = 'L'; },
         "the local header of 'levels/1.dat' differs from its central record"},
        {"two entries on the same bytes",
         [](std::string& a) { put32(a, centralField(a, 2, 42), 0); },
         "the local header of 'empty' differs from its central record"},
        {"a stored entry of two sizes",
         [](std::string& a) { put32(a, centralField(a, 0, 24), 99); },
         "'pack.ini' is stored, but its two sizes differ"},
        {"a size past the data", [](std::string& a) { put32(a, centralField(a, 1, 20), 1 << 20); },
         "'levels/1.dat' runs past its archive's data"},
    };
    std::string good = Zip::write(someFiles());
    for (const HostileArchive& c : cases) {
        // Every case starts from a fresh copy, so damage does not add up from one case to the
        // next.
        std::string archive = good, why;
        c.spoil(archive);
        std::vector<Zip::Entry> entries;
        EXPECT_FALSE(Zip::readDirectory(archive, entries, why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        // A refusal must not hand over the entries read before the fault was found.
        EXPECT_TRUE(entries.empty()) << c.what;
    }
}

// The name holds an escape and a bell character, which could change a terminal that prints them.
// Setting the encrypted flag forces a message with the name in it, and there both must appear as
// plain \x1B and \x07.
TEST(Zip, AStrangersNameReachesNoMessageRaw) {
    std::string archive = Zip::write({{"\x1b]0;owned\x07", "x"}}), why;
    put16(archive, centralField(archive, 0, 8), 1);
    std::vector<Zip::Entry> entries;
    EXPECT_FALSE(Zip::readDirectory(archive, entries, why));
    EXPECT_EQ(why, "'\\x1B]0;owned\\x07' is encrypted, which is not read");
}

// Checks both sides of the limit: 4097 entries are refused, and with one taken away the 4096 left
// are read.
TEST(Zip, MoreEntriesThanItReadsAreRefused) {
    std::vector<Zip::File> files(Zip::entryLimit + 1);
    for (size_t i = 0; i < files.size(); i++) files[i].name = std::to_string(i);
    std::string why;
    std::vector<Zip::Entry> entries;
    EXPECT_FALSE(Zip::readDirectory(Zip::write(files), entries, why));
    EXPECT_EQ(why, "it has 4097 entries, more than the 4096 read");
    files.pop_back();
    EXPECT_TRUE(Zip::readDirectory(Zip::write(files), entries, why)) << why;
}

TEST(Zip, OverlappingEntriesAreRefused) {
    // Two central records of one local entry: the second names the first's bytes.
    std::string archive = Zip::write({{"a", "x"}, {"b", "x"}}), why;
    // Both names are one letter long, so the records are equally long and the copy leaves the
    // directory's size and place as the end record gives them.
    size_t second = centralField(archive, 1, 0), first = centralField(archive, 0, 0);
    archive.replace(second, second - first, archive.substr(first, second - first));
    std::vector<Zip::Entry> entries;
    EXPECT_FALSE(Zip::readDirectory(archive, entries, why));
    EXPECT_EQ(why, "'a' overlaps 'a'");
}

TEST(Zip, TheTypeOfAnEntryComesFromItsAttributes) {
    std::string archive = Zip::write({{"link", "target"}, {"folder/", ""}, {"fifo", ""}}), why;
    // The upper 16 bits of the external attributes hold the Unix mode: 0120777 is a symbolic link
    // and, below, 0010644 a named pipe. The folder's record stays as Zip::write made it.
    put32(archive, centralField(archive, 0, 38), uint32_t{0120777} << 16);
    put32(archive, centralField(archive, 2, 38), uint32_t{0010644} << 16);
    std::vector<Zip::Entry> entries;
    ASSERT_TRUE(Zip::readDirectory(archive, entries, why)) << why;
    EXPECT_EQ(entries[0].type, Zip::Type::link);
    EXPECT_EQ(entries[1].type, Zip::Type::folder);
    EXPECT_EQ(entries[2].type, Zip::Type::other);
}

TEST(Zip, ADamagedEntryIsFoundByItsCrc) {
    std::string archive = Zip::write(someFiles()), why, bytes;
    std::vector<Zip::Entry> entries;
    ASSERT_TRUE(Zip::readDirectory(archive, entries, why));
    // Flips one bit of a stored entry's data once the directory has been read. No header changes
    // and there is no packed stream to break, so the checksum has to notice it.
    archive[entries[0].dataAt] ^= 1;
    EXPECT_FALSE(Zip::extract(archive, entries[0], bytes, why));
    EXPECT_EQ(why, "'pack.ini' is damaged (its CRC-32 does not match)");
}
