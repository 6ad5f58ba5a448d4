#pragma once

#include "Settings/FormSection.h"
#include "Theme/AppThemeMode.h"

#include <map>

class QComboBox;
class QLabel;

namespace quillora {

class BorderedButton;
class Card;
class Wordmark;
class SymbolView;
struct SettingsContext;

// The interface style: the application icon with the wordmark, one card per theme, the
// interface scale and the language.
class AppearanceSection final : public FormSection {
    Q_OBJECT

public:
    AppearanceSection(SettingsContext& context, QWidget* parent = nullptr);

    // Texts, fonts and values from the settings and the active language.
    void refresh();

    Card* themeCard(AppThemeMode mode) const { return m_themeCards.at(mode).card; }

private:
    struct ThemeCard {
        Card* card;
        SymbolView* symbol;
        QLabel* name;
    };

    QWidget* makeBrandRow();
    QWidget* makeThemeRow();
    QWidget* makeScaleRow();
    QWidget* makeLanguageRow();

    SettingsContext& m_context;
    Wordmark* m_wordmark = nullptr;
    QLabel* m_iconNote = nullptr;
    std::map<AppThemeMode, ThemeCard> m_themeCards;
    QLabel* m_scaleLabel = nullptr;
    BorderedButton* m_zoomOut = nullptr;
    QLabel* m_percentage = nullptr;
    BorderedButton* m_zoomIn = nullptr;
    BorderedButton* m_resetScale = nullptr;
    QLabel* m_scaleHint = nullptr;
    QLabel* m_languageLabel = nullptr;
    QComboBox* m_language = nullptr;
    QLabel* m_languageHint = nullptr;
};

} // namespace quillora
