#include "Settings/PickerRow.h"

#include "Settings/FittedPicker.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quillora {

PickerRow PickerRow::make(QWidget* parent, const char* pickerName)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(row);
    // A long title wraps beside the picker rather than widening the form.
    title->setWordWrap(true);
    auto* picker = new FittedPicker(row);
    picker->setObjectName(QLatin1String(pickerName));
    layout->setSpacing(12);
    layout->addWidget(title, 1);
    layout->addWidget(picker, 0, Qt::AlignVCenter);
    return PickerRow{row, title, picker};
}

} // namespace quillora
