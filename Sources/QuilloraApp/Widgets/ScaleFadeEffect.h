#pragma once

#include <QGraphicsEffect>

namespace quillora {

// Draws its widget faded and scaled about its centre, for a control that comes and goes in place
// while the layout keeps its room: at progress 0 it is invisible at the start scale, at 1 it is
// drawn as it is.
class ScaleFadeEffect final : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgress)

public:
    explicit ScaleFadeEffect(double startScale, QObject* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    double scale() const { return m_startScale + (1 - m_startScale) * m_progress; }
    double opacity() const { return m_progress; }

protected:
    void draw(QPainter* painter) override;

private:
    double m_startScale;
    double m_progress = 1;
};

} // namespace quillora
