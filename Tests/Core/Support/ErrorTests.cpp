#include "Support/Error.h"

#include "Support/ExpectedMatchers.h"

#include <QFileDevice>

#include <gtest/gtest.h>

using namespace quillora;

TEST(Error, EachCodeHasItsDomainAndNumberAndIsFoundFromThem)
{
    struct Case {
        ErrorCode code;
        const char* domain;
        int number;
    };
    const Case cases[] = {
        {ErrorCode::typeMismatch, "Quillora.Decoding", 1},
        {ErrorCode::keyNotFound, "Quillora.Decoding", 2},
        {ErrorCode::valueNotFound, "Quillora.Decoding", 3},
        {ErrorCode::dataCorrupted, "Quillora.Decoding", 4},
        {ErrorCode::nonFiniteNumber, "Quillora.JSON", 1},
        {ErrorCode::invalidHotKeyBinding, "Quillora.HotKeyBinding", 1},
        {ErrorCode::invalidHotKeyOverrides, "Quillora.HotKeyOverrides", 1},
        {ErrorCode::importUndecodable, "Quillora.Import", 1},
        {ErrorCode::importTooLarge, "Quillora.Import", 2},
        {ErrorCode::importUnreadableFile, "Quillora.Import", 3},
        {ErrorCode::libraryEncodePng, "Quillora.Library", 1},
        {ErrorCode::libraryFolderTaken, "Quillora.Library", 2},
    };
    for (const Case& c : cases) {
        const Error error(c.code, QStringLiteral("m"));
        EXPECT_EQ(error.domain, QLatin1String(c.domain)) << c.domain << c.number;
        EXPECT_EQ(error.code, c.number) << c.domain;
        // Spelt out by code that still names domain and number, it is the same error.
        EXPECT_EQ(Error(QLatin1String(c.domain), c.number, QStringLiteral("m")), error);
        EXPECT_TRUE(Error(QLatin1String(c.domain), c.number, QString()).is(c.code)) << c.domain << c.number;
    }
    EXPECT_EQ(Error(QStringLiteral("Quillora.Decoding"), 9, QString()).errorCode(), std::nullopt);
    EXPECT_EQ(Error(QStringLiteral("Elsewhere"), 1, QString()).errorCode(), std::nullopt);
}

TEST(Error, FileErrorsKeepQtsCodeAndContextGoesInFront)
{
    const Error file = Errors::fileError(QFileDevice::WriteError, QStringLiteral("disk full"));
    EXPECT_EQ(file.domain, QStringLiteral("Quillora.File"));
    EXPECT_EQ(file.code, int(QFileDevice::WriteError));
    EXPECT_TRUE(file.is(ErrorCode::fileOperation));

    const Error inner(ErrorCode::keyNotFound, QStringLiteral("No value"));
    const Error outer = inner.inContext(QStringLiteral("style")).inContext(QStringLiteral("annotations[0]"));
    EXPECT_EQ(outer.message, QStringLiteral("annotations[0]: style: No value"));
    EXPECT_TRUE(outer.is(ErrorCode::keyNotFound));
}

TEST(ExpectedMatchers, NameTheErrorOnFailure)
{
    const Expected<int> failed = Error(ErrorCode::dataCorrupted, QStringLiteral("bad date"));
    EXPECT_THAT(failed, test::HasError(ErrorCode::dataCorrupted));
    EXPECT_THAT(failed, ::testing::Not(test::HasError(ErrorCode::typeMismatch)));
    EXPECT_THAT(failed, ::testing::Not(test::IsOk()));
    EXPECT_THAT(Expected<int>(3), test::IsOk());
    EXPECT_THAT(Expected<int>(3), ::testing::Not(test::HasError(ErrorCode::dataCorrupted)));
    ::testing::StringMatchResultListener listener;
    EXPECT_FALSE(::testing::ExplainMatchResult(test::IsOk(), failed, &listener));
    EXPECT_EQ(listener.str(), "failed with Quillora.Decoding 4: bad date");
}
