#include "Platform/Wayland/WaylandClipboard.h"
#include "Support/FakeClipboard.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// Stands in for wl-copy: keeps its arguments and what it read, and fails when asked to.
class FakeWlCopy {
public:
    explicit FakeWlCopy(int exitCode = 0)
    {
        path = m_dir.filePath(QStringLiteral("wl-copy"));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1/args'\ncat > '%1/input'\nexit %2\n")
                         .arg(m_dir.path())
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QByteArray read(const char* name) const
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString path;

private:
    QTemporaryDir m_dir;
};

ClipboardItem capture()
{
    ClipboardItem item;
    item.add(QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG fake"));
    item.add(QStringLiteral("image/tiff"), QByteArrayLiteral("II*"));
    return item;
}

} // namespace

TEST(WaylandClipboardTest, WithOurFocusTheCopyGoesThroughQt)
{
    FakeClipboard qt;
    FakeWlCopy wlCopy;
    WaylandClipboard clipboard(
        qt, true, [] { return true; }, wlCopy.path);
    EXPECT_TRUE(clipboard.write(capture()));
    EXPECT_EQ(qt.writes, 1);
    EXPECT_TRUE(wlCopy.read("args").isEmpty());
}

TEST(WaylandClipboardTest, WithoutFocusTheCopyGoesThroughDataControlOrFails)
{
    {
        SCOPED_TRACE("data-control offered: wl-copy gets the PNG");
        FakeClipboard qt;
        FakeWlCopy wlCopy;
        WaylandClipboard clipboard(
            qt, true, [] { return false; }, wlCopy.path);
        EXPECT_TRUE(clipboard.write(capture()));
        EXPECT_EQ(qt.writes, 0);
        EXPECT_EQ(wlCopy.read("args"), QByteArrayLiteral("--type image/png\n"));
        EXPECT_EQ(wlCopy.read("input"), QByteArrayLiteral("\x89PNG fake"));
    }
    {
        SCOPED_TRACE("text only: wl-copy gets the text");
        FakeClipboard qt;
        FakeWlCopy wlCopy;
        WaylandClipboard clipboard(
            qt, true, [] { return false; }, wlCopy.path);
        ClipboardItem text;
        text.add(QStringLiteral("text/html"), QByteArrayLiteral("<b>#FF0000</b>"));
        text.add(QStringLiteral("text/plain"), QByteArrayLiteral("#FF0000"));
        EXPECT_TRUE(clipboard.write(text));
        EXPECT_EQ(wlCopy.read("args"), QByteArrayLiteral("--type text/plain\n"));
    }
    {
        SCOPED_TRACE("wl-copy fails: so does the copy");
        FakeClipboard qt;
        FakeWlCopy wlCopy(1);
        WaylandClipboard clipboard(
            qt, true, [] { return false; }, wlCopy.path);
        EXPECT_FALSE(clipboard.write(capture()));
    }
    {
        SCOPED_TRACE("wl-copy missing");
        FakeClipboard qt;
        WaylandClipboard clipboard(
            qt, true, [] { return false; }, QStringLiteral("/nonexistent/wl-copy"));
        EXPECT_FALSE(clipboard.write(capture()));
    }
    {
        SCOPED_TRACE("no data-control: a failure, never Qt's silent success");
        FakeClipboard qt;
        FakeWlCopy wlCopy;
        WaylandClipboard clipboard(
            qt, false, [] { return false; }, wlCopy.path);
        EXPECT_FALSE(clipboard.write(capture()));
        EXPECT_EQ(qt.writes, 0);
        EXPECT_TRUE(wlCopy.read("args").isEmpty());
    }
}
