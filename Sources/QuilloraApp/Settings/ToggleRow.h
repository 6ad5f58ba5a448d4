#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace quillora {

// A form row of a title that wraps on the left and its check box on the right; a click on the
// title toggles the box too.
class ToggleRow final : public QWidget {
    Q_OBJECT

public:
    ToggleRow(const char* boxName, QWidget* parent = nullptr);

    QCheckBox* box() const { return m_box; }
    QLabel* title() const { return m_title; }
    void setText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_title;
    QCheckBox* m_box;
};

} // namespace quillora
