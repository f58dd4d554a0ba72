// Replay files.
#include "replay_format.h"

#include "io/quote.h"
#include "version.h"
#include "world/checksum.h"
#include "world/pictures.h"
#include "world/world.h"

#include <cstring>

namespace Replay {

namespace {

// Eight single characters with no terminating zero, so sizeof magic is exactly the length written
// and also the offset at which the fields begin.
constexpr char magic[8] = {'\x89', 'Z', 'Y', 'R', '\r', '\n', '\x1a', '\n'};
constexpr unsigned knownAssists = Assist::fuel | Assist::shield;
// The least a run takes in a file, and the most pictures a game has.
constexpr size_t smallestRun = 6;
// readStart refuses a larger count before it makes room for the names. The writer stores the count
// in 16 bits.
constexpr size_t pictureLimit = Pic::count + 1;

struct Writer {
    std::string bytes;

    void u8(unsigned v) { bytes += static_cast<char>(v & 0xFF); }
    // u8 keeps just the low eight bits of what it is given, so the value goes out low byte first
    // without masking here.
    void u16(unsigned v) { u8(v), u8(v >> 8); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; i++) u8(v >> (8 * i));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; i++) u8(static_cast<unsigned>(v >> (8 * i)));
    }
    void i32(int v) { u32(static_cast<uint32_t>(v)); }
    // Seven bits go into each byte, lowest first, with the top bit set while more follow. 300
    // becomes 0xAC 0x02: its low seven bits 0x2C with 0x80 added, then 300 >> 7 = 2.
    void leb(uint32_t v) {
        for (; v >= 0x80; v >>= 7) u8((v & 0x7F) | 0x80);
        u8(v);
    }
    // A text of up to 255 bytes; a longer one is cut.
    void text(std::string_view s) {
        s = s.substr(0, 255);
        u8(static_cast<unsigned>(s.size()));
        bytes.append(s);
    }
};

// Reads what the writer wrote; every read past the end fails the reader, which
// then gives zeros, so a truncated file is found once, at the end.
struct Reader {
    std::string_view bytes;
    size_t at = 0;
    bool ok = true;

