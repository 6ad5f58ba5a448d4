/*
 * Draws a flat square button from a theme symbol and a style sheet. Both constructors end in
 * setLook, which sets the size, texts and icon size and then calls restyle for the colours;
 * setActive calls restyle alone. After a theme or scale change setLook must be called again, as
 * nothing here listens for one.
 */
#include "Editor/Controls/MinimalIconButton.h"

#include "Editor/Commands/EditorCommand.h"

#include "Theme/Icons.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"

#include <QGraphicsOpacityEffect>

namespace quillora {

MinimalIconButton::MinimalIconButton(const QString& systemImage, const QString& helpText, double uiScale,
                                     std::function<void()> action, QWidget* parent)
    : QToolButton(parent)
    , m_systemImage(systemImage)
{
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    setLook(helpText, uiScale);
}

void MinimalIconButton::setLook(const QString& helpText, double uiScale)
{
    const int side = int(QuilUIScale::scaledDimension(26, uiScale, 0.92, 1.3));
    setFixedSize(side, side);
    setToolTip(helpText);
    // It shows only a symbol: a screen reader says this instead.
    setAccessibleName(helpText);
    // Set before restyle, which draws the symbol at iconSize().
    const int icon = iconPixels(QuilIconSize::regular, uiScale);
    setIconSize(QSize(icon, icon));
    restyle();
}

// The click handler keeps a reference, so the command must outlive the button's clicks. Symbol and
// tooltip are read once here; a later tooltip goes through setLook.
MinimalIconButton::MinimalIconButton(EditorCommand& command, double uiScale, QWidget* parent)
    : MinimalIconButton(
        command.symbol(), command.toolTip(), uiScale, [&command] { command.trigger(); }, parent)
{
}

void MinimalIconButton::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    restyle();
}

void MinimalIconButton::setDisabledLook(bool disabled)
{
    setEnabled(!disabled);
    // Only a dimmed button is painted through an effect, and it keeps the one it has.
    if (!disabled) {
        // Qt deletes the installed effect here, so the next dimming makes a new one.
        setGraphicsEffect(nullptr);
        return;
    }
    if (!graphicsEffect()) {
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.35);
        setGraphicsEffect(effect);
    }
}

void MinimalIconButton::restyle()
{
    const QColor accent = QuilloraTheme::color(QuilloraTheme::ColorRole::accent);
    const QColor tint = QuilloraTheme::color(QuilloraTheme::ColorRole::tint);
    const QColor hover = QuilloraTheme::color(QuilloraTheme::ColorRole::input);
    setIcon(QIcon(Icons::named(m_systemImage, iconSize().width(),
                               m_active ? accent : QuilloraTheme::color(QuilloraTheme::ColorRole::text))));
    // HexArgb keeps the alpha of the theme colours. An active button has the same tint under the
    // pointer, so hovering does not hide that it is active.
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 6px; background: %1; }"
                                 "QToolButton:hover:enabled { background: %2; }")
                      .arg(m_active ? tint.name(QColor::HexArgb) : QStringLiteral("transparent"),
                           m_active ? tint.name(QColor::HexArgb) : hover.name(QColor::HexArgb)));
}

} // namespace quillora
