#pragma once

#include <QWidget>

#include <array>

class QLabel;

namespace quillora {

class GradientBadge;
class StepHeader;

// Step 3 of the guide: the capture-and-comment workflow in three numbered rows, the first
// naming the current quick-comment shortcut.
class ReadyStep final : public QWidget {
    Q_OBJECT

public:
    explicit ReadyStep(QWidget* parent = nullptr);

    void refresh(const QString& firstRowTitle, double scale);
    QString rowTitle(int row) const;

private:
    struct Row {
        GradientBadge* badge;
        QLabel* title;
        QLabel* description;
    };

    StepHeader* m_header;
    std::array<Row, 3> m_rows{};
    QLabel* m_tip;
};

} // namespace quillora
