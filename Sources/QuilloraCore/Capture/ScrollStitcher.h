#pragma once

#include "Capture/GrayBuffer.h"
#include "Capture/ScrollStitchStepResult.h"
#include "Capture/ScrollStitcherConfig.h"

#include <QImage>
#include <QList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quillora {

// Turns equally sized frames of one screen region, taken while the content under it scrolls
// down, into one tall image: each frame that moved is matched against the last accepted one and
// only the rows that came into view above a fixed footer are appended. A fixed header comes
// from the first frame, a fixed footer from the last accepted frame; a bar redrawn in place at
// every step (a pager's status line, a title) is fixed as well. Matching runs on small
// grey copies. A shift is taken only when it is sure: another shift that matches nearly as well
// (lines of text on a flat background match at every whole number of lines), or an overlap too
// flat to tell, leaves the frame for the next one to decide. Not thread-safe; one stitcher per
// capture.
class ScrollStitcher final {
public:
    explicit ScrollStitcher(ScrollStitcherConfig config = {});

    [[nodiscard]] ScrollStitchStepResult appendFrame(const QImage& frame);
    void reset();
    bool hasFrames() const { return m_firstFrame.has_value(); }

    // The stitched image at full size; none before the first frame or when the tall bitmap
    // cannot be made.
    [[nodiscard]] std::optional<QImage> buildFinalImage() const;
    // The same composition scaled into maxWidth x maxHeight (never below 24 x 24).
    [[nodiscard]] std::optional<QImage> buildPreviewImage(int maxWidth, int maxHeight) const;

    const ScrollStitcherConfig& config() const { return m_config; }
    int baseWidth() const { return m_baseWidth; }
    int frameHeight() const { return m_frameHeight; }
    int totalHeightPixels() const { return m_totalHeightPixels; }
    int stickyTopPixels() const { return m_stickyTopPixels; }
    int stickyBottomPixels() const { return m_stickyBottomPixels; }
    bool reachedHeightLimit() const { return m_reachedHeightLimit; }

private:
    ScrollStitchStepResult rejected(double error, bool moved, bool unmatched = false) const;
    ScrollStitchStepResult appendFirstFrame(const QImage& frame);
    int usableMatchingWidth(int frameWidth) const;
    // Rows of the first frame at the top of the result, and of the last accepted frame at its
    // bottom (the footer).
    int headerRows() const;
    static int learnedFooter(std::vector<int> candidates);
    // Cuts every strip again just above cutRow; false, changing nothing, where a strip's frame
    // lacks the rows.
    bool recutStrips(int cutRow);
    int footerRows() const;

    static std::vector<double> rowMADs(const GrayBuffer& lhs, const GrayBuffer& rhs);
    static std::pair<int, int> detectStickyMargins(const std::vector<double>& rowDiffs, int coarseHeight);
    static double bandStdDev(const GrayBuffer& buffer, int startRow, int endRow);

    ScrollStitcherConfig m_config;
    int m_baseWidth = 0;
    int m_frameHeight = 0;
    int m_totalHeightPixels = 0;
    int m_stickyTopPixels = 0;
    int m_stickyBottomPixels = 0;
    bool m_reachedHeightLimit = false;
    std::optional<QImage> m_firstFrame;
    QList<QImage> m_middleStrips;
    std::optional<QImage> m_lastFrame;
    std::optional<GrayBuffer> m_prevCoarse;
    std::optional<GrayBuffer> m_prevFine;
    // The mean grey value of each row of m_prevFine.
    std::vector<std::uint8_t> m_prevFineRowMeans;
    int m_movingFrameCount = 0;
    std::optional<int> m_candidateStickyTop;
    // The footer each of the first moving frames measured.
    std::vector<int> m_bottomCandidates;
    // The frames accepted while the margins are learned, to cut their strips again when the
    // footer turns out taller.
    struct LearningStep {
        QImage frame;
        int shift = 0;
        int rows = 0;
    };
    std::vector<LearningStep> m_learningSteps;
    // The margins a bar redrawn in place at every step takes (a pager's status line).
    int m_changingHeaderPixels = 0;
    int m_changingFooterPixels = 0;
    // Coarse shift of the last append: where the next coarse search looks first.
    int m_lastCoarseShift = 0;
    // The band's bottom row at the first and at the last append: the first frame gives the
    // result's rows above the first, the last accepted frame its rows below the second. They
    // differ when the footer was found smaller after strips were cut.
    int m_firstCutRow = 0;
    int m_lastCutRow = 0;
};

} // namespace quillora
