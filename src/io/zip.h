// Zip archives (PKWARE's APPNOTE), the files level packs travel in: read with
// every count, size and offset checked against the archive itself before
// anything is made for it; written whole, the same bytes for the same files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zip {

// What an entry is, by its attributes and its name.
enum class Type { file, folder, link, other };

struct Entry {
    std::string name; // as the archive gives it
    Type type;
    uint16_t method;
    uint32_t crc;
    size_t packedSize, size;
    size_t dataAt; // where its packed bytes start in the archive
};

constexpr uint16_t stored = 0, deflated = 8;
// The most entries an archive may name.
constexpr size_t entryLimit = 4096;

// The entries of the central directory, in its order. False with why for
// anything but a whole archive on one disk (no Zip64) of stored or deflated,
// unencrypted entries lying apart from one another within it.
bool readDirectory(std::string_view archive, std::vector<Entry>& entries, std::string& why);

// An entry's bytes, unpacked and checked against its CRC-32; false with why.
bool extract(std::string_view archive, const Entry& entry, std::string& bytes, std::string& why);

struct File {
    std::string name;
    std::string bytes;
};

// An archive of these files in this order, each deflated when that makes it
// smaller, else stored; dated 1980-01-01, so that it depends on nothing else.
std::string write(const std::vector<File>& files);

uint32_t crc32(std::string_view bytes);

} // namespace Zip
