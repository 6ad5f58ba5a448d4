#pragma once

#include "Preferences/LookEvents.h"
#include <QWidget>

class QCheckBox;
class QLabel;

namespace quillora {

class EditorSession;
class LetterStepper;
class SegmentedPicker;

// The less frequent pin options: the first pin's number (shown in the numbering style), the
// badge shape and the white outline, with a short help on placing pins. Writes through at once.
class PinSettingsPopoverView final : public QWidget, public LookFollower {
    Q_OBJECT
public:
    explicit PinSettingsPopoverView(EditorSession& session, QWidget* parent = nullptr);

    LetterStepper* startStepper() const { return m_start; }

    void applyLook() override;

public slots:
    void refresh();

private:
    EditorSession& m_session;
    QLabel* m_title;
    QLabel* m_startLabel;
    LetterStepper* m_start;
    SegmentedPicker* m_shape;
    QCheckBox* m_outline;
    QList<QLabel*> m_help;
};

} // namespace quillora
