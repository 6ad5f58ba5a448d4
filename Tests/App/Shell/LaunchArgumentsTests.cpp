/*
 * Feeds tables of command lines to LaunchArguments::parse and compares the login flag, files,
 * action and refused action name that come out. The directory passed as second argument stands for
 * the working directory, so the expected paths do not depend on where the tests run. Separately,
 * values built by hand go through request() to show which InstanceRequest each becomes.
 */
#include "Shell/LaunchArguments.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(LaunchArguments, LoginFlagAndFilesMadeAbsolute)
{
    // Every list begins with the program's name, as argv does, and that name must not turn up
    // among the files. Relative names resolve against /home/u/pics with the dots folded away:
    // "../b.png" becomes "/home/u/b.png". A file URL is decoded, so %20 turns into a space.
    struct Case {
        const char* name;
        QStringList arguments;
        bool autostart;
        QStringList files;
    } const cases[] = {
        {"nothing", {"quillora"}, false, {}},
        {"login", {"quillora", "--autostart"}, true, {}},
        {"relative and absolute",
         {"quillora", "shot.png", "../b.png", "/tmp/c d.png"},
         false,
         {"/home/u/pics/shot.png", "/home/u/b.png", "/tmp/c d.png"}},
        {"file URL", {"quillora", "file:///tmp/a%20b.png"}, false, {"/tmp/a b.png"}},
        {"unknown options skipped", {"quillora", "--verbose", "x.png"}, false, {"/home/u/pics/x.png"}},
        {"after --, dashes are names",
         {"quillora", "--", "-odd.png", "--autostart"},
         false,
         {"/home/u/pics/-odd.png", "/home/u/pics/--autostart"}},
    };
    for (const Case& c : cases) {
        const auto parsed = LaunchArguments::parse(c.arguments, QStringLiteral("/home/u/pics"));
        EXPECT_EQ(parsed.autostart, c.autostart) << c.name;
        EXPECT_EQ(parsed.files, c.files) << c.name;
    }
    // With nothing asked for, the request equals a default InstanceRequest.
    EXPECT_EQ(LaunchArguments{}.request(), InstanceRequest{});
    const LaunchArguments files{false, {QStringLiteral("/a.png")}};
    EXPECT_EQ(files.request(), (InstanceRequest{InstanceRequest::Kind::open, {QStringLiteral("/a.png")}}));
}

// The unknown name has three states: nullopt when no refusal is due, an empty string when --action
// has no name, and the text itself when no action matches. Matching respects case, so "Area" is
// refused while "area" starts a capture. After "--" the word --action is an ordinary file name and
// sets neither field.
TEST(LaunchArguments, AnActionByNameAndAnUnknownOneKeptForTheRefusal)
{
    struct Case {
        const char* name;
        QStringList arguments;
        std::optional<GlobalHotKeyAction> action;
        std::optional<QString> unknown;
    } const cases[] = {
        {"area", {"quillora", "--action", "area"}, GlobalHotKeyAction::captureArea, std::nullopt},
        {"joined", {"quillora", "--action=fullscreen"}, GlobalHotKeyAction::captureFullscreen, std::nullopt},
        {"quick comment",
         {"quillora", "--action", "quick-comment"},
         GlobalHotKeyAction::quickCommentArea,
         std::nullopt},
        {"editor", {"quillora", "--action", "editor"}, GlobalHotKeyAction::openEditor, std::nullopt},
        {"repeat after the login flag",
         {"quillora", "--autostart", "--action", "repeat"},
         GlobalHotKeyAction::repeatLastArea,
         std::nullopt},
        {"unknown", {"quillora", "--action", "Area"}, std::nullopt, QStringLiteral("Area")},
        {"name missing", {"quillora", "--action"}, std::nullopt, QString()},
        {"joined and empty", {"quillora", "--action="}, std::nullopt, QString()},
        {"after --, a file", {"quillora", "--", "--action"}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = LaunchArguments::parse(c.arguments, QStringLiteral("/home/u"));
        EXPECT_EQ(parsed.action, c.action) << c.name;
        // QString treats null and empty as equal, so "--action" and "--action=" can share the same
        // expected value.
        EXPECT_EQ(parsed.unknownAction, c.unknown) << c.name;
    }
    // The action's name is not taken for a file.
    EXPECT_TRUE(LaunchArguments::parse({"quillora", "--action", "area"}, QStringLiteral("/home/u")).files.isEmpty());
    LaunchArguments scrolling;
    scrolling.action = GlobalHotKeyAction::captureScrolling;
    EXPECT_EQ(scrolling.request(),
              (InstanceRequest{InstanceRequest::Kind::action, {}, false, GlobalHotKeyAction::captureScrolling}));
}

} // namespace
} // namespace quillora
