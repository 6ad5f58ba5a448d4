// Where a name typed in the save dialog is written and in which format.
#include "Export/SaveTarget.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

using F = ExportImageFormat;

// Used to write the settings' format whatever the name said: "x.jpg" held PNG bytes.
TEST(SaveTarget, TheNameDecidesTheFormatAndANameWithoutOneGetsTheSelected)
{
    // The first two fields are the input, the last two the expected result.
    struct Case {
        const char* typed;
        F selected;
        const char* path;
        F format;
    };
    // A known suffix beats the selected format, in any case, and is kept as typed; "heif" counts
    // as HEIC. An unknown suffix stays and gets the selected one after it, so "x.txt" becomes
    // "x.txt.jpg". A trailing dot is not doubled, a name that is only ".png" has no suffix, and
    // dots in folder names do not count.
    const Case cases[] = {
        {"/d/x", F::png, "/d/x.png", F::png},           {"/d/x", F::jpeg, "/d/x.jpg", F::jpeg},
        {"/d/x.", F::webp, "/d/x.webp", F::webp},       {"/d/x.jpg", F::png, "/d/x.jpg", F::jpeg},
        {"/d/x.JPEG", F::png, "/d/x.JPEG", F::jpeg},    {"/d/x.webp", F::jpeg, "/d/x.webp", F::webp},
        {"/d/x.PNG", F::jpeg, "/d/x.PNG", F::png},      {"/d/x.heif", F::png, "/d/x.heif", F::heic},
        {"/d/x.txt", F::jpeg, "/d/x.txt.jpg", F::jpeg}, {"/d/shot.2024.png", F::heic, "/d/shot.2024.png", F::png},
        {"/d/.png", F::jpeg, "/d/.png.jpg", F::jpeg},   {"/d.png/x", F::png, "/d.png/x.png", F::png},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const SaveTarget::Target target = SaveTarget::resolve(QString::fromUtf8(c.typed), c.selected);
        EXPECT_EQ(target.path, QString::fromUtf8(c.path));
        EXPECT_EQ(target.format, c.format);
        EXPECT_EQ(SaveTarget::formatNamedBy(target.path), c.format) << "the name always says what the bytes are";
    }
}

TEST(SaveTarget, AFallbackEncodingRenamesTheFileAndTheChosenFormatComesFirst)
{
    // The old suffix is replaced, not added to, whatever its case. A name that already fits comes
    // back unchanged.
    EXPECT_EQ(SaveTarget::renamedFor(QStringLiteral("/d/x.webp"), F::png), QStringLiteral("/d/x.png"));
    EXPECT_EQ(SaveTarget::renamedFor(QStringLiteral("/d/x.HEIC"), F::png), QStringLiteral("/d/x.png"));
    EXPECT_EQ(SaveTarget::renamedFor(QStringLiteral("/d/x.png"), F::png), QStringLiteral("/d/x.png"));
    // The chosen format moves to the front and the others keep the order PNG, JPEG, WebP, HEIC.
    EXPECT_EQ(SaveTarget::offeredFormats(F::webp), (std::vector<F>{F::webp, F::png, F::jpeg, F::heic}));
    EXPECT_EQ(SaveTarget::offeredFormats(F::png), (std::vector<F>{F::png, F::jpeg, F::webp, F::heic}));
}

} // namespace
} // namespace quillora
