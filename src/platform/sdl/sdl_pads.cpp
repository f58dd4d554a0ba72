// The SDL backend's game pads.
#include "sdl_pads.h"

#include "platform/input.h"

namespace SdlPads {

namespace {

// Turns SDL's controller events into calls on the input layer. handle routes them: a plugged-in
// controller takes a free slot in pads, its button and axis events find that slot by instance id,
// and its removal empties it. The slot's index is the pad number the input layer sees.
struct OpenPad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
};

// A slot without a controller is free. Pads are never moved between slots, so unplugging pad 0
// leaves pad 1 its number.
OpenPad pads[Input::padCapacity];
bool started = false;

OpenPad* find(SDL_JoystickID id) {
    for (OpenPad& p : pads)
        if (p.controller && p.id == id) return &p;
    return nullptr;
}

// SDL announces the pads present at start-up as plugged in, too.
void plugIn(int deviceIndex) {
    // SDL names a new device by its index but a connected one by its instance id; converting first
    // keeps a pad announced twice from taking two slots.
    if (find(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    for (OpenPad& p : pads) {
        // With every slot taken the loop runs out and the new pad stays unopened.
        if (p.controller) continue;
        p.controller = SDL_GameControllerOpen(deviceIndex);
        // The slot is still free after a failed opening, because its controller is null.
        if (!p.controller) return;
        p.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p.controller));
        return;
    }
}

int number(const OpenPad& p) {
    // Works by address, so p must be an element of pads itself, not a copy.
    return static_cast<int>(&p - pads);
}

void unplug(OpenPad& p) {
    SDL_GameControllerClose(p.controller);
    p = OpenPad{};
    // Emptying the slot does not change its address, so its number still holds here.
    Input::padGone(number(p));
}

struct ButtonMapping {
    SDL_GameControllerButton sdl;
    PadKeys::Button button;
};

// The buttons the game listens to (the last five only when bound); it ignores every other.
constexpr ButtonMapping buttonMap[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadKeys::Button::up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadKeys::Button::down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadKeys::Button::left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadKeys::Button::right},
    {SDL_CONTROLLER_BUTTON_A, PadKeys::Button::south},
    {SDL_CONTROLLER_BUTTON_B, PadKeys::Button::east},
    {SDL_CONTROLLER_BUTTON_START, PadKeys::Button::start},
    {SDL_CONTROLLER_BUTTON_X, PadKeys::Button::west},
    {SDL_CONTROLLER_BUTTON_Y, PadKeys::Button::north},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadKeys::Button::leftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadKeys::Button::rightShoulder},
    {SDL_CONTROLLER_BUTTON_BACK, PadKeys::Button::back},
};

void buttonEvent(const SDL_ControllerButtonEvent& e) {
    OpenPad* p = find(e.which);
    // An unknown pad or an unlisted button matches nothing and is dropped.
    for (const ButtonMapping& m : buttonMap)
        if (p && m.sdl == e.button) Input::padButton(number(*p), m.button, e.state == SDL_PRESSED);
}

void axisEvent(const SDL_ControllerAxisEvent& e) {
    OpenPad* p = find(e.which);
    if (!p) return;
    // The right stick and the triggers are ignored. SDL's range and its downward y agree with
    // PadKeys::Axis, so values pass unchanged.
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX)
        Input::padAxis(number(*p), PadKeys::Axis::leftX, e.value);
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTY)
        Input::padAxis(number(*p), PadKeys::Axis::leftY, e.value);
}

} // namespace

void open() {
    started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void close() {
    // Controllers are closed while their subsystem still runs, and the input layer hears that each
    // pad is gone.
    for (OpenPad& p : pads)
        if (p.controller) unplug(p);
    // Only a successful start is undone, as SDL counts the starts of a subsystem.
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started = false;
}

bool handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        plugIn(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        // A pad that never got a slot has nothing to close.
        if (OpenPad* p = find(e.cdevice.which)) unplug(*p);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        buttonEvent(e.cbutton);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        axisEvent(e.caxis);
        return true;
    default:
        return false;
    }
}

} // namespace SdlPads
