/*
 * Turns symbol names into tinted square pixmaps drawn from SVG resources. A request is first
 * looked up in Qt's global pixmap cache; on a miss the drawing is loaded, or the built-in
 * placeholder when there is none, rendered at device size, coloured and cached. Resource paths are
 * built in one helper, which also registers the icon resource on first use, so lookups need no
 * set-up call.
 */
#include "Theme/Icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <array>
#include <cmath>

// The drawings live in this static library; naming their initialiser keeps the linker from
// dropping them.
static void initIconsResource()
{
    // The macro has to be used outside any namespace, which is why this function stands at global
    // scope.
    Q_INIT_RESOURCE(Icons);
}

namespace quillora::Icons {

namespace {

// Alphabetical, so a missing or doubled name is easy to spot.
constexpr auto names = std::to_array<const char*>({
    "1.circle.fill",
    "arrow.clockwise",
    "arrow.right",
    "arrow.up.and.down",
    "arrow.up.right",
    "arrow.uturn.backward",
    "arrow.uturn.forward",
    "camera.viewfinder",
    "checkmark",
    "checkmark.circle.fill",
    "checkmark.seal.fill",
    "chevron.down",
    "chevron.up",
    "chevron.up.chevron.down",
    "circle",
    "circle.lefthalf.filled",
    "crop",
    "cursorarrow",
    "doc.on.clipboard",
    "doc.on.clipboard.fill",
    "doc.plaintext",
    "exclamationmark.shield.fill",
    "exclamationmark.triangle.fill",
    "eye",
    "eye.fill",
    "eye.slash",
    "folder",
    "gearshape",
    "globe",
    "highlighter",
    "info.circle",
    "line.3.horizontal",
    "line.diagonal",
    "macwindow",
    "magnifyingglass",
    "minus.magnifyingglass",
    "moon.fill",
    "moon.stars.fill",
    "pencil.tip",
    "photo",
    "photo.badge.plus",
    "photo.on.rectangle.angled",
    "pin.fill",
    "plus.magnifyingglass",
    "rectangle",
    "rectangle.bottomthird.inset.filled",
    "rectangle.dashed",
    "scribble.variable",
    "scroll",
    "sidebar.right",
    "slider.horizontal.3",
    "sparkles",
    "square.and.arrow.down",
    "sun.max.fill",
    "text.bubble",
    "text.bubble.fill",
    "textformat",
    "timer",
    "trash",
    "viewfinder.circle",
    "xmark",
    "xmark.circle.fill",
});

// Drawn in the set's own line style so that a gap looks deliberate enough to be noticed, not
// broken.
constexpr char placeholderSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<g fill="none" stroke="#000" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">
<path d="M4 7V5A1 1 0 0 1 5 4H7M10.5 4H13.5M17 4H19A1 1 0 0 1 20 5V7M20 10.5V13.5M20 17V19A1 1 0 0 1 19 20H17M13.5 20H10.5M7 20H5A1 1 0 0 1 4 19V17M4 13.5V10.5"/>
<path d="M9.6 9.6A2.4 2.4 0 1 1 12 12V13.4"/>
</g>
<circle cx="12" cy="16.4" r="1.1" fill="#000"/>
</svg>)";

QString resourcePath(const QString& symbolName)
{
    // A static initialiser runs once, on the first path asked for; the comma expression only gives
    // that call a value to store. Building a path elsewhere could look for a file before the
    // resource is registered.
    static const bool registered = (initIconsResource(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/Icons/") + symbolName + QStringLiteral(".svg");
}

QImage render(QSvgRenderer& renderer, int pixels, const QColor& colour)
{
    // Starts fully transparent, so that only what the SVG paints has alpha for the tint to keep.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // Keep the drawing's coverage, take the colour from the caller.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the colour by the alpha already there: a half-covered edge pixel tinted
    // with a half-transparent colour ends at a quarter. The drawing's own colours are lost.
    painter.fillRect(image.rect(), colour);
    return image;
}

} // namespace

std::span<const char* const> symbolNames()
{
    // The view points into a constant array with static storage, so it stays valid for the whole
    // run.
    return names;
}

bool hasDrawing(const QString& symbolName)
{
    // Names are plain words and dots; anything else cannot name a file of the set.
    if (symbolName.isEmpty() || symbolName.contains(QLatin1Char('/')))
        return false;
    // Asks the resource itself, not the list of names, so a listed name without a file gives
    // false.
    return QFile::exists(resourcePath(symbolName));
}

QPixmap named(const QString& symbolName, int size, const QColor& colour, qreal devicePixelRatio)
{
    if (size <= 0)
        return {};
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Everything that changes the picture is in the key. "crop" at size 16 in opaque red at ratio
    // 2 gives "quillora.icon/crop/16/ffff0000/2".
    const QString key = QStringLiteral("quillora.icon/%1/%2/%3/%4")
                            .arg(symbolName)
                            .arg(size)
                            .arg(colour.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    QSvgRenderer renderer;
    // The name is checked first, so the renderer is never given a path for a rejected name. The
    // placeholder is cached under the same key, and the warning comes back only after a cache
    // miss.
    if (!hasDrawing(symbolName) || !renderer.load(resourcePath(symbolName))) {
        qWarning("Icons: no drawing for symbol \"%s\"", qUtf8Printable(symbolName));
        renderer.load(QByteArray(placeholderSvg));
    }
    // Rounded up so a fractional ratio does not lose a pixel: 15 at 1.25 is 18.75, rendered as 19.
    const int pixels = static_cast<int>(std::ceil(size * ratio));
    pixmap = QPixmap::fromImage(render(renderer, pixels, colour));
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap named(const QString& symbolName, int size, const QColor& colour)
{
    return named(symbolName, size, colour, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

} // namespace quillora::Icons
