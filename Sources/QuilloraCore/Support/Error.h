#pragma once

#include <QString>

#include <optional>

namespace quillora {

// Every kind of failure the program reports. Each belongs to a domain with a number in it (the
// pair a message or a log shows), both derived from the code in one table (Error.cpp).
enum class ErrorCode {
    // "Quillora.Decoding": stored data that does not read.
    typeMismatch, // a value of the wrong form
    keyNotFound, // a required member is missing
    valueNotFound, // a required member is null
    dataCorrupted, // a malformed identifier, date or Base64 string, or an unknown case name
    // "Quillora.JSON"
    nonFiniteNumber, // JSON has no form for infinities and NaN
    // "Quillora.HotKeyBinding", "Quillora.HotKeyOverrides"
    invalidHotKeyBinding,
    invalidHotKeyOverrides,
    // "Quillora.File": a file read or write; the number is Qt's QFileDevice::FileError.
    fileOperation,
    // "Quillora.Import"
    importUndecodable,
    importTooLarge,
    importUnreadableFile,
    // "Quillora.Library"
    libraryEncodePng,
    libraryFolderTaken, // the library's folder was replaced and another program writes it now
    // "Quillora.Demo"
    demoImageUnavailable,
};

// A failure handed across module borders instead of an exception.
struct Error {
    QString domain;
    int code = 0;
    QString message;

    Error() = default;
    // The domain and number of the code (for fileOperation, number 0; see fileError).
    Error(ErrorCode errorCode, QString message);
    // The domain and number spelt out: the capture and scrolling layers keep their own typed
    // enumerations, each with one domain of its own.
    Error(QString domain, int code, QString message);

    // The code of the domain and number; none for a pair that names no code.
    std::optional<ErrorCode> errorCode() const;
    bool is(ErrorCode errorCode) const { return this->errorCode() == errorCode; }
    // The same error with "<context>: " in front of its message, so a failure names where it happened.
    Error inContext(const QString& context) const;

    friend bool operator==(const Error&, const Error&) = default;
};

// Factories for the errors whose number or message is not just the code's.
namespace Errors {
// A file operation that failed with Qt's QFileDevice::FileError `fileError`.
Error fileError(int fileError, QString message);
Error nonFiniteNumber();
} // namespace Errors

} // namespace quillora
