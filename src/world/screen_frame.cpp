// The screens' frame.
#include "screen_frame.h"

#include "platform/platform.h"

void beginScreenPass(const Sprite& backdrop, std::string_view title) {
    Platform::lockScreen();
    Image& screen = Platform::screen();
    drawBlended(screen, backdrop, 0, 0, 50);
    drawBox(screen, 150, 50, 650, 400, opaqueBlack);
    drawText(screen, 400 - 4.0f * static_cast<float>(title.size()), 58, title, opaqueBlack);
}

KeyText endScreenPass() {
    Platform::unlockScreen();
    Platform::sleepMs(20);
    return Platform::nextKey();
}
