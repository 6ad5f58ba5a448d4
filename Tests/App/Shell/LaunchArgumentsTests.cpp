#include "Shell/LaunchArguments.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(LaunchArguments, LoginFlagAndFilesMadeAbsolute)
{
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
    EXPECT_EQ(LaunchArguments{}.request(), InstanceRequest{});
    const LaunchArguments files{false, {QStringLiteral("/a.png")}};
    EXPECT_EQ(files.request(), (InstanceRequest{InstanceRequest::Kind::open, {QStringLiteral("/a.png")}}));
}

} // namespace
} // namespace quillora
