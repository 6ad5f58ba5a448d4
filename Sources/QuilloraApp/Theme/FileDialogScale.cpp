#include "Theme/FileDialogScale.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QScreen>
#include <QSplitter>

#include <algorithm>

namespace quillora {

void FileDialogScale::install()
{
    static FileDialogScale* const filter = [] {
        auto* made = new FileDialogScale(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(filter);
}

bool FileDialogScale::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Polish && type != QEvent::Show) || !watched->isWidgetType()
        || !watched->inherits("QFileDialog"))
        return false;
    auto* dialog = static_cast<QWidget*>(watched);
    const QFont font = QApplication::font("QFileDialog");
    const double base = QApplication::font().pointSizeF();
    const double ratio = base > 0 && font.pointSizeF() > 0 ? font.pointSizeF() / base : 1;
    static const char* const madeSize = "quilloraNaturalSize";
    if (type == QEvent::Polish) {
        // The size Qt would give it, for its lists and fields at the application's font.
        dialog->setProperty(madeSize, dialog->sizeHint());
        dialog->setFont(font);
        return false;
    }
    // First shown: grown by as much as its font, within the screen.
    const QVariant made = dialog->property(madeSize);
    dialog->setProperty(madeSize, QVariant());
    if (made.isValid() && ratio > 1) {
        QSize grown = (QSizeF(made.toSize()) * ratio).toSize().expandedTo(dialog->size());
        if (const QScreen* screen = dialog->screen())
            grown = grown.boundedTo(screen->availableGeometry().size() * 0.9);
        dialog->resize(grown);
        // The places beside the files are set in pixels: widened alike.
        for (QSplitter* splitter : dialog->findChildren<QSplitter*>()) {
            QList<int> sizes = splitter->sizes();
            if (sizes.size() == 2 && sizes[0] > 0) {
                const int widened = std::min(int(sizes[0] * ratio), (sizes[0] + sizes[1]) / 4);
                sizes = {widened, sizes[0] + sizes[1] - widened};
                splitter->setSizes(sizes);
            }
        }
    }
    return false;
}

} // namespace quillora
