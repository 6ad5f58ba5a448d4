#pragma once

class QComboBox;
class QLabel;
class QWidget;

namespace quillora {

// A form row of a title on the left, wrapping when long, and a picker on the right.
struct PickerRow {
    QWidget* row;
    QLabel* title;
    QComboBox* picker;

    static PickerRow make(QWidget* parent, const char* pickerName);
};

} // namespace quillora
