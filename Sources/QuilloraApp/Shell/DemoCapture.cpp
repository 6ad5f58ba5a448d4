/*
 * Paints a fixed picture, builds a document with three numbered pins for it and saves both as one
 * new capture in the library. Two units meet here: the picture is painted in pixels, while the
 * pins are placed in units of two pixels, matching the scale of 2 passed on saving.
 */
#include "Shell/DemoCapture.h"

#include "Localization/L10n.h"
#include "Models/ColorRGBA.h"
#include "Storage/CaptureLibraryStore.h"

#include <QPainter>
#include <QUuid>

namespace quillora::DemoCapture {

namespace {

// The sample picture's own colours: content, not the program's look.
constexpr ColorRGBA mockBackground{0.97, 0.95, 0.97, 1};
constexpr ColorRGBA mockTitleBar{0.09, 0.06, 0.11, 1};
constexpr ColorRGBA mockCard = NamedColor::white;
constexpr ColorRGBA mockButton = NamedColor::electricQuil;

} // namespace

std::optional<QImage> makeMockupImage()
{
    // An image whose memory cannot be allocated is null, which create() reports as an error. At
    // scale 2 the picture measures 720 × 430 units, the range the pin positions must stay in.
    QImage image(1440, 860, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // Pixel rectangles with a top-left origin: the editor shows them halved at scale 2.
    image.fill(mockBackground.toQColor());
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 1440, 120), mockTitleBar.toQColor());
    painter.fillRect(QRect(80, 200, 580, 500), mockCard.toQColor());
    painter.fillRect(QRect(740, 200, 620, 500), mockCard.toQColor());
    // The button reaches above the first card's top edge into the background.
    painter.fillRect(QRect(120, 166, 240, 64), mockButton.toQColor());
    painter.end();
    return image;
}

AnnotationDocumentState document(const NumberingOptions& numbering, const QDateTime& now)
{
    // The first pin at (165, 125) falls on pixel (330, 250), inside the first card, and its anchor
    // (120, 96) on pixel (240, 192), inside the button. The other two lie on the second card.
    const struct {
        Point position;
        std::optional<Point> anchor;
        L10nKey comment;
    } pins[] = {
        {{165, 125}, Point{120, 96}, L10nKey::demoPin1},
        {{420, 215}, std::nullopt, L10nKey::demoPin2},
        {{560, 310}, std::nullopt, L10nKey::demoPin3},
    };
    const AnnotationStyle style(NamedColor::electricQuil, 4, 18, false, true, 1, 1);
    QList<AnnotationItem> items;
    for (const auto& pin : pins) {
        // The comment is looked up now and stored as text, and each pin gets a fresh identifier,
        // so two demo captures share none.
        AnnotationKind kind{AnnotationKind::NumberedPin{pin.position, pin.anchor, L10n::t(pin.comment)}};
        items.append(AnnotationItem(QUuid::createUuid(), kind, style, now));
    }
    return AnnotationDocumentState(std::nullopt, CanvasExpansion::zero(), items, numbering);
}

Expected<CaptureItem> create(CaptureLibraryStore& library, const NumberingOptions& numbering)
{
    // A missing picture returns before the library is touched; an error from saving is passed on
    // unchanged.
    const std::optional<QImage> image = makeMockupImage();
    if (!image)
        return Error(ErrorCode::demoImageUnavailable, QStringLiteral("The demo image could not be made."));
    return library.saveNewCapture(*image, 2, L10n::t(L10nKey::demoTitle),
                                  document(numbering, QDateTime::currentDateTimeUtc()));
}

} // namespace quillora::DemoCapture
