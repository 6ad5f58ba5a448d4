#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quillora::test {

// Qt's warnings, critical and fatal messages are faults of ours: a painter begun twice, a
// connection to a missing signal, a layout given to a widget that has one. Each makes the running
// test fail, except the few known messages of the platform below, each with its reason.
struct AllowedQtMessage {
    const char* fragment;
    const char* reason;
};
extern const AllowedQtMessage allowedQtMessages[];

// Whether a message of that type and text (its category first, "category: text") is such a fault.
bool isUnexpectedQtMessage(QtMsgType type, const QString& text);

// For the test programs: prints every message as Qt does and fails the current test on an
// unexpected one.
void failTestsOnQtWarnings();

// Within its scope, a warning containing the fragment is one the test brings about on purpose
// (an image over the reader's limit, an icon name without a drawing): it fails nothing, and the
// test fails when no such warning came.
class ExpectQtWarning final {
public:
    explicit ExpectQtWarning(const QString& fragment);
    ~ExpectQtWarning();
    ExpectQtWarning(const ExpectQtWarning&) = delete;
    ExpectQtWarning& operator=(const ExpectQtWarning&) = delete;

private:
    QString m_fragment;
};

// For a program run by a test: the message pattern it is started with, so that its output marks
// each message's type, and the marked lines of its output that are unexpected.
inline constexpr char programMessagePattern[] = "qt-%{type}: %{if-category}%{category}: %{endif}%{message}";
QStringList unexpectedQtMessages(const QString& output);

} // namespace quillora::test
