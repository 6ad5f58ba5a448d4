#pragma once

#include <QImage>
#include <QWidget>

namespace quillora {

// The application icon at the top of the settings window: the icon image of the program's
// resources fitted into the frame, or a gradient tile when the image is missing.
class AppIconPreview final : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 52;

    explicit AppIconPreview(QWidget* parent = nullptr);

    // Whether the icon image was found (otherwise the tile is drawn).
    bool hasIconImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace quillora
