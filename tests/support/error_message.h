#pragma once
// The one way the tests read an error's message: what an action throws, as text.
#include <functional>
#include <string>

#include "platform/error.h"

namespace brizolan::testing {

// The message of the error of type Error that the action throws; "" when it throws none.
// Any other exception passes on and fails the test.
template <class Error = GameError>
std::string ErrorMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

}  // namespace brizolan::testing
