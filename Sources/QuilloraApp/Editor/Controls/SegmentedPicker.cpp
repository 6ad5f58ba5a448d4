/*
 * Keeps a row of checkable buttons in step with one index, m_current. A click goes through select,
 * which sets the index and then emits activated; setCurrentIndex alone just checks and unchecks,
 * which does not raise the buttons' clicked signal.
 */
#include "Editor/Controls/SegmentedPicker.h"

#include "Widgets/SegmentButton.h"

#include <QHBoxLayout>

namespace quillora {

SegmentedPicker::SegmentedPicker(const QStringList& titles, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setTitles(titles);
}

void SegmentedPicker::setTitles(const QStringList& titles)
{
    // Deleting the buttons also takes them out of the layout.
    qDeleteAll(m_segments);
    m_segments.clear();
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new SegmentButton(this);
        // A lone segment is tested first because it is also index 0.
        button->setPosition(titles.size() == 1       ? SegmentButton::Position::only
                            : i == 0                 ? SegmentButton::Position::first
                            : i == titles.size() - 1 ? SegmentButton::Position::last
                                                     : SegmentButton::Position::middle);
        button->setText(titles[i]);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setObjectName(QStringLiteral("segment.%1").arg(i));
        connect(button, &QToolButton::clicked, this, [this, i] { select(i); });
        layout()->addWidget(button);
        m_segments.append(button);
    }
    // The choice survives new titles while its index exists: 2 stays with three titles and becomes
    // -1 with two.
    const int keep = m_current;
    m_current = -1;
    setCurrentIndex(keep);
}

void SegmentedPicker::setCurrentIndex(int index)
{
    m_current = (index >= 0 && index < count()) ? index : -1;
    for (int i = 0; i < count(); ++i)
        m_segments[i]->setChecked(i == m_current);
}

void SegmentedPicker::select(int index)
{
    // A click toggles a checkable button; the picker decides what is checked.
    setCurrentIndex(index);
    // Emitted even when the segment was checked already.
    emit activated(index);
}

} // namespace quillora
