#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quillora {

class Card;

// One group of the settings form: a plain heading over a rounded card whose rows are parted by
// thin dividers.
class FormSection : public QWidget {
    Q_OBJECT

public:
    explicit FormSection(QWidget* parent = nullptr);

    void setTitle(const QString& title, const QFont& font);
    QString title() const;
    // Appends a row; a divider goes between it and the previous one.
    void addRow(QWidget* row);

private:
    QLabel* m_title = nullptr;
    Card* m_card = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

} // namespace quillora
