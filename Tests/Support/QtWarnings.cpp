/*
 * Turns Qt's messages into test failures through a process-wide message handler. Each message is
 * checked against the fixed table of allowed fragments and then against the fragments expected at
 * that moment, which ExpectQtWarning objects add and remove. The handler then passes it on to the
 * one installed before. Output captured from another program goes through the same table, but not
 * through the expected list.
 */
#include "Support/QtWarnings.h"

#include <gtest/gtest.h>

#include <QList>
#include <QMutex>
#include <QPair>
#include <QRegularExpression>

#include <iterator>

namespace quillora::test {

// Fragments match anywhere in the text. The null entry ends the search loop, so it must stay last.
const AllowedQtMessage allowedQtMessages[] = {
    {"This plugin does not support propagateSizeHints()",
     "the offscreen platform has no window manager to pass size hints to"},
    {"This plugin does not support raise()", "the offscreen platform stacks no windows"},
    {"This plugin does not support setting window masks", "the offscreen platform shapes no windows"},
    {"This plugin does not support grabbing the keyboard", "the offscreen platform has no keyboard to grab"},
    {"No such signal QPlatformNativeInterface::systemTrayWindowChanged",
     "Qt's tray icon listens for an XEmbed tray signal that the offscreen platform does not have"},
    {"Failed to load client buffer integration: \"shm-only\"",
     "sanitized Wayland runs name an integration Qt does not have, so that it draws through shared memory"},
    {"Available client buffer integrations:", "Qt's follow-up to the message above"},
    {"The X11 connection broke", "Qt's last word when the display goes, which one end-to-end test brings about"},
    {nullptr, nullptr},
};

namespace {

QtMessageHandler previousHandler = nullptr;

// The fragments expected now, each with how many messages matched it; warnings may come from
// worker threads.
QMutex expectedLock;
QList<QPair<QString, int>> expected;

// Counts the message for the first matching fragment only, so with two overlapping expectations
// the earlier one gets it.
bool takeExpected(const QString& text)
{
    const QMutexLocker locker(&expectedLock);
    for (auto& [fragment, seen] : expected) {
        if (text.contains(fragment)) {
            ++seen;
            return true;
        }
    }
    return false;
}

const char* typeName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "message";
}

void failOnWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The default category is left out, so an uncategorised message reads as its text alone, while
    // others read "category: text".
    const QString text = context.category && qstrcmp(context.category, "default") != 0
                             ? QString::fromUtf8(context.category) + QStringLiteral(": ") + message
                             : message;
    // The order matters: the expected list is asked only about messages the table does not allow.
    // A debug message or an allowed one therefore never satisfies an ExpectQtWarning.
    if (isUnexpectedQtMessage(type, text) && !takeExpected(text))
        ADD_FAILURE() << "Qt " << typeName(type) << ": " << text.toStdString();
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool isUnexpectedQtMessage(QtMsgType type, const QString& text)
{
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg)
        return false;
    for (const AllowedQtMessage* allowed = allowedQtMessages; allowed->fragment; ++allowed)
        if (text.contains(QLatin1String(allowed->fragment)))
            return false;
    return true;
}

void failTestsOnQtWarnings()
{
    // To be called once: a second call would store failOnWarnings as its own predecessor, and the
    // next message would recurse without end.
    previousHandler = qInstallMessageHandler(failOnWarnings);
}

ExpectQtWarning::ExpectQtWarning(const QString& fragment) : m_fragment(fragment)
{
    const QMutexLocker locker(&expectedLock);
    expected.append({fragment, 0});
}

ExpectQtWarning::~ExpectQtWarning()
{
    // The count is taken out under the lock and checked after its release, since the mutex is not
    // recursive and a message logged during the check would need it.
    int seen = 0;
    {
        const QMutexLocker locker(&expectedLock);
        for (qsizetype i = expected.size() - 1; i >= 0; --i) {
            if (expected[i].first == m_fragment) {
                seen = expected.takeAt(i).second;
                break;
            }
        }
    }
    EXPECT_GT(seen, 0) << "no Qt warning containing \"" << m_fragment.toStdString() << "\" came";
}

QStringList unexpectedQtMessages(const QString& output)
{
    // Multiline mode lets ^ and $ match at each line. "qt-warning: a.b: text" gives the type
    // "warning" and the text "a.b: text", the form the table is matched against; debug and info
    // lines do not match at all.
    static const QRegularExpression marked(QStringLiteral("^qt-(warning|critical|fatal): (.*)$"),
                                           QRegularExpression::MultilineOption);
    QStringList unexpected;
    for (auto it = marked.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QtMsgType type = match.captured(1) == QLatin1String("warning")    ? QtWarningMsg
                               : match.captured(1) == QLatin1String("critical") ? QtCriticalMsg
                                                                                : QtFatalMsg;
        if (isUnexpectedQtMessage(type, match.captured(2)))
            unexpected.append(match.captured(0));
    }
    return unexpected;
}

} // namespace quillora::test
