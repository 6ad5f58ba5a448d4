#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QToolButton;

namespace quillora {

// A row of segments of which at most one is checked. Unlike a button group it can show none
// checked (a value no segment stands for, such as a copy mode the picker does not offer).
// `activated` fires only for a user's click, never for setCurrentIndex.
class SegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(const QStringList& titles = {}, QWidget* parent = nullptr);

    void setTitles(const QStringList& titles);
    int count() const { return int(m_segments.size()); }
    // -1: no segment checked.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QToolButton* segment(int index) const { return m_segments.value(index); }

signals:
    void activated(int index);

private:
    void select(int index);

    QList<QToolButton*> m_segments;
    int m_current = -1;
};

} // namespace quillora
