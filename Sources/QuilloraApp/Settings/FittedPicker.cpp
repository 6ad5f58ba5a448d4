#include "Settings/FittedPicker.h"

#include "Widgets/WheelNeedsFocus.h"

#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

namespace quillora {

FittedPicker::FittedPicker(QWidget* parent) : QComboBox(parent)
{
    // Changed texts then ask the layout for a new size.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    WheelNeedsFocus::install(*this);
}

QSize FittedPicker::sizeHint() const
{
    // Measured as Qt measures a picker that fits its contents, but every time.
    const QFontMetrics metrics = fontMetrics();
    int textWidth = count() == 0 ? 7 * metrics.horizontalAdvance(QLatin1Char('x')) : 0;
    bool hasIcon = false;
    for (int index = 0; index < count(); ++index) {
        int width = metrics.boundingRect(itemText(index)).width();
        if (!itemIcon(index).isNull()) {
            hasIcon = true;
            width += iconSize().width() + 4;
        }
        textWidth = std::max(textWidth, width);
    }
    int height = std::max(int(std::ceil(QFontMetricsF(metrics).height())), 14) + 2;
    if (hasIcon)
        height = std::max(height, iconSize().height() + 2);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(textWidth, height), this);
}

} // namespace quillora
