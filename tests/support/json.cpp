/*
 * Reads one JSON value from a string by recursive descent. Value looks at the first character
 * after white space and picks the kind; for objects and arrays it calls itself for the parts. The
 * methods share the position at_, which they leave just past what they consumed.
 */
#include "support/json.h"

#include <cstdlib>
#include <stdexcept>

namespace brizolan::testing {

namespace {

class Parser {
  public:
    explicit Parser(const std::string& text) : text_(text) {}

    void Space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\t' || text_[at_] == '\r'))
            ++at_;
    }
    void Expect(char c) {
        Space();
        if (at_ >= text_.size() || text_[at_] != c)
            throw std::runtime_error("JSON: expected " + std::string(1, c));
        ++at_;
    }
    std::string String() {
        Expect('"');
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] == '\\') {
                ++at_;
                if (text_[at_] == 'u') {
                    out += static_cast<char>(
                        std::strtol(text_.substr(at_ + 1, 4).c_str(), nullptr, 16));
                    at_ += 5;
                    continue;
                }
                out += text_[at_] == 'n' ? '\n' : text_[at_];
                ++at_;
            } else {
                out += text_[at_++];
            }
        }
        ++at_;
        return out;
    }
    Json Value() {
        Space();
        // at throws std::out_of_range when nothing but white space is left.
        const char c = text_.at(at_);
        if (c == '{') {
            ++at_;
            std::map<std::string, Json> m;
            Space();
            if (text_[at_] == '}') return ++at_, Json{m};
            for (;;) {
                std::string key = String();
                Expect(':');
                m[key] = Value();
                Space();
                // This takes the character after the member either way: a brace ends the object, a
                // comma leads on to the next key.
                if (text_[at_++] == '}') return Json{m};
            }
        }
        if (c == '[') {
            ++at_;
            std::vector<Json> a;
            Space();
            if (text_[at_] == ']') return ++at_, Json{a};
            for (;;) {
                a.push_back(Value());
                Space();
                if (text_[at_++] == ']') return Json{a};
            }
        }
        if (c == '"') return Json{String()};
        if (text_.compare(at_, 4, "true") == 0) return at_ += 4, Json{true};
        if (text_.compare(at_, 5, "false") == 0) return at_ += 5, Json{false};
        if (text_.compare(at_, 4, "null") == 0) return at_ += 4, Json{nullptr};
        char* end = nullptr;
        // strtod sets end to the first character it did not use, which gives the new position: for
        // "12," at_ moves by two.
        const double d = std::strtod(text_.c_str() + at_, &end);
        at_ = static_cast<std::size_t>(end - text_.c_str());
        return Json{d};
    }

  private:
    // Held by reference, so the text must outlive the parser.
    const std::string& text_;
    std::size_t at_ = 0;
};

}  // namespace

Json ParseJson(const std::string& text) {
    Parser p(text);
    return p.Value();
}

}  // namespace brizolan::testing
