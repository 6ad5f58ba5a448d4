/*
 * Shows the number through format in the chosen style, while typed text is tried as digits first
 * and then as letters, whatever the style.
 */
#include "Editor/Controls/LetterStepper.h"

#include "Widgets/WheelNeedsFocus.h"

namespace quillora {

namespace {

// Bijective base 26 back to a number; 0 for anything that is not letters.
int lettersToNumber(const QString& text)
{
    int value = 0;
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
            return 0;
        // "AA" gives 1, then 1 × 26 + 1 = 27; the cap below stops long input from overflowing.
        value = value * 26 + (upper.unicode() - 'A' + 1);
        if (value > 1'000'000)
            return 0;
    }
    return value;
}

} // namespace

LetterStepper::LetterStepper(QWidget* parent) : QSpinBox(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WheelNeedsFocus::install(*this);
}

void LetterStepper::setNumberingStyle(NumberingStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    // Re-renders the shown text in the new style.
    const int current = value();
    // The detour emits valueChanged for both steps, so a caller that writes the value elsewhere
    // has to block the signals first.
    setValue(current == minimum() ? maximum() : minimum());
    setValue(current);
}

QString LetterStepper::textFromValue(int value) const
{
    return format(m_style, value);
}

int LetterStepper::valueFromText(const QString& text) const
{
    const QString trimmed = text.trimmed();
    bool isNumber = false;
    const int number = trimmed.toInt(&isNumber);
    return isNumber ? number : lettersToNumber(trimmed);
}

QValidator::State LetterStepper::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    if (input.trimmed().isEmpty())
        return QValidator::Intermediate;
    const int value = valueFromText(input);
    if (value <= 0)
        return QValidator::Invalid;
    // A number out of range, such as 1000 where 999 is the maximum, may stand while typing but is
    // not accepted.
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

} // namespace quillora
