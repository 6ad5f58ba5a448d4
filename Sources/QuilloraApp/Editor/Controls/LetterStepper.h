#pragma once

#include "Models/NumberingStyle.h"

#include <QSpinBox>

namespace quillora {

// A stepper that shows its number in a numbering style: 27 reads "27", "AA" or "aa". Typed text
// is read back in the same style (letters or digits).
class LetterStepper final : public QSpinBox {
    Q_OBJECT
public:
    explicit LetterStepper(QWidget* parent = nullptr);

    void setNumberingStyle(NumberingStyle style);
    NumberingStyle numberingStyle() const { return m_style; }

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    NumberingStyle m_style = NumberingStyle::arabic;
};

} // namespace quillora