    // The position never passes the end, so the subtraction cannot wrap. Once ok is false it stays
    // false, and later reads give zeros even if some bytes are left.
    bool has(size_t n) {
        if (bytes.size() - at < n) ok = false;
        return ok;
    }
    unsigned u8() { return has(1) ? static_cast<unsigned char>(bytes[at++]) : 0; }
    unsigned u16() {
        // The low byte is read in a statement of its own, because the operands of | may be
        // evaluated in either order and the two bytes would then be swapped.
        unsigned low = u8();
        return low | u8() << 8;
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(u8()) << (8 * i);
        return v;
    }
    uint64_t u64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; i++) v |= static_cast<uint64_t>(u8()) << (8 * i);
        return v;
    }
    int i32() { return static_cast<int>(u32()); }
    uint32_t leb() {
        uint32_t v = 0;
        // Shifts 0 to 28 allow five bytes, enough for 32 bits. A fifth byte that still has its top
        // bit set fails the reader. Past the end u8 gives 0, which ends the number at once.
        for (int shift = 0; shift < 35; shift += 7) {
            unsigned b = u8();
            v |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    std::string text() {
        size_t n = u8();
        if (!has(n)) return {};
        std::string s(bytes.substr(at, n));
        at += n;
        return s;
    }
    size_t left() const { return bytes.size() - at; }
};

// The order here has to stay the one readStart reads, since no field carries a tag. The format
// number is not written here: encode puts it in front, while readStart reads it itself.
void writeStart(Writer& w, const Start& s) {
    w.text(s.gameVersion);
    w.i32(s.level), w.i32(s.totalScore), w.i32(s.graceFrames);
    w.u64(s.randomState);
    w.bytes.append(reinterpret_cast<const char*>(s.levelSha.data()), s.levelSha.size());
    w.u8(static_cast<unsigned>(s.speedPercent)), w.u8(s.assists);
    w.u16(static_cast<unsigned>(s.pictures.size()));
    for (const PictureHash& p : s.pictures) w.text(p.name), w.u64(p.hash);
}

bool readStart(Reader& r, Start& s, std::string& error) {
    unsigned format = r.u16();
    s.gameVersion = r.text();
    s.level = r.i32(), s.totalScore = r.i32(), s.graceFrames = r.i32();
    s.randomState = r.u64();
    // A format 1 file sets the old hash and leaves levelSha, speedPercent and assists at the
    // defaults decode gave them by resetting the record. difference and sameLevel tell an old
    // recording by that untouched levelSha.
    if (format == 1) {
        s.levelHash = r.u64();
    } else {
        for (uint8_t& b : s.levelSha) b = static_cast<uint8_t>(r.u8());
        s.speedPercent = static_cast<int>(r.u8());
        s.assists = r.u8();
        // A file that ended before the speed has given 0 by now, so it is refused here and not
        // just at the end.
        if (s.speedPercent < 50 || s.speedPercent > 100 || s.assists > knownAssists)
            return error = "its speed or assists are corrupt", false;
    }
    size_t pictures = r.u16();
    if (pictures > pictureLimit) return error = "it names too many pictures", false;
    s.pictures.resize(pictures);
    for (PictureHash& p : s.pictures) p.name = r.text(), p.hash = r.u64();
    return true;
}

// Both key bytes are written whatever the key's length, so each run is its frame count followed by
// exactly five bytes. With a one-byte count that makes the 6 of smallestRun.
void writeRun(Writer& w, const Run& run) {
    w.leb(static_cast<uint32_t>(run.frames));
    w.u8(run.input.held);
    w.u8(static_cast<unsigned>(run.input.key.length));
    w.u8(run.input.key.bytes[0]), w.u8(run.input.key.bytes[1]);
    w.u8(run.input.quit);
}

bool readRun(Reader& r, Run& run) {
    uint32_t frames = r.leb();
    run.input.held = r.u8();
    unsigned length = r.u8();
    run.input.key.bytes[0] = static_cast<unsigned char>(r.u8());
    run.input.key.bytes[1] = static_cast<unsigned char>(r.u8());
    unsigned quit = r.u8();
    run.input.key.length = static_cast<int>(length);
    run.input.quit = quit != 0;
    run.frames = static_cast<int>(frames);
    // A run of 0 frames must not get through: Playback::next raises its counter before comparing
    // it, so it would step past 0 and stay on that run. The upper bound keeps the conversion to
    // int positive, and the length may not exceed the two key bytes there are.
    return r.ok && frames >= 1 && frames <= 1u << 30 && length <= 2 && quit <= 1;
}

// The counts a file claims are checked against what it has left before
// anything is made for them.
bool readRuns(Reader& r, Record& record, std::string& error) {
    size_t count = r.u32();
    if (count > r.left() / smallestRun) return error = "it is truncated or corrupt", false;
    record.runs.resize(count);
    // Summed in 64 bits, as a file may hold millions of runs of up to 2^30 frames each, which
    // would overflow an int. The sum has to equal the frame count read earlier.
    long long frames = 0;
    for (Run& run : record.runs) {
        if (!readRun(r, run)) return error = "a frame's input is corrupt", false;
        frames += run.frames;
    }
    if (frames != record.frames) return error = "its frames do not add up", false;
    return true;
}

bool readChecksums(Reader& r, Record& record, std::string& error) {
    size_t count = r.u32();
    // One checksum for each full 40 frames: 100 frames have 2, after frames 40 and 80.
    // decodeFields has already refused a negative frame count. The final checksum is not in this
    // count, and if it is cut off, the reader's ok tells decodeFields.
    if (count != static_cast<size_t>(record.frames / checksumEvery) || count > r.left() / 8)
        return error = "its checksums do not match its frames", false;
    record.checksums.resize(count);
    for (uint64_t& c : record.checksums) c = r.u64();
    record.finalChecksum = r.u64();
    return true;
}

} // namespace

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::complete:
        return "complete";
    case Outcome::destroyed:
        return "destroyed";
    case Outcome::quit:
        return "quit";
    case Outcome::stopped:
        break;
    }
    // Placed after the switch, so a value outside the enumeration gets a word as well.
    return "stopped";
}

std::string encode(const Record& record) {
    Writer w;
    w.bytes.assign(magic, sizeof magic);
    w.u16(formatVersion);
    writeStart(w, record.start);
    w.u8(static_cast<unsigned>(record.outcome));
    w.i32(record.frames), w.i32(record.gems), w.i32(record.health);
    w.u32(static_cast<uint32_t>(record.runs.size()));
    for (const Run& run : record.runs) writeRun(w, run);
    w.u32(static_cast<uint32_t>(record.checksums.size()));
    for (uint64_t c : record.checksums) w.u64(c);
    w.u64(record.finalChecksum);
    // The hash is worked out as the argument, before u64 appends anything, so it covers everything
    // from the magic to the final checksum and not itself.
    w.u64(checksumOf(w.bytes));
    return w.bytes;
}

