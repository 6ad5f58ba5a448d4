#include "Platform/Wayland/WaylandClipboard.h"
#include "Support/FakeClipboard.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// Stands in for wl-copy in the foreground: keeps its arguments and what it read, then serves it
// (through the wl-paste beside it) until replace() stands for another program's selection; or
// fails at once when asked to.
class FakeWlCopy {
public:
    // Writes both scripts. The path is set in the body because it needs m_dir, which is declared
    // after it and so is constructed later.
    explicit FakeWlCopy(int exitCode = 0)
    {
        path = m_dir.filePath(QStringLiteral("wl-copy"));
        const QString dir = m_dir.path();
        // Serving ends on its own after ten seconds, so that no stand-in outlives its test for long.
        const QString serve = exitCode == 0 ? QStringLiteral("for i in $(seq 500); do [ -e '%1/replaced' ] && exit 0; "
                                                             "sleep 0.02; done\n")
                                                  .arg(dir)
                                            : QStringLiteral("exit %1\n").arg(exitCode);
        // A failing one takes the bytes and serves nothing.
        const QString keep = exitCode == 0
                                 ? QStringLiteral("cat > '%1/input.part'\nmv '%1/input.part' '%1/input'\n").arg(dir)
                                 : QStringLiteral("cat > /dev/null\n");
        script(path, QStringLiteral("#!/bin/sh\necho \"$@\" > '%1/args'\n").arg(dir) + keep + serve);
        script(m_dir.filePath(QStringLiteral("wl-paste")),
               QStringLiteral("#!/bin/sh\n[ -e '%1/replaced' ] || cat '%1/input'\n").arg(dir));
    }
    // The selection another program reads, as Qt would serve it.
    void serve(const QByteArray& bytes) const
    {
        // Fills the same file the wl-copy script would, so wl-paste returns these bytes although
        // wl-copy never ran.
        QFile input(m_dir.filePath(QStringLiteral("input")));
        EXPECT_TRUE(input.open(QIODevice::WriteOnly));
        input.write(bytes);
    }
    void replace() const
    {
        // The empty file is a marker for both scripts: wl-copy stops serving and wl-paste prints
        // nothing.
        QFile replaced(m_dir.filePath(QStringLiteral("replaced")));
        EXPECT_TRUE(replaced.open(QIODevice::WriteOnly));
    }
    // A missing file gives an empty array, so an empty "args" means that wl-copy was not started.
    QByteArray read(const char* name) const
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString path;

private:
    static void script(const QString& path, const QString& text)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        // Closing flushes the text and has to come before the script is run: Linux refuses to
        // execute a file that is still open for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QTemporaryDir m_dir;
};

// A PNG and a TIFF form of one picture. The PNG bytes must equal those passed to serve(), or the
// copy through Qt would not read back.
ClipboardItem capture()
{
    ClipboardItem item;
    item.add(QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG fake"));
    item.add(QStringLiteral("image/tiff"), QByteArrayLiteral("II*"));
    return item;
}

} // namespace

// Qt's copy counts where it reads back; where it does not (the compositor ignored it), the copy
// goes through data-control.
TEST(WaylandClipboardTest, WithOurFocusTheCopyGoesThroughQt)
{
    {
        SCOPED_TRACE("reads back");
        FakeClipboard qt;
        FakeWlCopy wlCopy;
        wlCopy.serve(QByteArrayLiteral("\x89PNG fake"));
        WaylandClipboard clipboard(
            qt, true, [] { return true; }, wlCopy.path);
        EXPECT_TRUE(clipboard.write(capture()));
        EXPECT_EQ(qt.writes, 1);
        EXPECT_TRUE(wlCopy.read("args").isEmpty());
    }
    {
        SCOPED_TRACE("ignored by the compositor");
        FakeClipboard qt;
        FakeWlCopy wlCopy;
        // Nothing was served, so wl-paste has no input to print and the copy through Qt does not
        // read back. Qt is still tried first, hence one write there as well as a wl-copy run.
        WaylandClipboard clipboard(
            qt, true, [] { return true; }, wlCopy.path);
        EXPECT_TRUE(clipboard.write(capture()));
        EXPECT_EQ(qt.writes, 1);
        EXPECT_EQ(wlCopy.read("args"), QByteArrayLiteral("--foreground --type image/png\n"));
        EXPECT_TRUE(clipboard.holdsOwnWrite());
        wlCopy.replace();
    }
    {
        SCOPED_TRACE("no data-control: Qt's answer");
        FakeClipboard qt;
        FakeWlCopy wlCopy;
        WaylandClipboard clipboard(
            qt, false, [] { return true; }, wlCopy.path);
        // Nothing is served here either, yet the copy succeeds: without data-control Qt's own
        // answer is taken as it is.
        EXPECT_TRUE(clipboard.write(capture()));
        EXPECT_TRUE(wlCopy.read("args").isEmpty());
    }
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
        EXPECT_EQ(wlCopy.read("args"), QByteArrayLiteral("--foreground --type image/png\n"));
        EXPECT_EQ(wlCopy.read("input"), QByteArrayLiteral("\x89PNG fake"));
    }
    {
        SCOPED_TRACE("text only: wl-copy gets the text");
        FakeClipboard qt;
        FakeWlCopy wlCopy;
        WaylandClipboard clipboard(
            qt, true, [] { return false; }, wlCopy.path);
        ClipboardItem text;
        // HTML is added first, yet text/plain is the type handed over, so the order of adding does
        // not decide.
        text.add(QStringLiteral("text/html"), QByteArrayLiteral("<b>#FF0000</b>"));
        text.add(QStringLiteral("text/plain"), QByteArrayLiteral("#FF0000"));
        EXPECT_TRUE(clipboard.write(text));
        EXPECT_EQ(wlCopy.read("args"), QByteArrayLiteral("--foreground --type text/plain\n"));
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

// The backend that wrote the contents tells whether they are still its own: Qt's answer after a
// copy through Qt, the wl-copy still serving after one through data-control.
TEST(WaylandClipboardTest, OurOwnCopyIsOursUntilAnotherProgramReplacesIt)
{
    {
        SCOPED_TRACE("through data-control");
        FakeClipboard qt;
        FakeWlCopy wlCopy;
        WaylandClipboard clipboard(
            qt, true, [] { return false; }, wlCopy.path);
        // Before the first write there is nothing of ours to hold.
        EXPECT_FALSE(clipboard.holdsOwnWrite());
        ASSERT_TRUE(clipboard.write(capture()));
        // The compositor announces our own selection back, as any change.
        qt.replaceFromOutside(capture());
        EXPECT_TRUE(clipboard.holdsOwnWrite());
        wlCopy.replace();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !clipboard.holdsOwnWrite(); }, 5000));
    }
    {
        SCOPED_TRACE("through Qt");
        FakeClipboard qt;
        FakeWlCopy wlCopy;
        wlCopy.serve(QByteArrayLiteral("\x89PNG fake"));
        WaylandClipboard clipboard(
            qt, true, [] { return true; }, wlCopy.path);
        ASSERT_TRUE(clipboard.write(capture()));
        EXPECT_TRUE(wlCopy.read("args").isEmpty());
        EXPECT_TRUE(clipboard.holdsOwnWrite());
        // The new contents equal ours byte for byte, and wl-paste would still print the same PNG;
        // the change alone ends ownership.
        qt.replaceFromOutside(capture());
        EXPECT_FALSE(clipboard.holdsOwnWrite());
    }
}
