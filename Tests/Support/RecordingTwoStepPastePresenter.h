#pragma once

#include "Capture/Panels/TwoStepPastePresenter.h"

#include <QList>
#include <QString>

namespace quillora::test {

// Records each showing of the two-step paste strip.
class RecordingTwoStepPastePresenter final : public TwoStepPastePresenter {
public:
    struct Showing {
        QString commentsText;
        int commentCount = 0;
    };

    void show(const QString& commentsText, int commentCount) override { showings.append({commentsText, commentCount}); }

    QList<Showing> showings;
};

} // namespace quillora::test
