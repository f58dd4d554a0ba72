// Level packs: one zip file, NAME.zyp, that any unzip tool reads. It holds
// pack.ini (what the pack is), levels/1.dat to levels/N.dat (and, if it
// likes, levels/list.dat), files under gfx/ and sound/ that replace or add to
// the game's own, and proofs/1.zyr to proofs/N.zyr: for every level a replay
// that beats it. A pack is someone else's file: everything in it is checked
// before a byte of it is used (the archive, every name and size, the total it
// unpacks to, its pictures' pixels, pack.ini). Its levels are named by the
// SHA-256 of their text, as replays name them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Pack {

// pack.ini: what the pack is. The game version is the one it was made with.
struct Info {
    std::string id; // [a-z0-9-]: the pack's folder among the installed ones
    std::string title, author, version, licence, description, game;
};

// Lines "key = value" (blank lines and lines starting with '#' skipped), each
// key of Info once, every one but the description given; values are UTF-8
// without control characters, each within its length. False with why for
// anything else, naming the line.
bool readInfo(std::string_view text, Info& info, std::string& why);
// The text readInfo reads back.
std::string infoText(const Info& info);

struct File {
    std::string name; // "levels/1.dat", "gfx/misc/alien.bmp" ...
    std::string bytes;
};

struct Contents {
    Info info;
    int levelCount = 0;
    std::vector<File> files; // by name, pack.ini among them
    // The file of that name, or null.
    const File* find(std::string_view name) const;
};

// The bounds of a whole pack, beyond each file's own (io/files.h).
constexpr size_t unpackedLimit = 128u << 20;
constexpr size_t ratioAllowance = 4u << 20; // unpacked bytes any archive may hold
constexpr size_t ratioLimit = 200;          // and beyond them, per byte of the archive
// Each picture within the game's own bound (gfx/bmp.h), and all of them within this.
constexpr int64_t pixelLimit = 16 << 20;
constexpr size_t soundLimit = 32u << 20;
constexpr int levelLimit = 999;

// "levels/N.dat" and "proofs/N.zyr".
std::string levelName(int level);
std::string proofName(int level);

// The pack in a .zyp file's bytes; false with why, nothing made of it.
bool read(std::string_view archive, Contents& pack, std::string& why);
// The same from a folder laid out as the pack is; a link or any other file
// there is refused.
bool readFolder(const std::string& folder, Contents& pack, std::string& why);
// The .zyp file's bytes.
std::string archive(const Contents& pack);
// Writes the pack's files into a new folder (with its parent there already);
// false with why, leaving what it wrote for the caller to remove.
bool unpack(const Contents& pack, const std::string& folder, std::string& why);

} // namespace Pack
