#pragma once

#include <QString>

namespace quillora {

// What the editor's copy needs of the two-step paste strip: show it for a capture whose image is
// now on the clipboard, with the comments text that its second step puts there.
class TwoStepPastePresenter {
public:
    virtual ~TwoStepPastePresenter() = default;
    virtual void show(const QString& commentsText, int commentCount) = 0;
};

} // namespace quillora
