#pragma once

#include "Platform/AlertPresenter.h"

#include <QPointer>

class QMessageBox;

namespace quillora {

// One alert at a time, above other windows, not modal.
class QtAlertPresenter final : public AlertPresenter {
public:
    ~QtAlertPresenter() override;
    void showWarning(const QString& title, const QString& text) override;
    std::optional<std::uint32_t> openWindowID() const override;

private:
    QPointer<QMessageBox> m_box;
};

} // namespace quillora
