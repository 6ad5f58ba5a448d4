#pragma once

#include <QWidget>

class QLabel;

namespace quillora {

// The editor's toast: a capsule over the bottom of the canvas area with the session's message.
class ToastCapsule final : public QWidget {
    Q_OBJECT

public:
    explicit ToastCapsule(QWidget* parent = nullptr);

    // Shows the text (replacing one shown), or hides the capsule for none.
    void setMessage(const std::optional<QString>& message);
    QString message() const;
    // Centred 14 points above the bottom of the parent.
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_text;
};

} // namespace quillora
