#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "bmp.h"
#include "pictures.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    try {
        const fs::path gfx = fs::path(argv[1]) / "gfx";
        auto save = [&](const ag::NamedImage& n, bool allow_key) {
            ag::Image img = n.image;
            ag::guard_key(img, allow_key);
            const fs::path path = gfx / (n.name + ".bmp");
            fs::create_directories(path.parent_path());
            ag::save_bmp(img, path);
        };
        using Maker = std::vector<ag::NamedImage> (*)();
        for (Maker make : {&ag::make_sprites, &ag::make_bonuses, &ag::make_obstacles})
            for (const ag::NamedImage& n : make())
                save(n, true);
        save({"misc/background", ag::make_background()}, false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zyndrax-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
