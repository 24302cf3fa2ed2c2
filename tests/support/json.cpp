#include "support/json.h"

#include <cstdlib>
#include <stdexcept>

namespace brizolan::testing {

namespace {

struct Parser {
    const std::string& s;
    std::size_t i = 0;

    void Space() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) ++i;
    }
    void Expect(char c) {
        Space();
        if (i >= s.size() || s[i] != c)
            throw std::runtime_error("JSON: expected " + std::string(1, c));
        ++i;
    }
    std::string String() {
        Expect('"');
        std::string out;
        while (i < s.size() && s[i] != '"') {
            if (s[i] == '\\') {
                ++i;
                if (s[i] == 'u') {
                    out += static_cast<char>(std::strtol(s.substr(i + 1, 4).c_str(), nullptr, 16));
                    i += 5;
                    continue;
                }
                out += s[i] == 'n' ? '\n' : s[i];
                ++i;
            } else {
                out += s[i++];
            }
        }
        ++i;
        return out;
    }
    Json Value() {
        Space();
        const char c = s.at(i);
        if (c == '{') {
            ++i;
            std::map<std::string, Json> m;
            Space();
            if (s[i] == '}') return ++i, Json{m};
            for (;;) {
                std::string key = String();
                Expect(':');
                m[key] = Value();
                Space();
                if (s[i++] == '}') return Json{m};
            }
        }
        if (c == '[') {
            ++i;
            std::vector<Json> a;
            Space();
            if (s[i] == ']') return ++i, Json{a};
            for (;;) {
                a.push_back(Value());
                Space();
                if (s[i++] == ']') return Json{a};
            }
        }
        if (c == '"') return Json{String()};
        if (s.compare(i, 4, "true") == 0) return i += 4, Json{true};
        if (s.compare(i, 5, "false") == 0) return i += 5, Json{false};
        if (s.compare(i, 4, "null") == 0) return i += 4, Json{nullptr};
        char* end = nullptr;
        const double d = std::strtod(s.c_str() + i, &end);
        i = static_cast<std::size_t>(end - s.c_str());
        return Json{d};
    }
};

}  // namespace

Json ParseJson(const std::string& text) {
    Parser p{text};
    return p.Value();
}

}  // namespace brizolan::testing
