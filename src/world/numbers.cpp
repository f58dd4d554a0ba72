// Turning doubles into integers and text into numbers.
#include "numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

size_t skipDigits(std::string_view text, size_t i) {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') i++;
    return i;
}

} // namespace

size_t numberLength(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) i++;
    size_t digitsStart = i;
    i = skipDigits(text, i);
    size_t digits = i - digitsStart;
    if (i < text.size() && text[i] == '.') {
        size_t fraction = skipDigits(text, i + 1);
        digits += fraction - (i + 1);
        i = fraction;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) e++;
        size_t end = skipDigits(text, e);
        if (end > e) i = end;
    }
    return i;
}

bool leadingNumber(std::string_view text, double& value) {
    value = 0;
    size_t length = numberLength(text);
    if (length == 0) return false;
    // from_chars takes no plus sign and ignores the locale.
    size_t start = text[0] == '+' ? 1 : 0;
    // Too large or too small for a double: strtod says which (the game never sets a locale).
    // Both round correctly, so where the library has no from_chars for doubles
    // (the browser's), strtod alone gives the same values.
#if defined(__cpp_lib_to_chars)
    auto result = std::from_chars(text.data() + start, text.data() + length, value);
    if (result.ec == std::errc::result_out_of_range)
#endif
        value = std::strtod(std::string(text.substr(start, length - start)).c_str(), nullptr);
    return true;
}

int numberValue(std::string_view text) {
    double v;
    return leadingNumber(text, v) ? nearest(v) : 0;
}

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::string decimal(int n) {
    return std::to_string(n);
}

std::string fileDecimal(int n) {
    std::string text = n < 0 ? "" : " ";
    return text += std::to_string(n);
}

namespace {
int saturate(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}
} // namespace

int saturatingAdd(int a, int b) {
    return saturate(static_cast<long long>(a) + b);
}
int saturatingMultiply(int a, int b) {
    return saturate(static_cast<long long>(a) * b);
}
