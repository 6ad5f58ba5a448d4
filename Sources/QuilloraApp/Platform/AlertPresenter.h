#pragma once

#include <QString>

namespace quillora {

// The modal warning alert.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Returns once the user has closed it.
    virtual void showWarning(const QString& title, const QString& text) = 0;
};

class QtAlertPresenter final : public AlertPresenter {
public:
    void showWarning(const QString& title, const QString& text) override;
};

} // namespace quillora
