// Key scripts.
#include "key_script.h"

#include "io/files.h"
#include "io/quote.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace {

// Turns key script text into the keys held in a given frame, and a list of keys per frame back
// into text. Parsing goes line by line into spans, and once the whole text has been read the spans
// are worked into a sorted list of changes. Both lookups read that list alone, so spans edited by
// hand have no effect on them. Frames count from 1 in the text and the lookups, while the vector
// given for writing starts at index 0.
bool parseFrame(const std::string& word, int& frame) {
    const char* end = word.data() + word.size();
    auto result = std::from_chars(word.data(), end, frame);
    // The number must fill the word: "12x" stops short of the end and is refused, as are an empty
    // word and a number too large for int.
    return result.ec == std::errc{} && result.ptr == end && frame >= 1;
}

bool parseSpan(const std::string& word, KeySpan& span) {
    size_t dash = word.find('-');
    if (dash == std::string::npos) {
        if (!parseFrame(word, span.from)) return false;
        span.to = span.from;
        return true;
    }
    // Splitting at the first dash leaves odd forms to parseFrame: "-5" and "5-" give it an empty
    // half, and "1-2-3" gives it "2-3", all refused. A backward span such as 9-4 fails the last
    // test.
    return parseFrame(word.substr(0, dash), span.from) &&
           parseFrame(word.substr(dash + 1), span.to) && span.from <= span.to;
}

int keyIndex(const std::string& name) {
    for (int k = 0; k < keyKinds; k++)
        if (name == keyNames[k]) return k;
    return -1;
}

bool parseLine(std::string_view line, KeyScript& script, std::string& problem) {
    // Without a # find returns npos, and substr then takes the whole line.
    std::istringstream words{std::string(line.substr(0, line.find('#')))};
    std::string word;
    // A blank line or one with just a comment is valid and adds no span.
    if (!(words >> word)) return true;
    KeySpan span{0, 0, 0};
    if (!parseSpan(word, span)) {
        problem = "bad frame span " + quotedText(word);
        return false;
    }
    while (words >> word) {
        int k = keyIndex(word);
        if (k < 0) {
            problem = "unknown key " + quotedText(word);
            return false;
        }
        span.keys |= 1u << k;
    }
    script.spans.push_back(span);
    return true;
}

// Every span starts holding its keys at its first frame and stops after its
// last; walking those edges in frame order, with a count of the spans holding
// each key, gives the frames where the keys held change.
std::vector<KeyChange> changesOf(const std::vector<KeySpan>& spans) {
    struct Edge {
        // Wider than int, because the edge after a span ending at the largest int lies one past
        // it.
        long long frame;
        unsigned keys;
        int step;
    };
    std::vector<Edge> edges;
    for (const KeySpan& s : spans) {
        edges.push_back({s.from, s.keys, 1});
        edges.push_back({s.to + 1LL, s.keys, -1});
    }
    // Edges of the same frame may come in any order, since the loop below adds up all of a frame's
    // steps before it looks at the counts.
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.frame < b.frame; });
    // A count, not a bit, because spans may overlap: with right held in 1-40 and 20-60, the count
    // goes to 2 at frame 20 and back to 1 at 41, so right stays held until 61.
    int holding[keyKinds] = {};
    std::vector<KeyChange> changes;
    for (size_t i = 0; i < edges.size();) {
        long long frame = edges[i].frame;
        for (; i < edges.size() && edges[i].frame == frame; i++)
            for (int k = 0; k < keyKinds; k++)
                if (edges[i].keys & (1u << k)) holding[k] += edges[i].step;
        unsigned keys = 0;
        for (int k = 0; k < keyKinds; k++)
            if (holding[k] > 0) keys |= 1u << k;
        // Spans that meet leave no change: 1-40 right and 41-50 right cancel out at frame 41, and
        // the next entry is at 51.
        if (changes.empty() || changes.back().keys != keys) changes.push_back({frame, keys});
    }
    return changes;
}

} // namespace

bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error) {
    script.spans.clear();
    int lineNumber = 0;
    bool ok = true;
    forEachLine(text, [&](std::string_view line) {
        lineNumber++;
        std::string problem;
        // Once a line has failed the rest are skipped, so the error names the first bad line.
        if (ok && !parseLine(line, script, problem)) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            ok = false;
        }
    });
    // After a failure the changes are empty and no frame holds a key, though the spans read before
    // the bad line remain.
    script.changes = ok ? changesOf(script.spans) : std::vector<KeyChange>{};
    return ok;
}

unsigned keysAt(const KeyScript& script, int frame, size_t& passed) {
    const std::vector<KeyChange>& c = script.changes;
    // A cursor beyond the list, or one whose last change lies after the frame asked for, starts
    // again from 0; moving forward continues from where it was.
    if (passed > c.size() || (passed > 0 && c[passed - 1].frame > frame)) passed = 0; // back
    while (passed < c.size() && c[passed].frame <= frame) passed++;
    return passed == 0 ? 0 : c[passed - 1].keys;
}

unsigned keysAt(const KeyScript& script, int frame) {
    const std::vector<KeyChange>& c = script.changes;
    // The first change after the frame is found by halving, and the one before it is in force;
    // with none before it, no key is held yet.
    auto after = std::upper_bound(c.begin(), c.end(), frame,
                                  [](long long f, const KeyChange& k) { return f < k.frame; });
    return after == c.begin() ? 0 : (after - 1)->keys;
}

// Joins equal neighbours into one line and leaves out runs without keys: {8, 8, 0, 16} gives "1-2
// right" and "4 space".
std::string keyScriptText(const std::vector<unsigned>& keysPerFrame) {
    std::string text;
    size_t n = keysPerFrame.size();
    for (size_t i = 0; i < n;) {
        size_t j = i;
        while (j + 1 < n && keysPerFrame[j + 1] == keysPerFrame[i]) j++;
        if (keysPerFrame[i]) {
            text += std::to_string(i + 1);
            if (j > i) text += "-" + std::to_string(j + 1);
            for (int k = 0; k < keyKinds; k++)
                if (keysPerFrame[i] & (1u << k)) text += std::string(" ") + keyNames[k];
            text += "\n";
        }
        i = j + 1;
    }
    return text;
}
