/*
 * Builds the frame the settings sections share: a heading label above a card whose own layout
 * takes the rows in the order they are added. The heading can be set again at will, while rows are
 * only appended.
 */
#include "Settings/FormSection.h"

#include "Widgets/Card.h"
#include "Widgets/Divider.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillora {

FormSection::FormSection(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_title->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(m_title);
    m_card = new Card(this);
    m_card->setLook(Card::Look{Card::Fill::card, Card::Stroke::divider, 1, 10});
    // Installed on the card, so a row added later becomes the card's child, whatever parent it was
    // made with.
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(14, 10, 14, 10);
    m_rows->setSpacing(10);
    layout->addWidget(m_card);
}

void FormSection::setTitle(const QString& title, const QFont& font)
{
    m_title->setText(title);
    m_title->setFont(font);
}

QString FormSection::title() const
{
    return m_title->text();
}

void FormSection::addRow(QWidget* row)
{
    // Dividers count as items too: three rows give five, and only the very first row finds zero.
    if (m_rows->count() > 0)
        m_rows->addWidget(new Divider(Qt::Horizontal, m_card));
    m_rows->addWidget(row);
}

} // namespace quillora
