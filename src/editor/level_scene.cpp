// What a level's lines make, as the editor shows it.
#include "level_scene.h"

#include "entities/background.h"
#include "level/level_lines.h"
#include "level/loader.h"
#include "world/numbers.h"
#include "world/world.h"

#include <algorithm>

namespace LevelScene {

namespace {

// Counts from the table's first entry, so d must point into the table itself, never at a copy of a
// directive.
int directiveIndex(const Directive* d) {
    return static_cast<int>(d - allDirectives().data());
}

// What the line placed, as its pool holds it; or a marker where it placed nothing.
Thing thingOf(int line, const Directive& d, int distance, int y, int countBefore) {
    PoolFill fill = d.pool();
    // The caller counted the pool before the loader applied the line. An unchanged count means
    // nothing was added, so the marker stands at the line's own distance and height.
    if (fill.count == countBefore)
        return {line, &d, distance, y, nullptr, {}, markerSize, markerSize, false};
    // The pool grew, so its last entity is this line's.
    PlacedEntity e = d.entity(fill.count - 1);
    return {line,
            &d,
            static_cast<int>(e.x),
            static_cast<int>(e.y),
            e.picture,
            std::string(e.text),
            e.width(),
            e.height(),
            true};
}

void readThings(const LevelDocument::Lines& lines, Scene& scene) {
    LevelLoader::clear();
    LevelLineReader reader;
    int distance = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); i++) {
        LevelLine line = reader.read(lines[i].text);
        if (line.skipped) continue;
        const Directive* d = findDirective(line.keyword);
        // Count and distance are both taken before apply, which may change either: the count shows
        // whether the line placed something, the distance where a marker goes.
        int before = d ? d->pool().count : 0, at = distance;
        // A later line with a known theme replaces an earlier one; an unknown name leaves the
        // earlier in force.
        if (line.keyword == "BACKGROUND" && Background::findTheme(line.value))
            scene.backgroundLine = i;
        LevelLoader::apply(line, distance);
        scene.end = std::max(scene.end, distance);
        if (!d) continue;
        scene.things.push_back(thingOf(i, *d, at, numberValue(line.value), before));
        // Right edges count too: a marker at 300, 16 wide, takes end to at least 316.
        scene.end = std::max(scene.end, scene.things.back().x + scene.things.back().width);
    }
    Background::decodeLevelPicture();
    scene.background = &Background::levelPicture();
    // Stable, so things of one directive stay in line order. From here on an index into things
    // says nothing about the line, hence the search in thingOfLine.
    std::stable_sort(scene.things.begin(), scene.things.end(), [](const Thing& a, const Thing& b) {
        return directiveIndex(a.directive) < directiveIndex(b.directive);
    });
}

void placeFindings(const LevelDocument::Lines& lines, Scene& scene) {
    std::vector<LevelDocument::Reading> r = LevelDocument::readAll(lines);
    for (const LintFinding& f : lintLevelText(LevelDocument::join(lines), scene.unlistedFindings)) {
        // Findings count lines from 1, the document from 0. One past the last line gets distance
        // 0.
        int line = f.line - 1;
        int thing = thingOfLine(scene, line);
        int x = line < static_cast<int>(r.size()) ? r[line].distance : 0;
        int y = thing >= 0 ? scene.things[thing].y : 0;
        scene.findings.push_back({f, thing >= 0 ? scene.things[thing].x : x, y});
    }
}

} // namespace

Scene sceneOf(const LevelDocument::Lines& lines) {
    Scene scene;
    readThings(lines, scene);
    placeFindings(lines, scene);
    return scene;
}

int topmostAt(const Scene& scene, int x, int y, int below) {
    // With below 3 the search tries 2, 1, 0; with below 0 nothing is left and the answer is -1.
    int from = below >= 0 ? below : static_cast<int>(scene.things.size());
    for (int i = from - 1; i >= 0; i--)
        if (scene.things[i].covers(x, y)) return i;
    return -1;
}

int thingOfLine(const Scene& scene, int line) {
    for (int i = 0; i < static_cast<int>(scene.things.size()); i++)
        if (scene.things[i].line == line) return i;
    return -1;
}

} // namespace LevelScene