namespace {

// The fields, without the hash that ends the file.
bool decodeFields(std::string_view bytes, Record& record, std::string& error) {
    Reader r{bytes, sizeof magic};
    if (!readStart(r, record.start, error)) return false;
    unsigned outcome = r.u8();
    record.outcome = static_cast<Outcome>(outcome);
    record.frames = r.i32(), record.gems = r.i32(), record.health = r.i32();
    // The range is tested on the number as read. Frames must not be negative before readRuns and
    // readChecksums compare their counts with it.
    if (outcome > static_cast<unsigned>(Outcome::quit) || record.frames < 0)
        return error = "its outcome is corrupt", false;
    if (!readRuns(r, record, error) || !readChecksums(r, record, error)) return false;
    // Any read past the end shows up here through ok, and bytes left over between the last field
    // and the hash are refused too.
    if (!r.ok || r.left() != 0) return error = "it is truncated or corrupt", false;
    return true;
}

} // namespace

bool decode(std::string_view bytes, Record& record, std::string& error) {
    record = Record{};
    if (bytes.size() < sizeof magic || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
        return error = "it is not a replay", false;
    if (bytes.size() > maxFileSize) return error = "it is too large for a replay", false;
    // Magic, format number and closing hash take 8 + 2 + 8 = 18 bytes. With fewer, cutting off the
    // last 8 bytes below would reach into the header.
    if (bytes.size() < sizeof magic + 2 + 8) return error = "it is truncated", false;
    // The format is looked at before the fields and the hash, so a file of an unknown format is
    // reported as such and not as damaged.
    unsigned format = Reader{bytes, sizeof magic}.u16();
    if (format != 1 && format != formatVersion)
        return error = "it is of replay format " + std::to_string(format) +
                       ", this game reads format " + std::to_string(formatVersion) + " and older",
               false;
    std::string_view body = bytes.substr(0, bytes.size() - 8);
    bool parsed = decodeFields(body, record, error);
    // The hash is checked even when parsing failed, because the message depends on both. With a
    // matching hash the reason from decodeFields stands; with a wrong one a parsing error was
    // probably just a consequence, so the general message replaces it.
    bool whole = Reader{bytes.substr(body.size())}.u64() == checksumOf(body);
    if (parsed && whole) return true;
    if (!whole)
        error =
            parsed ? "it is damaged (its checksum does not match)" : "it is truncated or damaged";
    // The fields may have been filled in part, so the caller gets an empty record along with the
    // error.
    record = Record{};
    return false;
}

Start startOfLevel(int level, int totalScore, const std::string& levelText) {
    // levelHash is filled although encode does not write it: difference needs it to compare this
    // start with a format 1 recording. The empty braces are the picture list, filled below.
    Start s{gameVersion,           level, totalScore, world.graceFrames, world.random.state,
            checksumOf(levelText), {}};
    s.levelSha = sha256(levelText);
    s.assists = world.game.assists;
    // The list follows the order of the table, and difference compares two lists position by
    // position, so reordering the table makes older recordings differ.
    for (const PictureEntry& entry : pictureTable) {
        if (!entry.inPlay) continue;
        if (entry.source != PictureSource::list) {
            s.pictures.push_back({entry.name, pictureChecksum(picture(entry.id))});
            continue;
        }
        // A name as long as a file keeps it: an obstacle list's line may be longer.
        for (int k = 1; k <= Pictures::obstacleCount; k++)
            s.pictures.push_back(
                {(std::string(entry.name) + " " + Pictures::obstacleNames[k]).substr(0, 255),
                 pictureChecksum(obstaclePicture(k))});
    }
    return s;
}

// Gives just the first difference found, in the order version, level, pictures.
std::string difference(const Start& recorded, const Start& here) {
    if (recorded.gameVersion != here.gameVersion)
        return "it was made by Zyndrax " + printable(recorded.gameVersion) + ", this is Zyndrax " +
               here.gameVersion;
    bool oldFormat = recorded.levelSha == Sha256{};
    if (oldFormat ? recorded.levelHash != here.levelHash : recorded.levelSha != here.levelSha)
        return "the level file of level " + std::to_string(recorded.level) + " differs";
    size_t n = std::min(recorded.pictures.size(), here.pictures.size());
    for (size_t i = 0; i < n; i++) {
        const PictureHash &a = recorded.pictures[i], &b = here.pictures[i];
        if (a.name != b.name)
            return "the pictures differ: " + quotedText(a.name) + " is now " + quotedText(b.name);
        if (a.hash != b.hash) return "the picture " + quotedText(a.name) + " differs";
    }
    // Here the first n pictures agree, so entry n of the longer list is the first one the other
    // lacks. With 10 recorded and 12 here, n is 10 and here.pictures[10] is reported as new.
    if (recorded.pictures.size() == here.pictures.size()) return {};
    bool added = here.pictures.size() > n;
    const std::string& name = (added ? here : recorded).pictures[n].name;
    if (name.starts_with("obstacle ")) return "the obstacle list differs";
    return "the picture " + quotedText(name) +
           (added ? " is new in this game" : " is gone from this game");
}

bool sameLevel(const Start& recorded, std::string_view levelText) {
    bool oldFormat = recorded.levelSha == Sha256{};
    return oldFormat ? recorded.levelHash == checksumOf(levelText)
                     : recorded.levelSha == sha256(levelText);
}

long long score(const Record& record) {
    // Widened before adding, so two large ints cannot overflow.
    return static_cast<long long>(record.gems) + record.health;
}

bool better(const Record& a, const Record& b) {
    // Of two runs scoring 500, the one of 900 frames beats the one of 1000, and both beat a 499 of
    // any length. Runs equal in both are not better than each other.
    return score(a) != score(b) ? score(a) > score(b) : a.frames < b.frames;
}

Outcome outcomeNow() {
    // The flags are tested in order of precedence: a requested quit counts even if the ship is
    // lost or the level complete, and a loss counts before a completion.
    if (world.game.quitRequested) return Outcome::quit;
    if (world.game.gameOver) return Outcome::destroyed;
    if (world.game.levelComplete) return Outcome::complete;
    return Outcome::stopped;
}

// Must not be called once done() is true, as it indexes the runs unchecked. Runs of 3 frames of A
// and 1 of B give A, A, A, B. The reference stays good after run moves on, since it points into
// the record.
FrameInput Playback::next() {
    const Run& r = record.runs[run];
    if (++usedOfRun == r.frames) run++, usedOfRun = 0;
    return r.input;
}

// The world's checksum is taken only for the frames the record has one of:
// it costs as much as the frame's play.
bool Playback::matches(int frame) const {
    bool last = frame == record.frames, kept = frame % checksumEvery == 0;
    if (!last && !kept) return true;
    uint64_t now = worldChecksum(world);
    if (last && now != record.finalChecksum) return false;
    if (!kept) return true;
    // Frame 40 has index 0 and frame 80 index 1. A frame beyond the stored checksums counts as
    // matching.
    size_t k = static_cast<size_t>(frame / checksumEvery) - 1;
    return k >= record.checksums.size() || record.checksums[k] == now;
}

namespace Recorder {

namespace {

struct Storage {
    Start start;
    Run runs[runCapacity];
    int runCount;
    uint64_t checksums[checksumCapacity];
    int checksumCount;
    int frames;
    bool overflow;
};

Storage& storage() {
    // One instance shared by all of the Recorder's functions, so there is one recording at a time.
    // Being static also keeps the large arrays off the stack.
    static Storage s;
    return s;
}

} // namespace

// Resetting the counts is enough: old runs and checksums stay in the arrays but are not read
// beyond the counts.
void begin(const Start& start) {
    Storage& s = storage();
    s.start = start;
    s.runCount = s.checksumCount = s.frames = 0;
    s.overflow = false;
}

void input(const FrameInput& input) {
    Storage& s = storage();
    // Counted even when the run cannot be stored, so the rhythm of afterUpdates holds. A full
    // array still lets the last run grow; just a changed input then sets overflow.
    s.frames++;
    if (s.runCount > 0 && s.runs[s.runCount - 1].input == input)
        s.runs[s.runCount - 1].frames++;
    else if (s.runCount < runCapacity)
        s.runs[s.runCount++] = {1, input};
    else
        s.overflow = true;
}

void afterUpdates() {
    Storage& s = storage();
    // Relies on input having counted this frame already. Called before the first input, it would
    // find 0 frames, store a checksum at once and shift all later ones by a place.
    if (s.frames % checksumEvery != 0) return;
    if (s.checksumCount < checksumCapacity)
        s.checksums[s.checksumCount++] = worldChecksum(world);
    else
        s.overflow = true;
}

// The storage is left as it is, so recording can go on afterwards. Outcome, gems, health and final
// checksum come from the world at this moment, so it has to be called when the updates of the last
// counted frame are done. The record is filled even when the result is false, but then lacks what
// did not fit.
bool take(Record& record) {
    const Storage& s = storage();
    record = Record{};
    record.start = s.start;
    record.outcome = outcomeNow();
    record.frames = s.frames;
    record.gems = world.player.gems;
    record.health = world.player.health;
    record.runs.assign(s.runs, s.runs + s.runCount);
    record.checksums.assign(s.checksums, s.checksums + s.checksumCount);
    record.finalChecksum = worldChecksum(world);
    return !s.overflow;
}

} // namespace Recorder

} // namespace Replay
