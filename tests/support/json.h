#pragma once
// The trace's lines read back in tests: parsed by nlohmann's JSON library, which throws on
// text that is not JSON, and held as plain values; a missing key or index, or a value of
// another type than asked for, throws too.
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace brizolan::testing {

struct Json {
    std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>,
                 std::map<std::string, Json>>
        Value;

    const Json& operator[](const std::string& key) const {
        return std::get<std::map<std::string, Json>>(Value).at(key);
    }
    const Json& operator[](std::size_t i) const { return std::get<std::vector<Json>>(Value).at(i); }
    std::size_t Size() const { return std::get<std::vector<Json>>(Value).size(); }
    double Number() const { return std::get<double>(Value); }
    // Drops the fraction: 3.9 gives 3.
    int Int() const { return static_cast<int>(std::get<double>(Value)); }
    bool Bool() const { return std::get<bool>(Value); }
    const std::string& Text() const { return std::get<std::string>(Value); }
    // For keys that may be missing, where operator[] would throw.
    bool Has(const std::string& key) const {
        return std::get<std::map<std::string, Json>>(Value).count(key) > 0;
    }
};

Json ParseJson(const std::string& text);

}  // namespace brizolan::testing
