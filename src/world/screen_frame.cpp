// The screens' frame.
#include "screen_frame.h"

#include "gfx/blits.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "platform/platform.h"

namespace {

void (*helpScreen)(const Sprite& backdrop) = nullptr;
bool helpOpen = false;
// Only the address is kept, for F1 in endScreenPass: the backdrop must outlive the pass.
const Sprite* lastBackdrop = nullptr;

} // namespace

void setHelpScreen(void (*open)(const Sprite& backdrop)) {
    helpScreen = open;
}

void openHelpScreen(const Sprite& backdrop) {
    if (!helpScreen || helpOpen) return;
    // Set before the call, so that an F1 pressed in a pass of the help screen itself is handed
    // back as a key instead of opening help again.
    helpOpen = true;
    helpScreen(backdrop);
    helpOpen = false;
}

void beginScreenPass(const Sprite& backdrop, std::string_view title) {
    lastBackdrop = &backdrop;
    Platform::lockScreen();
    Image& screen = Platform::screen();
    drawBlended(screen, backdrop, 0, 0, 50);
    drawBox(screen, 150, 50, 650, 400, opaqueBlack);
    // Centred on x 400, the middle of the box from 150 to 650, at 8 pixels a character: a title of
    // 10 starts at 360.
    drawText(screen, 400 - 4.0f * static_cast<float>(title.size()), 58, title, opaqueBlack);
}

void beginPanelPass(const Sprite& backdrop, std::string_view title) {
    // Each pass blends it in again, as the backdrop: the box's inside settles on
    // a pale wash of what is behind it.
    static const Sprite panel = makeImage(499, 349, opaqueWhite);
    beginScreenPass(backdrop, title);
    Image& screen = Platform::screen();
    // One pixel in from the box's corner, so the black outline stays. The wash also pales the
    // title beginScreenPass drew, hence the second drawing.
    drawBlended(screen, panel, 151, 51, 210);
    drawText(screen, 400 - 4.0f * static_cast<float>(title.size()), 58, title, opaqueBlack);
}

KeyText endScreenPass() {
    Platform::unlockScreen();
    Platform::sleepMs(20);
    KeyText key = Platform::nextKey();
    if (!key.isExtended(Scan::f1) || !helpScreen || helpOpen || !lastBackdrop) return key;
    openHelpScreen(*lastBackdrop);
    // An empty key: the F1 is used up here, and the caller sees a pass without input.
    return {};
}
