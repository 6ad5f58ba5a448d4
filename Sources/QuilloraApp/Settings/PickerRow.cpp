#include "Settings/PickerRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace quillora {

PickerRow PickerRow::make(QWidget* parent, const char* pickerName)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(row);
    auto* picker = new QComboBox(row);
    picker->setObjectName(QLatin1String(pickerName));
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(picker);
    return PickerRow{row, title, picker};
}

} // namespace quillora
