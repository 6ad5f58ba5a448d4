/*
 * Cuts one picture of the whole desktop into a picture per screen. pieces() works out the geometry
 * and split() does the copying; both keep one entry per screen in input order, so results can be
 * indexed by screen.
 */
#include "Platform/Common/OutputSplit.h"

#include <cmath>

namespace quillora::OutputSplit {

std::vector<Piece> pieces(const std::vector<Screen>& screens, QSize imageSize)
{
    QRect box;
    for (const Screen& s : screens) {
        box = box.united(s.logicalGeometry);
    }
    std::vector<Piece> result;
    if (box.isEmpty() || imageSize.isEmpty()) {
        result.resize(screens.size());
        return result;
    }
    // Taken from the widths alone and used for both axes.
    const double scale = double(imageSize.width()) / box.width();
    const QRect image(QPoint(0, 0), imageSize);
    for (const Screen& s : screens) {
        const QRect g = s.logicalGeometry;
        const QPoint from(int(std::lround((g.x() - box.x()) * scale)), int(std::lround((g.y() - box.y()) * scale)));
        // Both edges are rounded, not the width, so neighbours meet exactly. At scale 1.5, screens
        // 1001 and 999 wide share edge 1502 (from 1501.5); rounding the second width by itself
        // would give 1499 instead of 1498.
        const QPoint to(int(std::lround((g.x() + g.width() - box.x()) * scale)),
                        int(std::lround((g.y() + g.height() - box.y()) * scale)));
        const QRect source = QRect(from, QSize(to.x() - from.x(), to.y() - from.y())).intersected(image);
        const double own = s.scale > 0 ? s.scale : 1.0;
        const QSize target(int(std::lround(g.width() * own)), int(std::lround(g.height() * own)));
        result.push_back(Piece{source, target});
    }
    return result;
}

std::vector<QImage> split(const QImage& image, const std::vector<Screen>& screens)
{
    std::vector<QImage> result;
    for (const Piece& p : pieces(screens, image.size())) {
        if (p.source.isEmpty() || p.target.isEmpty()) {
            // A null image holds the place of a screen without a piece.
            result.emplace_back();
            continue;
        }
        QImage piece = image.copy(p.source);
        if (piece.size() != p.target) {
            piece = piece.scaled(p.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        result.push_back(std::move(piece).convertToFormat(QImage::Format_RGB32));
    }
    return result;
}

} // namespace quillora::OutputSplit
