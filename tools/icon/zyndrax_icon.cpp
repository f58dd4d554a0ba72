// zyndrax-icon: the game's icon as a PNG for the desktop, made from its BMP at
// build time; the colour key becomes see-through.
//   zyndrax-icon IN.bmp OUT.png
#include "platform/bmp.h"
#include "platform/files.h"
#include "platform/png.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zyndrax-icon IN.bmp OUT.png\n");
        return 2;
    }
    Image icon = loadBmp(argv[1]);
    if (icon.empty()) {
        std::fprintf(stderr, "zyndrax-icon: cannot read %s\n", argv[1]);
        return 2;
    }
    if (!replaceFile(argv[2], encodePngKeyed(icon))) {
        std::fprintf(stderr, "zyndrax-icon: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
