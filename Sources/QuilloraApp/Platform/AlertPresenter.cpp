/*
 * Shows a warning as a topmost message box, with the title as its main text and the details
 * beneath.
 */
#include "Platform/AlertPresenter.h"

#include <QMessageBox>

namespace quillora {

void QtAlertPresenter::showWarning(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillora"), title, QMessageBox::Ok);
    box.setInformativeText(text);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
}

} // namespace quillora
