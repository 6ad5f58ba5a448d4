#pragma once

#include <QWidget>

namespace quillora {

// A path on one line in the secondary colour, its middle replaced by an ellipsis when it does
// not fit, so both the start and the folder's own name stay visible.
class ElidedPathLabel final : public QWidget {
    Q_OBJECT

public:
    explicit ElidedPathLabel(QWidget* parent = nullptr);

    const QString& path() const { return m_path; }
    void setPath(const QString& path);
    // The text as drawn at the current width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
};

} // namespace quillora
