#pragma once

#include <QToolButton>

#include <functional>

namespace quillora {

class EditorCommand;

// The editor's small square icon button: highlighted while active, dimmed while disabled,
// sized by the interface scale.
class MinimalIconButton final : public QToolButton {
    Q_OBJECT

public:
    MinimalIconButton(const QString& systemImage, const QString& helpText, double uiScale, std::function<void()> action,
                      QWidget* parent = nullptr);
    // A button for the command: its symbol, its tooltip, and a click triggers it.
    MinimalIconButton(EditorCommand& command, double uiScale, QWidget* parent = nullptr);

    // The help text and the size in the interface scale, and the colours of the theme.
    void setLook(const QString& helpText, double uiScale);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setDisabledLook(bool disabled);
    QString systemImage() const { return m_systemImage; }

private:
    void restyle();

    QString m_systemImage;
    bool m_active = false;
};

} // namespace quillora
