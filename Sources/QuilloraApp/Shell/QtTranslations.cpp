/*
 * Keeps at most one Qt translator installed on the application. The constructor applies the active
 * language once, then follows the manager's change signal, so both paths go through apply. The
 * translator and the language reported by installed() are set and cleared together.
 */
#include "Shell/QtTranslations.h"

#include "Localization/LocalizationManager.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstdio>

namespace quillora {

QtTranslations::QtTranslations(QObject* parent) : QObject(parent)
{
    apply(LocalizationManager::shared().activeLanguage());
    connect(&LocalizationManager::shared(), &LocalizationManager::activeLanguageChanged, this,
            [this](AppLanguage language) { apply(language); });
}

QtTranslations::~QtTranslations()
{
    // The application does not own the translator, so it is taken out before the unique_ptr frees
    // it.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QString QtTranslations::catalogueName(AppLanguage language)
{
    switch (language) {
    case AppLanguage::en: return QString();
    case AppLanguage::ru: return QStringLiteral("qtbase_ru");
    case AppLanguage::zh: return QStringLiteral("qtbase_zh_CN");
    case AppLanguage::es: return QStringLiteral("qtbase_es");
    case AppLanguage::fr: return QStringLiteral("qtbase_fr");
    case AppLanguage::pt: return QStringLiteral("qtbase_pt_BR");
    case AppLanguage::de: return QStringLiteral("qtbase_de");
    }
    return QString();
}

void QtTranslations::apply(AppLanguage language)
{
    // The old translation goes first, so a language with no catalogue, or one that fails to load,
    // leaves Qt in English and not in the previous language.
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
        m_installed.reset();
    }
    const QString name = catalogueName(language);
    if (name.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(name, folder)) {
        // Qt's texts then stay English; ours are unaffected.
        std::fprintf(stderr, "quillora: Qt's translation %s was not found in %s\n", qPrintable(name),
                     qPrintable(folder));
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    // Reached only after a successful load, so installed() stays empty when the catalogue is not
    // found.
    m_translator = std::move(translator);
    m_installed = language;
}

} // namespace quillora
