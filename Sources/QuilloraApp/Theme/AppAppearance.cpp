#include "Theme/AppAppearance.h"

#include "Theme/AppearanceValue.h"
#include "Theme/FileDialogScale.h"
#include "Theme/QuilloraTheme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolTip>
#include <QWidget>

#include <iterator>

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

namespace {

// The pop-ups Qt draws from palettes of their own, which desktop themes set apart from the
// application's (menus, combo lists, tooltips): without them a themed window opens a white menu.
constexpr const char* popupClasses[] = {"QMenu", "QComboBox", "QComboBoxPrivateContainer", "QComboBoxListView",
                                        "QTipLabel"};

struct DesktopPopupPalettes {
    QPalette byClass[std::size(popupClasses)];
    QPalette toolTip;
};

const DesktopPopupPalettes& desktopPopupPalettes()
{
    static const DesktopPopupPalettes palettes = [] {
        DesktopPopupPalettes taken;
        for (std::size_t index = 0; index < std::size(popupClasses); ++index)
            taken.byClass[index] = QApplication::palette(popupClasses[index]);
        taken.toolTip = QToolTip::palette();
        return taken;
    }();
    return palettes;
}

void applyToPopups(AppThemeMode mode, const QPalette& palette)
{
    const DesktopPopupPalettes& desktop = desktopPopupPalettes();
    const bool followDesktop = !forcedAppearance(mode).has_value();
    for (std::size_t index = 0; index < std::size(popupClasses); ++index)
        QApplication::setPalette(followDesktop ? desktop.byClass[index] : palette, popupClasses[index]);
    QToolTip::setPalette(followDesktop ? desktop.toolTip : palette);
}

} // namespace

void applyTheme(AppThemeMode mode)
{
    if (!qGuiApp)
        return;
    const QPalette palette = themePalette(mode, desktopPalette());
    if (qobject_cast<QApplication*>(qGuiApp)) {
        (void)desktopPopupPalettes();
        QApplication::setPalette(palette);
        applyToPopups(mode, palette);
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

void applyInterfaceScale(double scale)
{
    if (!qobject_cast<QApplication*>(qGuiApp))
        return;
    // Menus, Qt's own included (a text field's right-click menu), take their font from the
    // application rather than from the views: theirs grows with the scale beside the views' texts.
    static const QFont startupMenuFont = QApplication::font("QMenu");
    QFont font = startupMenuFont;
    font.setPointSizeF(startupMenuFont.pointSizeF() * scale);
    QApplication::setFont(font, "QMenu");
    // Qt gives the class font only to menus made from now on: a kept menu (the tray's) is told
    // to take its natural font again, which is that class font.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->inherits("QMenu"))
            widget->setFont(QFont());
    // Qt's own file dialogs likewise; they take this class font as they show (FileDialogScale).
    static const QFont startupDialogFont = QApplication::font("QFileDialog");
    QFont dialogFont = startupDialogFont;
    dialogFont.setPointSizeF(startupDialogFont.pointSizeF() * scale);
    QApplication::setFont(dialogFont, "QFileDialog");
    FileDialogScale::install();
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
