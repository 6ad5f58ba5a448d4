#pragma once

#include "Widgets/Card.h"

class QLabel;

namespace quillora {

class SymbolView;

// One shortcut preset of the onboarding: title with a check mark when chosen, the keys it sets,
// and under them the shortcuts the session refused after it was applied.
class PresetCard final : public Card {
    Q_OBJECT

public:
    explicit PresetCard(QWidget* parent = nullptr);

    // An empty `occupied` hides its line.
    void setContent(const QString& title, const QString& subtitle, bool selected, const QString& occupied,
                    double scale);
    bool isSelected() const { return m_selected; }
    QString occupiedText() const;

private:
    bool m_selected = false;
    QLabel* m_title;
    SymbolView* m_check;
    QLabel* m_subtitle;
    QLabel* m_occupied;
};

} // namespace quillora
