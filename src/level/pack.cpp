// Level packs.
#include "pack.h"

#include "gfx/bmp.h"
#include "io/files.h"
#include "io/quote.h"
#include "io/zip.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace Pack {

namespace {

// ---- pack.ini ------------------------------------------------------------------

struct Field {
    const char* key;
    // The member pointer lets readLine store a value and infoText write it without a branch for
    // each key.
    std::string Info::*member;
    size_t longest; // characters
    bool required;
};

// The order counts twice: infoText writes the keys in it, and readInfo names the first required
// key missing in it.
constexpr Field fields[] = {
    {"id", &Info::id, 40, true},           {"title", &Info::title, 48, true},
    {"author", &Info::author, 48, true},   {"version", &Info::version, 16, true},
    {"licence", &Info::licence, 48, true}, {"description", &Info::description, 400, false},
    {"game", &Info::game, 16, true},
};

// The result is always false, so a check can end with "return fail(...)". The reason is built
// before why is overwritten, so it may itself contain the old why.
bool fail(std::string& why, std::string reason) {
    why = std::move(reason);
    return false;
}

// The characters of UTF-8 text, or -1 for bytes that are not UTF-8 or hold a
// control character (C0, DEL or C1).
long long characters(std::string_view text) {
    long long count = 0;
    for (size_t i = 0; i < text.size(); count++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow: 0xC3 >> 5 is 6, so one; 0xE2 >> 4 is 14, so
        // two; 0xF0 >> 3 is 30, so three. A continuation byte in the lead place, such as 0x80,
        // gives -1.
        int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is refused here, which keeps text[i + k] below
        // within bounds.
        if (more < 0 || text.size() - i <= static_cast<size_t>(more)) return -1;
        // The mask keeps the lead byte's own bits. For C3 A9 it is 0x1F: 0xC3 gives 3, and 3 << 6
        // | 0x29 makes 0xE9.
        uint32_t point = more == 0 ? c : c & (0x3F >> more);
        for (int k = 1; k <= more; k++) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2) return -1;
            point = point << 6 | (next & 0x3F);
        }
        constexpr uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // Refuses a point written in more bytes than it needs (C0 AF would give 0x2F, below the
        // 0x80 of two bytes), surrogates, and values past the end of Unicode.
        if (point < least[more] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return -1;
        // A tab inside the text counts as a control character too; readLine has trimmed the outer
        // ones by then.
        if (point < 0x20 || (point >= 0x7F && point < 0xA0)) return -1;
        i += static_cast<size_t>(more) + 1;
    }
    return count;
}

// Gives a view into the same text, good only as long as that text is. Text of blanks and tabs only
// becomes empty.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

const Field* fieldOf(std::string_view key) {
    for (const Field& f : fields)
        if (key == f.key) return &f;
    return nullptr;
}

