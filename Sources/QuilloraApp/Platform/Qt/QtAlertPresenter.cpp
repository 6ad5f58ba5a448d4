#include "Platform/Qt/QtAlertPresenter.h"

#include <QMessageBox>

namespace quillora {

QtAlertPresenter::~QtAlertPresenter()
{
    delete m_box.data();
}

void QtAlertPresenter::showWarning(const QString& title, const QString& text)
{
    // The newer failure's alert takes the place of an older one.
    if (m_box) {
        // Hidden at once, deleted once the event loop has left any handler of its own.
        m_box->done(QMessageBox::Ok);
    }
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

std::optional<std::uint32_t> QtAlertPresenter::openWindowID() const
{
    // A capture may have hidden it for its picture: it is still open until the user closes it.
    if (!m_box || !m_box->testAttribute(Qt::WA_WState_Created) || m_box->result() != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(m_box->winId());
}

} // namespace quillora
