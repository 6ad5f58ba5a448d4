#pragma once

#include "Localization/AppLanguage.h"

#include <QObject>
#include <QString>
#include <QTranslator>

#include <optional>

#include <memory>

namespace quillora {

// Qt's own texts (the file dialogs, every text field's context menu, the standard buttons) in the
// interface language: Qt's translation for it is installed, and replaced when the language changes,
// so Qt's widgets retranslate while they are open.
class QtTranslations : public QObject {
    Q_OBJECT

public:
    explicit QtTranslations(QObject* parent = nullptr);
    ~QtTranslations() override;

    // "qtbase_ru"; none for English, Qt's own language.
    static QString catalogueName(AppLanguage language);
    // The language whose translation is installed, none while Qt speaks English.
    std::optional<AppLanguage> installed() const { return m_installed; }

private:
    void apply(AppLanguage language);

    std::unique_ptr<QTranslator> m_translator;
    std::optional<AppLanguage> m_installed;
};

} // namespace quillora
