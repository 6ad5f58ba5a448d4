#pragma once

#include <QString>

namespace quillora {

// A failure handed across module borders instead of an exception.
struct Error {
    QString domain;
    int code = 0;
    QString message;

    friend bool operator==(const Error&, const Error&) = default;
};

} // namespace quillora
