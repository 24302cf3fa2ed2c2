/*
 * Turns JSON text into the plain Json tree in two steps: nlohmann parses the whole text, then
 * Plain copies its nodes recursively, so nothing returned refers to the parser's tree.
 */
#include "support/json.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace brizolan::testing {

namespace {

// nlohmann's tree as the plain one the tests read, every number a double.
Json Plain(const nlohmann::json& node) {
    if (node.is_null()) return Json{nullptr};
    if (node.is_boolean()) return Json{node.get<bool>()};
    // Integers take this branch too, so whole numbers are sure to stay exact only up to 2^53 in
    // magnitude.
    if (node.is_number()) return Json{node.get<double>()};
    if (node.is_string()) return Json{node.get<std::string>()};
    if (node.is_array()) {
        std::vector<Json> items;
        items.reserve(node.size());
        for (const nlohmann::json& item : node) items.push_back(Plain(item));
        return Json{std::move(items)};
    }
    if (node.is_object()) {
        std::map<std::string, Json> members;
        for (const auto& [key, value] : node.items()) members.emplace(key, Plain(value));
        return Json{std::move(members)};
    }
    throw std::runtime_error("JSON: a value of type " + std::string(node.type_name()));
}

}  // namespace

Json ParseJson(const std::string& text) {
    return Plain(nlohmann::json::parse(text));
}

}  // namespace brizolan::testing
