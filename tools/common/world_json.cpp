// The world as JSON.
#include "world_json.h"

#include "world/world.h"

#include <cstdio>
#include <string_view>

namespace {

// Writes "name": value pairs, comma-separated.
struct Json {
    // The pairs without their enclosing braces, which whoever uses the text adds.
    std::string text;
    bool first = true;

    // Must come before each value, as the comma is written here. The name goes in unescaped, so it
    // must hold no quotes or backslashes.
    void key(const char* name) {
        if (!first) text += ",";
        first = false;
        text += "\"";
        text += name;
        text += "\":";
    }
    void number(double v) {
        char buffer[32];
        // 17 significant digits are enough for a double to read back as the same value; 0.1 comes
        // out as 0.10000000000000001. The longest result, 24 characters, fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        text += buffer;
    }
    void field(const char* name, double v) {
        key(name);
        number(v);
    }
    void field(const char* name, int v) {
        key(name);
        text += std::to_string(v);
    }
    template <size_t N> void field(const char* name, const double (&values)[N]) {
        key(name);
        text += "[";
        for (size_t i = 0; i < N; i++) {
            if (i) text += ",";
            number(values[i]);
        }
        text += "]";
    }
    // Message texts are printable, but quotes and backslashes still need escaping.
    void field(const char* name, std::string_view s) {
        key(name);
        text += "\"";
        for (char c : s) {
            unsigned char u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') text += '\\';
            if (u < 32 || u >= 127) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
                text += buffer;
            } else {
                text += c;
            }
        }
        text += "\"";
    }
    // Has a name of its own because field with an int would write 0 or 1 instead of false or true.
    void flag(const char* name, int v) {
        key(name);
        text += v ? "true" : "false";
    }
    template <class Record> void object(const Record& r) {
        // A separate writer, so that the record's first field gets no comma whatever was written
        // before it. The type of each value picks the field overload, so a new type of field in a
        // record needs an overload here.
        Json inner;
        fields(r, [&](const char* name, const auto& value) { inner.field(name, value); });
        text += "{" + inner.text + "}";
    }
};

// The assists on, by name; none at all in a game played by the plain rules.
void assists(Json& j, unsigned bits) {
    if (!bits) return;
    j.key("assists");
    std::string names;
    for (const AssistName& a : assistNames)
        if (bits & a.bit) names += std::string(names.empty() ? "\"" : ",\"") + a.name + "\"";
    j.text += "[" + names + "]";
}

template <class Entities> void pool(Json& j, const char* name, const Entities& entities) {
    j.key(name);
    j.text += "[";
    // Array elements have no key to write the comma, so the pool keeps its own flag.
    bool first = true;
    for (const auto& e : entities) {
        if (!first) j.text += ",";
        first = false;
        j.object(e);
    }
    j.text += "]";
}

} // namespace

std::string worldJson() {
    Json j;
    j.field("frames", world.game.frameCount);
    j.flag("levelComplete", world.game.levelComplete);
    j.flag("gameOver", world.game.gameOver);
    j.field("cameraX", world.game.cameraX);
    assists(j, world.game.assists);
    j.key("player");
    // Written out here rather than through object, because graceFrames belongs to the world and
    // not to the player, yet is listed among the ship's fields.
    Json ship;
    fields(world.player, [&](const char* name, const auto& value) { ship.field(name, value); });
    ship.field("graceFrames", world.graceFrames);
    j.text += "{" + ship.text + "}";
    // The pools follow in the order forEachPool visits them, each under the name it passes.
    forEachPool(world, [&](const char* name, const auto& entities) { pool(j, name, entities); });
    return "{" + j.text + "}\n";
}
