// The world as JSON.
#include "world_json.h"

#include "world/world.h"

#include <cstdio>

namespace {

// Writes "name": value pairs, comma-separated.
struct Json {
    std::string text;
    bool first = true;

    void key(const char* name) {
        if (!first) text += ",";
        first = false;
        text += "\"";
        text += name;
        text += "\":";
    }
    void field(const char* name, double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        key(name);
        text += buffer;
    }
    void field(const char* name, int v) {
        key(name);
        text += std::to_string(v);
    }
    void flag(const char* name, int v) {
        key(name);
        text += v ? "true" : "false";
    }
};

void describe(Json& j, const Alien& a) {
    j.field("vy", a.vy);
    j.field("x", a.x);
    j.field("y", a.y);
    j.field("dead", a.dead);
}
void describe(Json& j, const Beamup& b) {
    j.field("x", b.x);
    j.field("y", b.y);
    j.field("dead", b.dead);
}
void describe(Json& j, const Portal& p) {
    j.field("x", p.x);
    j.field("y", p.y);
    j.field("dead", p.dead);
}
void describe(Json& j, const Bomb& b) {
    j.field("x", b.x);
    j.field("y", b.y);
    j.field("triggered", b.triggered);
}
void describe(Json& j, const Explosion& e) {
    j.field("timer", e.timer);
    j.field("x", e.x);
    j.field("y", e.y);
    j.field("dead", e.dead);
}
void describe(Json& j, const Bonus& b) {
    j.field("type", b.type);
    j.field("x", b.x);
    j.field("y", b.y);
    j.field("dead", b.dead);
}
void describe(Json& j, const Boss& b) {
    j.field("health", b.health);
    j.field("vy", b.vy);
    j.field("x", b.x);
    j.field("y", b.y);
    j.field("dead", b.dead);
}
void describe(Json& j, const Bubble& b) {
    j.field("vx", b.vx);
    j.field("vy", b.vy);
    j.field("x", b.x);
    j.field("y", b.y);
    j.field("popped", b.popped);
}
void describe(Json& j, const BubbleMaker& m) {
    j.field("x", m.x);
    j.field("y", m.y);
    j.field("dead", m.dead);
}
void describe(Json& j, const DamageMark& m) {
    j.field("life", m.life);
    j.field("x", m.x);
    j.field("y", m.y);
    j.field("dead", m.dead);
}
void describe(Json& j, const Flame& f) {
    j.field("x", f.x);
    j.field("y", f.y);
    j.field("dead", f.dead);
}
void describe(Json& j, const Missile& m) {
    j.field("vx", m.vx);
    j.field("x", m.x);
    j.field("y", m.y);
    j.field("dead", m.dead);
}
void describe(Json& j, const Obstacle& o) {
    j.field("picture", o.picture);
    j.field("falling", o.falling);
    j.field("vy", o.vy);
    j.field("x", o.x);
    j.field("y", o.y);
    j.field("dead", o.dead);
}
void describe(Json& j, const Burst& b) {
    j.field("radius", b.radius);
    j.field("life", b.life);
    j.field("x", b.x);
    j.field("y", b.y);
    j.field("dead", b.dead);
}

// Message texts are printable, but quotes and backslashes still need escaping.
void describe(Json& j, const Message& m) {
    j.key("text");
    j.text += "\"";
    for (char c : m.view()) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') j.text += '\\';
        if (u < 32 || u >= 127) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
            j.text += buffer;
        } else {
            j.text += c;
        }
    }
    j.text += "\"";
    j.field("x", m.x);
    j.field("y", m.y);
    j.field("dead", m.dead);
}

template <class Entities> void pool(Json& j, const char* name, const Entities& entities) {
    j.key(name);
    j.text += "[";
    bool first = true;
    for (const auto& e : entities) {
        if (!first) j.text += ",";
        first = false;
        Json record;
        describe(record, e);
        j.text += "{" + record.text + "}";
    }
    j.text += "]";
}

std::string shipJson() {
    const Ship& s = world.player;
    Json j;
    j.field("vx", s.vx);
    j.field("vy", s.vy);
    j.field("fuel", s.fuel);
    j.field("missiles", s.missiles);
    j.field("health", s.health);
    j.field("gems", s.gems);
    j.key("trail");
    j.text += "[";
    for (int i = 0; i < 10; i++) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s%.17g", i ? "," : "", s.trail[i]);
        j.text += buffer;
    }
    j.text += "]";
    j.field("hitFlag", s.hitFlag);
    j.field("x", s.x);
    j.field("y", s.y);
    j.field("graceFrames", world.graceFrames);
    return "{" + j.text + "}";
}

} // namespace

std::string worldJson() {
    Json j;
    j.field("frames", world.game.frameCount);
    j.flag("levelComplete", world.game.levelComplete);
    j.flag("gameOver", world.game.gameOver);
    j.field("cameraX", world.game.cameraX);
    j.key("player");
    j.text += shipJson();
    pool(j, "aliens", world.aliens);
    pool(j, "beamups", world.beamups);
    pool(j, "bombs", world.bombs);
    pool(j, "explosions", world.explosions);
    pool(j, "bonuses", world.bonuses);
    pool(j, "bosses", world.bosses);
    pool(j, "bubbles", world.bubbles);
    pool(j, "bubbleMakers", world.bubbleMakers);
    pool(j, "damageMarks", world.damageMarks);
    pool(j, "flames", world.flames);
    pool(j, "messages", world.messages);
    pool(j, "missiles", world.missiles);
    pool(j, "obstacles", world.obstacles);
    pool(j, "bursts", world.bursts);
    pool(j, "portals", world.portals);
    return "{" + j.text + "}\n";
}
