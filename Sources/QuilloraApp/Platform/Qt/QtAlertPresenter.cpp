#include "Platform/Qt/QtAlertPresenter.h"

#include <QMessageBox>

namespace quillora {

QtAlertPresenter::~QtAlertPresenter()
{
    delete m_box.data();
}

void QtAlertPresenter::showWarning(const QString& title, const QString& text)
{
    static_cast<void>(dismiss());
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Quillora"), title, QMessageBox::Ok);
    box->setInformativeText(text);
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    m_box = box;
    box->show();
    box->raise();
    box->activateWindow();
}

bool QtAlertPresenter::dismiss()
{
    if (!m_box) {
        return false;
    }
    // Hidden at once, deleted once the event loop has left any handler of its own.
    m_box->done(QMessageBox::Ok);
    m_box = nullptr;
    return true;
}

} // namespace quillora
