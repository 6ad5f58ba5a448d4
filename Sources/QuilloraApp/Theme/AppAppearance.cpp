#include "Theme/AppAppearance.h"

#include "Theme/AppearanceValue.h"
#include "Theme/QuilloraTheme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// The icon resource lives in this static library; naming its initialiser keeps the linker from
// dropping it.
static void initIconResource()
{
    Q_INIT_RESOURCE(Quillora);
}

namespace quillora::AppAppearance {

QPalette desktopPalette()
{
    // Taken before the first theme is applied: only applyTheme sets the application palette, and
    // it asks for this first.
    static const QPalette startupPalette = QGuiApplication::palette();
    return startupPalette;
}

void applyTheme(AppThemeMode mode)
{
    if (!qGuiApp)
        return;
    const QPalette palette = themePalette(mode, desktopPalette());
    if (qobject_cast<QApplication*>(qGuiApp)) {
        QApplication::setPalette(palette);
        // Qt hands the new palette to windows through posted events; deliver it now so that the
        // open windows have it when this returns.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QEvent change(QEvent::ApplicationPaletteChange);
            QCoreApplication::sendEvent(window, &change);
            window->update();
        }
    } else {
        QGuiApplication::setPalette(palette);
    }
    // Last, so that views restyling on the change find the new palette in place.
    AppearanceValue::shared().setAppearance(appearanceOf(palette));
}

void applyAppIcon()
{
    initIconResource();
    const QString path =
        QStringLiteral(":/") + QLatin1String(QuilloraTheme::appIconResourceName) + QStringLiteral(".png");
    if (!qGuiApp || !QFileInfo::exists(path))
        return;
    const QImage image(path);
    if (image.isNull())
        return;
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

} // namespace quillora::AppAppearance
