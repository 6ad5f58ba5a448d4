#include "Support/Error.h"

namespace quillora {

namespace {

struct Row {
    ErrorCode value;
    const char* domain;
    int number;
};

// The numbers are the ones earlier versions reported, so logs and messages keep their meaning.
constexpr Row kCodes[] = {
    {ErrorCode::typeMismatch, "Quillora.Decoding", 1},
    {ErrorCode::keyNotFound, "Quillora.Decoding", 2},
    {ErrorCode::valueNotFound, "Quillora.Decoding", 3},
    {ErrorCode::dataCorrupted, "Quillora.Decoding", 4},
    {ErrorCode::nonFiniteNumber, "Quillora.JSON", 1},
    {ErrorCode::invalidHotKeyBinding, "Quillora.HotKeyBinding", 1},
    {ErrorCode::invalidHotKeyOverrides, "Quillora.HotKeyOverrides", 1},
    {ErrorCode::fileOperation, "Quillora.File", 0},
    {ErrorCode::importUndecodable, "Quillora.Import", 1},
    {ErrorCode::importTooLarge, "Quillora.Import", 2},
    {ErrorCode::importUnreadableFile, "Quillora.Import", 3},
    {ErrorCode::libraryEncodePng, "Quillora.Library", 1},
    {ErrorCode::libraryFolderTaken, "Quillora.Library", 2},
    {ErrorCode::demoImageUnavailable, "Quillora.Demo", 1},
};

const Row& rowOf(ErrorCode code)
{
    for (const Row& row : kCodes)
        if (row.value == code)
            return row;
    return kCodes[0];
}

} // namespace

Error::Error(ErrorCode errorCode, QString message)
    : domain(QLatin1String(rowOf(errorCode).domain))
    , code(rowOf(errorCode).number)
    , message(std::move(message))
{
}

Error::Error(QString domain, int code, QString message)
    : domain(std::move(domain))
    , code(code)
    , message(std::move(message))
{
}

std::optional<ErrorCode> Error::errorCode() const
{
    for (const Row& row : kCodes)
        if (domain == QLatin1String(row.domain) && (code == row.number || row.value == ErrorCode::fileOperation))
            return row.value;
    return std::nullopt;
}

Error Error::inContext(const QString& context) const
{
    return Error(domain, code, context + QStringLiteral(": ") + message);
}

namespace Errors {

Error fileError(int fileError, QString message)
{
    Error error(ErrorCode::fileOperation, std::move(message));
    error.code = fileError;
    return error;
}

Error nonFiniteNumber()
{
    return Error(ErrorCode::nonFiniteNumber, QStringLiteral("Unable to encode a non-finite number in JSON."));
}

} // namespace Errors

} // namespace quillora
