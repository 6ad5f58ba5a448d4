// A screen reader names every button by what it does, in the interface language: a button that
// shows only a symbol carries its catalogue text as its accessible name.
#include "App/Theme/LookFixture.h"

#include <QAbstractButton>
#include <QAccessible>

namespace quillora::test {
namespace {

class AccessibleNamesTest : public LookTest, public ::testing::WithParamInterface<Window> {};

QString readName(QAbstractButton& button)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&button);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// The buttons that show no words, by their object names, each with what a screen reader says.
QList<std::pair<QString, QString>> iconButtons(QWidget& root)
{
    QList<std::pair<QString, QString>> found;
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&root) && button->text().trimmed().isEmpty())
            found.append({button->objectName().isEmpty() ? QString::fromLatin1(button->metaObject()->className())
                                                         : button->objectName(),
                          readName(*button)});
    return found;
}

TEST_P(AccessibleNamesTest, EveryIconOnlyButtonIsNamedInTheInterfaceLanguage)
{
    const Window window = GetParam();
    if (window == Window::editor)
        openCaptureWithComments();
    QList<std::pair<QString, QString>> english;
    for (AppLanguage language : {AppLanguage::en, AppLanguage::ru}) {
        apply(Look{AppThemeMode::blushLight, language, 1.0});
        const QList<std::pair<QString, QString>> buttons = iconButtons(build(window));
        SCOPED_TRACE(rawValue(language).toStdString());
        if (window != Window::onboarding) {
            EXPECT_FALSE(buttons.isEmpty());
        }
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            const auto& [name, spoken] = buttons[i];
            EXPECT_FALSE(spoken.isEmpty()) << qPrintable(name) << " is read as a bare button";
            if (language == AppLanguage::ru && i < english.size() && english[i].first == name) {
                EXPECT_NE(spoken, english[i].second) << qPrintable(name) << " keeps its English name";
            }
        }
        if (language == AppLanguage::en)
            english = buttons;
        windows.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, AccessibleNamesTest,
                         ::testing::Values(Window::editor, Window::settings, Window::onboarding));

} // namespace
} // namespace quillora::test
