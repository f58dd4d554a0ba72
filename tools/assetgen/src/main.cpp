/*
 * Command-line entry that fills an output directory with generated content. main picks a mode from
 * the arguments, and the write functions fetch finished pictures and songs from the ag generators
 * and save them, with list files beside the obstacles and the songs. Failures travel as exceptions
 * up to main, which prints them and returns 1; wrong arguments return 2.
 */
#include "bmp.h"
#include "common/usage.h"
#include "music.h"
#include "pictures.h"
#include "render.h"
#include "sfx.h"
#include "wav.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const usage =
    "usage: zyndrax-assetgen [--pictures] OUTDIR\n"
    "       zyndrax-assetgen --song-audio OUTDIR\n"
    "Makes the game's content in OUTDIR: the pictures, the sound effects and the\n"
    "songs.\n"
    "  --help        print this help and exit\n"
    "  --pictures    the pictures only\n"
    "  --song-audio  the songs as audio, NAME.wav for each NAME.xm, for the browser\n";

// The game reads its lists line by line with DOS line ends.
void save_list(const fs::path& path, const std::vector<std::string>& names) {
    // Binary mode keeps the line ends as written; in text mode Windows would turn each \r\n into
    // \r\r\n.
    std::ofstream f(path, std::ios::binary);
    for (const std::string& n : names) f << n << "\r\n";
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

// The picture is taken by value, so guard_key works on a copy and the callers can pass const
// elements.
void save_picture(const fs::path& gfx, ag::NamedImage n, bool allow_key) {
    ag::guard_key(n.image, allow_key);
    const fs::path path = gfx / (n.name + ".bmp");
    // Names may carry a folder, as bonus/gem does, so it has to exist before the file is opened.
    // For a plain name such as icon this is gfx itself.
    fs::create_directories(path.parent_path());
    ag::save_bmp(n.image, path);
}

void write_pictures(const fs::path& out) {
    const fs::path gfx = out / "gfx";
    for (const ag::NamedImage& n : ag::make_sprites()) save_picture(gfx, n, true);
    for (const ag::NamedImage& n : ag::make_bonuses()) save_picture(gfx, n, true);
    std::vector<std::string> names;
    for (const ag::NamedImage& n : ag::make_obstacles()) {
        save_picture(gfx, n, true);
        // The list gets the bare name, without the folder or the .bmp that save_picture adds.
        names.push_back(fs::path(n.name).filename().string());
    }
    // save_list creates no folders, so gfx/obstacles must exist by this point.
    save_list(gfx / "obstacles" / "list.dat", names);
    save_picture(gfx, {"misc/background", ag::make_background()}, false);
    for (const ag::NamedImage& n : ag::make_backdrops()) save_picture(gfx, n, false);
    save_picture(gfx, {"misc/title", ag::make_title()}, true);
    for (const ag::NamedImage& n : ag::make_labels()) save_picture(gfx, n, true);
    save_picture(gfx, {"icon", ag::make_icon()}, true);
}

void write_music(const fs::path& out) {
    const fs::path dir = out / "sound" / "music";
    fs::create_directories(dir);
    std::vector<std::string> names;
    for (const ag::SongFile& song : ag::make_songs()) {
        std::ofstream f(dir / song.file_name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(song.bytes.data()),
                static_cast<std::streamsize>(song.bytes.size()));
        if (!f) throw std::runtime_error("cannot write " + song.file_name);
        names.push_back(song.file_name);
    }
    // Songs are listed under the same file names they were saved with, in the order make_songs
    // returned them.
    save_list(dir / "list.dat", names);
}

// The songs played as audio, for the browser, which plays no modules: NAME.wav
// for each NAME.xm.
void write_song_audio(const fs::path& dir) {
    fs::create_directories(dir);
    for (const ag::SongModule& song : ag::compose_songs()) {
        fs::path wav = dir / song.file_name;
        // Swaps only the extension, so each audio file keeps the base name of its module.
        wav.replace_extension(".wav");
        ag::save_wav(ag::xm::render(song.module), wav, 2);
    }
}

} // namespace

// With --pictures only the pictures are made: they need no encoder, so a check
// can remake them anywhere and compare them with the shipped ones.
int main(int argc, char** argv) {
    int status = 0;
    // Comes before the argument count is checked, since a lone --help would otherwise pass as
    // OUTDIR.
    if (Usage::answer(argc, argv, "zyndrax-assetgen", usage, status)) return status;
    // An option counts only as the first of exactly two arguments; with OUTDIR first and
    // --pictures second, both flags stay false and the usage error follows.
    const bool pictures_only = argc == 3 && std::string(argv[1]) == "--pictures";
    const bool songs = argc == 3 && std::string(argv[1]) == "--song-audio";
    if (argc != 2 && !pictures_only && !songs) {
        std::fprintf(stderr, "usage: zyndrax-assetgen [--pictures] OUTDIR | --song-audio OUTDIR\n");
        return 2;
    }
    try {
        // OUTDIR is the last argument in every accepted form.
        const fs::path out = argv[argc - 1];
        if (songs) {
            write_song_audio(out);
            return 0;
        }
        write_pictures(out);
        if (pictures_only) return 0;
        ag::write_sfx(out);
        write_music(out);
    } catch (const std::exception& e) {
        // Files written before the failure stay in OUTDIR.
        std::fprintf(stderr, "zyndrax-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
