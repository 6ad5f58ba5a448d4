#pragma once

#include <QWidget>

class QLabel;

namespace quillora {

// The top of each onboarding step: the step badge in the accent colour, the title and, for the
// first step, a subtitle.
class StepHeader final : public QWidget {
    Q_OBJECT

public:
    explicit StepHeader(QWidget* parent = nullptr);

    // An empty subtitle hides its line.
    void setTexts(const QString& badge, const QString& title, const QString& subtitle, double scale);
    QString title() const;

private:
    QLabel* m_badge;
    QLabel* m_title;
    QLabel* m_subtitle;
};

} // namespace quillora