// The test for empty must come before front(). "my-pack-2" passes; "-pack" and "My-Pack" do not.
bool validId(std::string_view id) {
    return !id.empty() && id.front() != '-' && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// Takes one trimmed line that is neither empty nor a comment. The info changes only after every
// check has passed, and why gets no line number here: readInfo puts it in front.
bool readLine(std::string_view line, Info& info, std::set<std::string_view>& given,
              std::string& why) {
    // Only the first '=' splits, so "title = a = b" gives the title "a = b".
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail(why, "it is not 'key = value'");
    std::string_view key = trimmed(line.substr(0, equals)),
                     value = trimmed(line.substr(equals + 1));
    const Field* f = fieldOf(key);
    if (!f) return fail(why, "the key " + quotedText(key) + " is not one of pack.ini's");
    // The set keeps a view of the table's key, not of the line, so it stays good after the line's
    // text is gone.
    if (!given.insert(f->key).second) return fail(why, std::string(f->key) + " is given twice");
    // The limit counts characters, not bytes: a title of 48 characters may take up to 192 bytes.
    long long length = characters(value);
    if (length < 0)
        return fail(why, std::string(f->key) + " is not UTF-8 text without control characters");
    // This holds for optional keys as well: a pack without a description leaves the whole line
    // out.
    if (length == 0) return fail(why, std::string(f->key) + " is empty");
    if (static_cast<size_t>(length) > f->longest)
        return fail(why, std::string(f->key) + " is longer than its " + std::to_string(f->longest) +
                             " characters");
    if (f->member == &Info::id && !validId(value))
        return fail(why, "the id " + quotedText(value) +
                             " is not of lower-case letters, digits and '-' (not first)");
    info.*(f->member) = std::string(value);
    return true;
}

// ---- names ---------------------------------------------------------------------

constexpr size_t longestName = 128, longestPart = 64;
// Counts folders only, so a name may have one part more: four folders and the file.
constexpr int deepest = 4;

// Refusing a leading '.' covers "." and ".." as well as names such as ".git". An empty part comes
// from a doubled, leading or trailing slash.
bool safePart(std::string_view part) {
    return !part.empty() && part.size() <= longestPart && part.front() != '.' &&
           std::all_of(part.begin(), part.end(), [](char c) {
               // std::isalnum is undefined for negative values, which a plain char above 0x7F can
               // have; hence the cast.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                      c == '_';
           });
}

// Gives at least one part, an empty one for an empty name, so front() on the result is allowed.
// The parts are views into the name.
std::vector<std::string_view> partsOf(std::string_view name) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t slash = name.find('/', start);
        // With no slash left, npos - start is longer than the rest, and substr stops at the end of
        // the name.
        parts.push_back(name.substr(start, slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

// A name inside the pack's folder, or why not.
bool safeName(std::string_view name, std::string& why) {
    std::string shown = quotedText(name);
    // A ':' in second place marks a drive, as in "C:". This test and the one for ".." give a
    // plainer reason; the character and part rules at the end would refuse these names too.
    bool absolute =
        name.starts_with('/') || name.starts_with('\\') || (name.size() > 1 && name[1] == ':');
    if (absolute) return fail(why, shown + " is an absolute name");
    std::vector<std::string_view> parts = partsOf(name);
    for (std::string_view part : parts)
        if (part == ".." || part.find("\\..") != part.npos || part.find("..\\") != part.npos)
            return fail(why, shown + " leads out of the pack");
    if (name.size() > longestName || static_cast<int>(parts.size()) > deepest + 1 ||
        !std::all_of(parts.begin(), parts.end(), safePart))
        return fail(why, shown +
                             " is not a name a pack holds (letters, digits, '.', '-' and '_', "
                             "not first '.', at most " +
                             std::to_string(deepest) + " folders deep)");
    return true;
}

// A level's number in "levels/N.dat" or "proofs/N.zyr", or 0.
int numberIn(std::string_view name, std::string_view folder, std::string_view extension) {
    // The extension's '.' does not occur in either folder, so prefix and suffix cannot overlap and
    // the length below cannot wrap. "levels/12.dat" leaves 13 - 7 - 4 = 2 characters, "12".
    if (!name.starts_with(folder) || !name.ends_with(extension)) return 0;
    std::string_view digits =
        name.substr(folder.size(), name.size() - folder.size() - extension.size());
    // Three digits at most keep std::stoi in range. Refusing a leading 0 gives each level one
    // spelling ("levels/01.dat" is no level) and leaves 0 free to mean no number.
    if (digits.empty() || digits.size() > 3 || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(std::string(digits));
}

// What a file of the pack is, by its name: false with why for a name of none.
bool kindOf(std::string_view name, FileKind& kind, std::string& why) {
    // The kind is set only when this function gives true, so callers must not read it after a
    // refusal.
    if (!safeName(name, why)) return false;
    // A list may stand in any folder under gfx or sound, and it goes before the other kinds there:
    // "sound/music/list.dat" is a list, not a song.
    bool list = name.ends_with("/list.dat");
    if (name == "pack.ini")
        kind = FileKind::packInfo;
    else if (name == "levels/list.dat")
        kind = FileKind::list;
    else if (numberIn(name, "levels/", ".dat"))
        kind = FileKind::level;
    else if (numberIn(name, "proofs/", ".zyr"))
        kind = FileKind::replay;
    else if (name.starts_with("gfx/") && (list || name.ends_with(".bmp")))
        kind = list ? FileKind::list : FileKind::picture;
    else if (name.starts_with("sound/"))
        kind = list                               ? FileKind::list
               : name.starts_with("sound/music/") ? FileKind::song
                                                  : FileKind::sound;
    else
        return fail(why, quotedText(name) +
                             " is not a file a pack holds (pack.ini, levels/N.dat, "
                             "levels/list.dat, proofs/N.zyr, gfx/...bmp, gfx/.../list.dat, "
                             "sound/...)");
    return true;
}

// A folder a pack's files may be in: "levels", "gfx/misc" ...
bool folderName(std::string_view name, std::string& why) {
    // Archive folders can end in '/', those from readFolder do not. Left on, the slash would make
    // an empty last part, which safePart refuses.
    if (name.ends_with('/')) name.remove_suffix(1);
    if (!safeName(name, why)) return false;
    std::vector<std::string_view> parts = partsOf(name);
    std::string_view top = parts.front();
    // Levels and proofs have no folders inside them; gfx and sound may nest as deep as safeName
    // allows.
    bool flat = top == "levels" || top == "proofs";
    if ((flat && parts.size() == 1) || top == "gfx" || top == "sound") return true;
    return fail(why, quotedText(name) + " is not a folder a pack holds");
}

// Rounds down: 1572864 bytes read as "1 MB", and anything under 1024 as "0 KB".
std::string sizeText(size_t bytes) {
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MB"
                               : std::to_string(bytes >> 10) + " KB";
}

// A file's size within its kind's bound, and the pack's unpacked total within its own.
bool withinBounds(std::string_view name, FileKind kind, size_t size, size_t& total,
                  std::string& why) {
    // The total belongs to the caller and grows from file to file, so the walk ends at the first
    // file that takes the pack over its limit.
    if (size > fileSizeLimit(kind))
        return fail(why, quotedText(name) + " unpacks to " + std::to_string(size) +
                             " bytes, more than the " + sizeText(fileSizeLimit(kind)) +
                             " such a file may hold");
    total += size;
    if (total > unpackedLimit)
        return fail(why,
                    "it unpacks to more than the " + sizeText(unpackedLimit) + " a pack may hold");
    return true;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Two names one file system would take for one, and a file's name that
// another name takes for a folder.
bool noDuplicates(const std::vector<std::string>& names, std::string& why) {
    // Folders lose their slash before they go into seen, so a file "gfx/a" clashes with a folder
    // "gfx/A/" as well as with a file "gfx/A".
    std::set<std::string> seen, files;
    for (const std::string& name : names) {
        std::string key = lowered(name);
        if (!key.ends_with('/'))
            files.insert(key);
        else
            key.pop_back();
        if (!seen.insert(key).second) return fail(why, quotedText(name) + " is in it twice");
    }
    // A second pass, because a file may be listed after the names that use it as a folder. For
    // "gfx/misc/a.bmp" it looks up "gfx" and "gfx/misc".
    for (const std::string& name : names)
        for (size_t slash = name.find('/'); slash != name.npos; slash = name.find('/', slash + 1))
            if (files.count(lowered(name.substr(0, slash))))
                return fail(why, quotedText(name.substr(0, slash)) + " is a file and a folder");
    return true;
}

// ---- the whole ------------------------------------------------------------------

bool checkPicturesAndSounds(const Contents& pack, std::string& why) {
    int64_t pixels = 0;
    size_t sounds = 0;
    for (const File& f : pack.files) {
        if (f.name.starts_with("sound/")) sounds += f.bytes.size();
        if (!f.name.starts_with("gfx/") || !f.name.ends_with(".bmp")) continue;
        int width = 0, height = 0;
        // The size is asked for before decodeBmp runs, so a picture over the bound is refused
        // without being decoded.
        if (!bmpSize(f.bytes, width, height))
            return fail(why, quotedText(f.name) + " is not a picture the game reads");
        // Widened before multiplying: 50000 x 50000 is 2500000000, more than a 32-bit int holds.
        int64_t n = int64_t{width} * height;
        if (n > maxPicturePixels)
            return fail(why, quotedText(f.name) + " is " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels, more than the " +
                                 std::to_string(maxPicturePixels) + " a picture may have");
        // The decoded picture is thrown away; only whether decoding gave one matters here.
        if (decodeBmp(f.bytes).empty())
            return fail(why, quotedText(f.name) + " is not a picture the game reads");
        pixels += n;
        if (pixels > pixelLimit)
            return fail(why, "its pictures have more than the " + std::to_string(pixelLimit) +
                                 " pixels a pack's may have in all");
    }
    if (sounds > soundLimit)
        return fail(why, "its sounds hold more than the " + sizeText(soundLimit) +
                             " a pack's may in all");
    return true;
}

// Levels 1 to N, each with its proof, and a proof for no other.
bool checkLevels(Contents& pack, std::string& why) {
    // Sets drop repeats and keep the numbers in order, so the messages below name the lowest level
    // at fault.
    std::set<int> levels, proofs;
    for (const File& f : pack.files) {
        if (int n = numberIn(f.name, "levels/", ".dat")) levels.insert(n);
        if (int n = numberIn(f.name, "proofs/", ".zyr")) proofs.insert(n);
    }
    if (levels.empty()) return fail(why, "it has no levels (levels/1.dat ...)");
    pack.levelCount = static_cast<int>(levels.size());
    // The numbers are distinct and start at 1 or above, so the highest equals the count only when
    // none is missing. Levels 1, 2 and 4 give 4 against 3, and the loop stops at 3; with a gap
    // certain, it needs no end of its own.
    if (*levels.rbegin() != pack.levelCount)
        for (int n = 1;; n++)
            if (!levels.count(n)) return fail(why, "it has no " + levelName(n));
    for (int n : levels)
        if (!proofs.count(n))
            return fail(why, "level " + std::to_string(n) + " has no proof (" + proofName(n) +
                                 ", a replay that beats it)");
    for (int n : proofs)
        if (!levels.count(n)) return fail(why, proofName(n) + " proves no level of the pack");
    return true;
}

bool checkContents(Contents& pack, std::string& why) {
    // Sorting makes the result independent of the order in the archive or folder. It must come
    // before find, whose pointer leads into the files being moved.
    std::sort(pack.files.begin(), pack.files.end(),
              [](const File& a, const File& b) { return a.name < b.name; });
    const File* info = pack.find("pack.ini");
    if (!info) return fail(why, "it has no pack.ini");
    if (!readInfo(info->bytes, pack.info, why)) return fail(why, "pack.ini " + why);
    // Levels come first because they need only names; decoding every picture is left for last.
    return checkLevels(pack, why) && checkPicturesAndSounds(pack, why);
}

bool checkArchiveEntry(const Zip::Entry& e, size_t& total, std::string& why) {
    if (e.type == Zip::Type::link) return fail(why, quotedText(e.name) + " is a link");
    if (e.type == Zip::Type::other) return fail(why, quotedText(e.name) + " is not a regular file");
    if (e.type == Zip::Type::folder) return folderName(e.name, why);
    // The kind has no value until kindOf gives true; the && keeps withinBounds from reading it
    // before that.
    FileKind kind;
    return kindOf(e.name, kind, why) && withinBounds(e.name, kind, e.size, total, why);
}

// Works from the directory's entries alone, before read extracts a byte. Folders are checked by
// name and add nothing to the total.
bool checkArchive(std::string_view archive, const std::vector<Zip::Entry>& entries,
                  std::string& why) {
    size_t total = 0;
    std::vector<std::string> names;
    for (const Zip::Entry& e : entries) {
        if (!checkArchiveEntry(e, total, why)) return false;
        names.push_back(e.name);
    }
    // The allowance is added on top, so a small archive may unpack to more than ratioLimit times
    // its size.
    if (total > ratioAllowance + ratioLimit * archive.size())
        return fail(why, "it unpacks to " + std::to_string(total) + " bytes, more than " +
                             std::to_string(ratioLimit) + " times its own size");
    return noDuplicates(names, why);
}

} // namespace

// Starts from an empty Info. After a failure, info may still hold the fields of the lines before
// the bad one.
bool readInfo(std::string_view text, Info& info, std::string& why) {
    info = Info{};
    // Drops a UTF-8 byte order mark, which would otherwise become part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::set<std::string_view> given;
    int number = 0;
    bool ok = true;
    // Returning from the callback ends only that line, so ok turns the remaining ones into no-ops
    // and keeps the first reason. Blank lines and comments are counted too, so the number matches
    // the file. The lines are views of a temporary string; readLine copies what it keeps.
    forEachLine(std::string(text), [&](std::string_view line) {
        number++;
        std::string_view content = trimmed(line);
        if (!ok || content.empty() || content.front() == '#') return;
        if (!readLine(content, info, given, why)) {
            why = "line " + std::to_string(number) + ": " + why;
            ok = false;
        }
    });
    if (!ok) return false;
    for (const Field& f : fields)
        if (f.required && !given.count(f.key)) return fail(why, std::string("has no ") + f.key);
    return true;
}

// Empty fields are left out because readLine refuses a key with nothing after the '='.
std::string infoText(const Info& info) {
    std::string text;
    for (const Field& f : fields)
        if (!(info.*(f.member)).empty())
            text += std::string(f.key) + " = " + info.*(f.member) + "\n";
    return text;
}

// Needs the exact name, case included. The pointer leads into files and is good until that vector
// changes.
const File* Contents::find(std::string_view name) const {
    for (const File& f : files)
        if (f.name == name) return &f;
    return nullptr;
}

// The reverse of numberIn: 12 gives "levels/12.dat", which numberIn reads as 12 again.
std::string levelName(int level) {
    return "levels/" + std::to_string(level) + ".dat";
}

std::string proofName(int level) {
    return "proofs/" + std::to_string(level) + ".zyr";
}

// Checks run from cheap to costly: the archive's size, its directory, then the unpacked bytes.
// When it gives false, the pack is empty and why holds the reason.
bool read(std::string_view archive, Contents& pack, std::string& why) {
    pack = Contents{};
    if (archive.size() > fileSizeLimit(FileKind::pack))
        return fail(why, "it holds more than the " + sizeText(fileSizeLimit(FileKind::pack)) +
                             " a pack may");
    std::vector<Zip::Entry> entries;
    if (!Zip::readDirectory(archive, entries, why) || !checkArchive(archive, entries, why))
        return false;
    for (const Zip::Entry& e : entries) {
        // Only folders are passed over here, since checkArchive has already refused links and
        // other types. The files' own names carry their folders.
        if (e.type != Zip::Type::file) continue;
        File& f = pack.files.emplace_back();
        f.name = e.name;
        // The comma clears the pack first and then returns false.
        if (!Zip::extract(archive, e, f.bytes, why)) return pack = Contents{}, false;
    }
    if (checkContents(pack, why)) return true;
    pack = Contents{};
    return false;
}

// Applies the same name, size and content rules as read, but no ratio, as nothing is compressed.
// Each name is judged before its file is opened, and the kind found goes to readFile.
bool readFolder(const std::string& folder, Contents& pack, std::string& why) {
    namespace fs = std::filesystem;
    pack = Contents{};
    std::error_code error;
    size_t total = 0;
    std::vector<std::string> names;
    fs::recursive_directory_iterator it(folder, error), end;
    // An error from opening the folder or from a step ends the loop and is reported after it.
    for (; !error && it != end; it.increment(error)) {
        // Relative to the folder and with '/' on every platform, the form the name checks and
        // archives use.
        std::string name = it->path().lexically_relative(folder).generic_string();
        // Unlike status(), symlink_status() does not follow a link, so the link itself can be seen
        // and refused.
        fs::file_status status = it->symlink_status(error);
        if (error) break;
        if (fs::is_symlink(status)) return fail(why, quotedText(name) + " is a link");
        bool directory = fs::is_directory(status);
        // The final slash is how noDuplicates tells a folder from a file.
        names.push_back(directory ? name + "/" : name);
        if (directory) {
            if (!folderName(name, why)) return false;
            continue;
        }
        FileKind kind;
        if (!kindOf(name, kind, why)) return false;
        File& f = pack.files.emplace_back();
        f.name = name;
        std::string cause;
        if (!readFile(it->path().string(), f.bytes, kind, cause))
            return fail(why, quotedText(name) + " cannot be read: " +
                                 (cause.empty() ? "there is no such file" : cause));
        if (!withinBounds(name, kind, f.bytes.size(), total, why)) return false;
    }
    if (error) return fail(why, folder + " cannot be read: " + error.message());
    if (!noDuplicates(names, why) || !checkContents(pack, why)) return pack = Contents{}, false;
    return true;
}

// Writes files only, in the order of pack.files, which is by name once checkContents has sorted
// them.
std::string archive(const Contents& pack) {
    std::vector<Zip::File> files;
    for (const File& f : pack.files) files.push_back({f.name, f.bytes});
    return Zip::write(files);
}

bool unpack(const Contents& pack, const std::string& folder, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code error;
    // create_directory gives false without an error when the folder exists, so an existing folder
    // is refused rather than written into. It makes one level only: the parent must be there.
    if (!fs::create_directory(folder, error))
        return fail(why, "cannot make " + folder + ": " +
                             (error ? error.message() : std::string("it is there already")));
    for (const File& f : pack.files) {
        fs::path path = fs::path(folder) / f.name;
        // The result is false for a folder that already exists, as for the second file in
        // "levels", so the error is tested instead.
        fs::create_directories(path.parent_path(), error);
        if (error)
            return fail(why, "cannot make " + path.parent_path().string() + ": " + error.message());
        // A new folder of its own: nothing to take the place of, and no link
        // (which the browser's files do not have) is needed.
        std::string cause;
        if (!replaceFile(path.string(), f.bytes, cause))
            return fail(why, "cannot write " + path.string() + ": " + cause);
    }
    return true;
}

} // namespace Pack
