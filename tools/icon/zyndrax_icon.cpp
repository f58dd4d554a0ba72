// zyndrax-icon: the game's icon as a PNG for the desktop, made from its BMP at
// build time; the colour key becomes see-through.
#include "common/usage.h"
#include "gfx/bmp.h"
#include "gfx/png.h"
#include "icon/icon_scale.h"
#include "io/files.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Reads a BMP, scales it to SIZE x SIZE when SIZE differs from the picture's width, and writes it
// as a PNG. main takes these steps in order and stops at the first failure with status 2; an
// unreadable picture and a refused size both arrive as an empty image. OUT.png is touched only by
// the last step, so an earlier failure leaves an existing icon as it was.
const char* const usage =
    "usage: zyndrax-icon IN.bmp OUT.png [SIZE]\n"
    "Writes the picture IN.bmp as the square icon OUT.png, its colour key\n"
    "see-through. SIZE, the icon's side (the picture's own by default), is smaller\n"
    "than the picture or a whole multiple of it.\n"
    "  --help  print this help and exit\n";

int fail(const char* message, const char* what = "") {
    std::fprintf(stderr, "zyndrax-icon: %s%s\n", message, what);
    return 2;
}

bool parseSize(const char* text, int& size) {
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, size);
    // The whole text must be used up: "48px" stops after 48 and is refused. "-5" passes here, but
    // IconScale::scaled answers it with an empty picture.
    return r.ec == std::errc{} && r.ptr == end && end != text;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (Usage::answer(argc, argv, "zyndrax-icon", usage, status)) return status;
    if (argc != 3 && argc != 4) return fail("usage: zyndrax-icon IN.bmp OUT.png [SIZE]");
    Image icon = loadBmp(argv[1]);
    if (icon.empty()) return fail("cannot read ", argv[1]);
    int size = icon.width;
    if (argc == 4 && !parseSize(argv[3], size)) return fail("bad size ", argv[3]);
    if (size != icon.width) icon = IconScale::scaled(icon, size, size);
    if (icon.empty()) return fail("cannot make the icon at that size");
    if (!replaceFile(argv[2], encodePngKeyed(icon))) return fail("cannot write ", argv[2]);
    return 0;
}
