#pragma once

#include "Localization/L10nKey.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace quillora {

class BorderedButton;
class Card;
class GradientButton;
class StepHeader;
class SymbolView;

// Step 1 of the guide: screen access. The card shows whether capture is allowed; while it is
// not, the request button (and a settings button where the desktop has such a page) follow, and
// after a failed test capture the card says what to do on this desktop.
class PermissionsStep final : public QWidget {
    Q_OBJECT

public:
    PermissionsStep(bool canOpenSettings, QWidget* parent = nullptr);

    // Where the desktop asks no consent (X11, screencopy), the step says that access is there;
    // the tip about the desktop's question shows only where the desktop may ask.
    void refresh(bool hasPermission, bool needsConsent, std::optional<L10nKey> advice, bool showsConsentTip,
                 double scale);
    bool showsConsentTip() const;
    QString cardText() const;

    Card* permissionCard() const { return m_card; }
    QString cardTitle() const;
    GradientButton* requestButton() const { return m_request; }
    BorderedButton* settingsButton() const { return m_settings; }

signals:
    void requestClicked();
    void openSettingsClicked();

private:
    bool m_canOpenSettings;
    StepHeader* m_header;
    Card* m_card;
    SymbolView* m_symbol;
    QLabel* m_cardTitle;
    QLabel* m_cardText;
    QWidget* m_buttons;
    GradientButton* m_request;
    BorderedButton* m_settings;
    SymbolView* m_tipSymbol;
    QLabel* m_tip;
};

} // namespace quillora
