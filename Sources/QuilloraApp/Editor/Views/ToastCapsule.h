#pragma once

#include "Preferences/LookEvents.h"
#include "Widgets/ToastKind.h"

#include <QAbstractAnimation>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace quillora {

// The editor's toast: a capsule over the bottom of the canvas area with the session's message,
// wrapped to the area's width rather than elided. It takes the theme's colours itself; the editor
// hands it the interface scale.
class ToastCapsule final : public QWidget, public LookFollower {
    Q_OBJECT

public:
    explicit ToastCapsule(QWidget* parent = nullptr);

    // Shows the text, or hides the capsule for none. A new text comes in animated: the capsule
    // slides and fades in, or when shown already resizes as the text fades in, over 0.2 s.
    // The symbol and the rim's colour show the kind.
    void setMessage(const std::optional<QString>& message, ToastKind kind = ToastKind::success);
    // Text and symbol at the interface scale; a shown capsule takes its new size at once.
    void setUiScale(double scale);
    double uiScale() const { return m_uiScale; }
    bool isAnimating() const;
    QString message() const;
    ToastKind kind() const { return m_kind; }
    // The message's lines as drawn.
    QStringList lines() const;
    // Centred 14 points above the bottom of the parent, the text wrapped to the parent's width.
    void place();
    void applyLook() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void finishAnimation();
    void dropEffects();
    void wrapText();

    QLabel* m_icon;
    QLabel* m_text;
    QString m_message;
    QPointer<QAbstractAnimation> m_animation;
    ToastKind m_kind = ToastKind::success;
    double m_uiScale = 1;
};

} // namespace quillora
