#pragma once

#include <QCheckBox>
#include <QHBoxLayout>
#include <QWidget>

namespace quillora {

class EditorSession;
class GridSlider;
class SegmentedPicker;

// One section of the style bar: a row of controls over the session. refresh() reads every value
// again with the controls' signals blocked, so showing a value never writes it back.
class OptionPanel : public QWidget {
    Q_OBJECT
public:
    OptionPanel(EditorSession& session, int spacing, QWidget* parent = nullptr);

    virtual void refresh() = 0;

protected:
    double uiScale() const;
    QHBoxLayout& row() const { return *m_row; }

    // The shared building blocks, added to the row in the order made.
    SegmentedPicker* addPicker(const QString& objectName, const QStringList& titles);
    GridSlider* addSlider(const QString& objectName, double minimum, double maximum, double step, int width);
    QCheckBox* addCheckbox(const QString& objectName, const QString& title);
    // Picker widths follow the scale within 0.95...1.32 of their base; pickers and sliders take
    // the control size rule.
    void sizePicker(SegmentedPicker& picker, double baseWidth) const;
    void sizeSlider(GridSlider& slider) const;
    void sizeCheckbox(QCheckBox& checkbox) const;

    EditorSession& m_session;

private:
    QHBoxLayout* m_row;
};

} // namespace quillora
