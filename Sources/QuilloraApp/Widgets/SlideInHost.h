#pragma once

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace quillora {

// Holds one widget at the bottom of a column and brings it in by moving it up from the host's
// bottom edge as it fades in (and out the same way backwards): the host grows from nothing to
// the content's height while the content keeps its full height, anchored to the host's top.
// At rest the host is exactly its content.
class SlideInHost final : public QWidget {
    Q_OBJECT
public:
    SlideInHost(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // Shows or hides the content; animated over the duration while the host's window is shown,
    // at once otherwise (or for a duration of 0).
    void setShown(bool shown, int duration);
    bool isShown() const { return m_shown; }
    // The transition running now, or none.
    QVariantAnimation* animation() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reveal(double fraction);
    void finish();
    void placeContent();

    QWidget* m_content;
    bool m_shown = true;
    int m_fullHeight = 0;
    QPointer<QVariantAnimation> m_animation;
    QPointer<QGraphicsOpacityEffect> m_fade;
};

} // namespace quillora
