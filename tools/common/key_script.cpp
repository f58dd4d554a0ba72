// Key scripts.
#include "key_script.h"

#include "platform/files.h"

#include <charconv>
#include <sstream>

namespace {

bool parseFrame(const std::string& word, int& frame) {
    const char* end = word.data() + word.size();
    auto result = std::from_chars(word.data(), end, frame);
    return result.ec == std::errc{} && result.ptr == end && frame >= 1;
}

bool parseSpan(const std::string& word, KeySpan& span) {
    size_t dash = word.find('-');
    if (dash == std::string::npos) {
        if (!parseFrame(word, span.from)) return false;
        span.to = span.from;
        return true;
    }
    return parseFrame(word.substr(0, dash), span.from) &&
           parseFrame(word.substr(dash + 1), span.to) && span.from <= span.to;
}

int keyIndex(const std::string& name) {
    for (int k = 0; k < keyKinds; k++)
        if (name == keyNames[k]) return k;
    return -1;
}

bool parseLine(std::string_view line, KeyScript& script, std::string& problem) {
    std::istringstream words{std::string(line.substr(0, line.find('#')))};
    std::string word;
    if (!(words >> word)) return true;
    KeySpan span{0, 0, 0};
    if (!parseSpan(word, span)) {
        problem = "bad frame span '" + word + "'";
        return false;
    }
    while (words >> word) {
        int k = keyIndex(word);
        if (k < 0) {
            problem = "unknown key '" + word + "'";
            return false;
        }
        span.keys |= 1u << k;
    }
    script.spans.push_back(span);
    return true;
}

} // namespace

bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error) {
    script.spans.clear();
    int lineNumber = 0;
    bool ok = true;
    forEachLine(text, [&](std::string_view line) {
        lineNumber++;
        std::string problem;
        if (ok && !parseLine(line, script, problem)) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            ok = false;
        }
    });
    return ok;
}

unsigned keysAt(const KeyScript& script, int frame) {
    unsigned keys = 0;
    for (const KeySpan& s : script.spans)
        if (s.from <= frame && frame <= s.to) keys |= s.keys;
    return keys;
}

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
