/*
 * Describes which capture is asked for as a small value that can be copied and compared, made
 * through one named function per kind.
 */
#pragma once

namespace quillora {

// A capture request; the delayed kinds carry their seconds.
struct CaptureWorkflowMode {
    // A scoped enum, so that its values can bear the same names as the static functions below
    // without a clash.
    enum class Kind {
        delayedArea,
        delayedWindow,
        delayedFullscreen,
        standardArea,
        standardWindow,
        standardFullscreen,
        scrollingCapture,
        quickCommentArea,
        repeatLastArea,
    };
    Kind kind = Kind::standardArea;
    int seconds = 0;

    // Compares the seconds as well as the kind: delayedArea(3) differs from delayedArea(5), while
    // a default-made value equals standardArea().
    friend bool operator==(const CaptureWorkflowMode&, const CaptureWorkflowMode&) = default;

    static CaptureWorkflowMode delayedArea(int seconds) { return {Kind::delayedArea, seconds}; }
    static CaptureWorkflowMode delayedWindow(int seconds) { return {Kind::delayedWindow, seconds}; }
    static CaptureWorkflowMode delayedFullscreen(int seconds) { return {Kind::delayedFullscreen, seconds}; }
    static CaptureWorkflowMode standardArea() { return {Kind::standardArea, 0}; }
    static CaptureWorkflowMode standardWindow() { return {Kind::standardWindow, 0}; }
    static CaptureWorkflowMode standardFullscreen() { return {Kind::standardFullscreen, 0}; }
    static CaptureWorkflowMode scrollingCapture() { return {Kind::scrollingCapture, 0}; }
    static CaptureWorkflowMode quickCommentArea() { return {Kind::quickCommentArea, 0}; }
    static CaptureWorkflowMode repeatLastArea() { return {Kind::repeatLastArea, 0}; }
};

} // namespace quillora
