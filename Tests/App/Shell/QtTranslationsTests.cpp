// Qt's own texts (dialogs, a text field's menu, standard buttons) speak the interface language
// and follow a live switch, also in a dialog that is open.
#include "Localization/LocalizationManager.h"
#include "Shell/QtTranslations.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace quillora;

namespace {

// Sets the language on the one manager that the whole test process shares, which is why the tests
// keep the earlier preference and apply it again at their end.
void speak(AppLanguage language)
{
    LocalizationManager::shared().applyPreference(AppLanguagePreference::specific(language));
    // Qt posts the language change to each widget.
    QCoreApplication::sendPostedEvents();
}

// The menu is built afresh on each call, so its texts come from the translation installed at that
// moment. The caller owns the menu, hence the unique_ptr. Undo is its first action.
QString undoText(QLineEdit& field)
{
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    return menu->actions().isEmpty() ? QString() : menu->actions().constFirst()->text();
}

// One matching character is enough, because a translated text may also hold Latin letters, such as
// those of a shortcut, and an ampersand.
bool hasScript(const QString& text, QChar::Script script)
{
    return std::any_of(text.begin(), text.end(), [script](QChar c) { return c.script() == script; });
}

} // namespace

TEST(QtTranslations, QtsOwnTextsFollowTheInterfaceLanguage)
{
    const AppLanguagePreference before = LocalizationManager::shared().preference();
    speak(AppLanguage::en);
    QtTranslations translations;
    QLineEdit field;
    QFileDialog dialog;
    // A native dialog has no Qt child widgets to look up. Qt's own dialog has them under the
    // object names used below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // findChild returns null when no child has that name, and the lambda below dereferences the
    // button box.
    ASSERT_TRUE(lookIn && buttons);
    // Reads the button of the dialog that stays open, so it shows whether existing widgets are
    // retranslated. The alert below is made anew on each call and covers widgets created after the
    // switch.
    const auto cancel = [&] { return buttons->button(QDialogButtonBox::Cancel)->text(); };
    const auto alertCancel = [] {
        QMessageBox alert;
        alert.addButton(QMessageBox::Cancel);
        return alert.button(QMessageBox::Cancel)->text();
    };
    // Taken before the first switch, as the texts that must come back exactly at the end.
    const QString englishUndo = undoText(field), englishLookIn = lookIn->text(), englishCancel = cancel();
    // Only the start is compared, since a shortcut may follow the word.
    EXPECT_TRUE(englishUndo.startsWith(QStringLiteral("&Undo"))) << qPrintable(englishUndo);
    // English needs no catalogue, so nothing counts as installed.
    EXPECT_EQ(translations.installed(), std::nullopt);

    struct Case {
        AppLanguage language;
        QChar::Script script;
    };
    for (const Case c : {Case{AppLanguage::ru, QChar::Script_Cyrillic}, Case{AppLanguage::zh, QChar::Script_Han}}) {
        SCOPED_TRACE(rawValue(c.language).toStdString());
        speak(c.language);
        EXPECT_EQ(translations.installed(), c.language);
        EXPECT_TRUE(hasScript(undoText(field), c.script)) << qPrintable(undoText(field));
        EXPECT_TRUE(hasScript(lookIn->text(), c.script))
            << "the open dialog retranslates: " << qPrintable(lookIn->text());
        EXPECT_TRUE(hasScript(cancel(), c.script)) << qPrintable(cancel());
        EXPECT_TRUE(hasScript(alertCancel(), c.script)) << qPrintable(alertCancel());
    }
    // Back to English, Qt's own language: nothing of the last translation stays.
    speak(AppLanguage::en);
    EXPECT_EQ(undoText(field), englishUndo);
    EXPECT_EQ(lookIn->text(), englishLookIn);
    EXPECT_EQ(cancel(), englishCancel);
    LocalizationManager::shared().applyPreference(before);
}

TEST(QtTranslations, EveryOtherLanguageHasQtsTranslationInstalled)
{
    const AppLanguagePreference before = LocalizationManager::shared().preference();
    QtTranslations translations;
    // One QtTranslations object lives through all the switches, so each language has to replace
    // the one before it. English must bring the installed value back to nullopt.
    for (const AppLanguage language : AppLanguages::allCases) {
        speak(language);
        EXPECT_EQ(translations.installed(), language == AppLanguage::en ? std::nullopt : std::optional(language))
            << qPrintable(QtTranslations::catalogueName(language));
    }
    LocalizationManager::shared().applyPreference(before);
}
