#pragma once

#include "Support/Error.h"
#include "Support/Expected.h"

#include <gmock/gmock.h>

#include <ostream>
#include <sstream>
#include <string>

namespace quillora {

// How gtest shows an Error in a failure.
inline void PrintTo(const Error& error, std::ostream* out)
{
    *out << error.domain().toStdString() << " " << error.number() << ": " << error.message.toStdString();
}

namespace test {

inline std::string describe(const Error& error)
{
    std::ostringstream text;
    PrintTo(error, &text);
    return text.str();
}

// EXPECT_THAT(result, IsOk()): on failure prints the error instead of "false".
MATCHER(IsOk, negation ? "failed" : "succeeded")
{
    if (arg)
        return true;
    *result_listener << "failed with " << describe(arg.error());
    return false;
}

// EXPECT_THAT(result, HasError(ErrorCode::keyNotFound)): failed, with that code.
MATCHER_P(HasError, code, negation ? "did not fail with that code" : "failed with that code")
{
    if (arg) {
        *result_listener << "succeeded";
        return false;
    }
    if (arg.error().is(code))
        return true;
    *result_listener << "failed with " << describe(arg.error());
    return false;
}

} // namespace test
} // namespace quillora
