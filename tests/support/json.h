#pragma once
// Just enough JSON to read the trace lines back in tests.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace brizolan::testing {

struct Json {
    std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>,
                 std::map<std::string, Json>>
        v;

    const Json& operator[](const std::string& key) const {
        return std::get<std::map<std::string, Json>>(v).at(key);
    }
    const Json& operator[](std::size_t i) const { return std::get<std::vector<Json>>(v).at(i); }
    std::size_t size() const { return std::get<std::vector<Json>>(v).size(); }
    double num() const { return std::get<double>(v); }
    int i() const { return static_cast<int>(std::get<double>(v)); }
    bool b() const { return std::get<bool>(v); }
    const std::string& str() const { return std::get<std::string>(v); }
    bool has(const std::string& key) const {
        return std::get<std::map<std::string, Json>>(v).count(key) > 0;
    }
};

Json ParseJson(const std::string& text);

}  // namespace brizolan::testing
