#include "Shell/DemoCapture.h"

#include "Localization/L10n.h"
#include "Storage/CaptureLibraryStore.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QUuid>

namespace quillora::DemoCapture {

std::optional<QImage> makeMockupImage()
{
    QImage image(1440, 860, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // Pixel rectangles with a top-left origin: the editor shows them halved at scale 2.
    image.fill(QColor::fromRgbF(0.97f, 0.95f, 0.97f));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 1440, 120), QColor::fromRgbF(0.09f, 0.06f, 0.11f));
    painter.fillRect(QRect(80, 200, 580, 500), Qt::white);
    painter.fillRect(QRect(740, 200, 620, 500), Qt::white);
    // The button reaches above the first card's top edge into the background.
    painter.fillRect(QRect(120, 166, 240, 64), QuilloraTheme::electricQuil.toQColor());
    painter.end();
    return image;
}

AnnotationDocumentState document(const NumberingOptions& numbering, const QDateTime& now)
{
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
        AnnotationKind kind{AnnotationKind::NumberedPin{pin.position, pin.anchor, L10n::t(pin.comment)}};
        items.append(AnnotationItem(QUuid::createUuid(), kind, style, now));
    }
    return AnnotationDocumentState(std::nullopt, CanvasExpansion::zero(), items, numbering);
}

Expected<CaptureItem> create(CaptureLibraryStore& library, const NumberingOptions& numbering)
{
    const std::optional<QImage> image = makeMockupImage();
    if (!image)
        return Error(ErrorCode::demoImageUnavailable, QStringLiteral("The demo image could not be made."));
    return library.saveNewCapture(*image, 2, L10n::t(L10nKey::demoTitle),
                                  document(numbering, QDateTime::currentDateTimeUtc()));
}

} // namespace quillora::DemoCapture
