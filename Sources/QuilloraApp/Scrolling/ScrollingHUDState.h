#pragma once

#include "Localization/Wording.h"

#include <QImage>
#include <QObject>
#include <QString>

namespace quillora {

// What the heads-up panel of a scrolling capture shows; written by the session, read by the
// view. Main thread only. Assigning the current value notifies nobody.
class ScrollingHUDState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool hasAccessibility READ hasAccessibility WRITE setHasAccessibility NOTIFY hasAccessibilityChanged)
    Q_PROPERTY(int pixelWidth READ pixelWidth WRITE setPixelWidth NOTIFY pixelWidthChanged)
    Q_PROPERTY(int pixelHeight READ pixelHeight WRITE setPixelHeight NOTIFY pixelHeightChanged)
    Q_PROPERTY(QImage previewImage READ previewImage WRITE setPreviewImage NOTIFY previewImageChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)

public:
    enum class Mode { autoScrolling, manualScrolling, paused, reachedLimit };
    Q_ENUM(Mode)

    explicit ScrollingHUDState(QObject* parent = nullptr);

    Mode mode() const { return m_mode; }
    bool hasAccessibility() const { return m_hasAccessibility; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    // A null image is "no preview".
    const QImage& previewImage() const { return m_previewImage; }
    const Wording& status() const { return m_status; }
    // The status in the active language.
    const QString& statusText() const { return m_statusText; }

    void setMode(Mode mode);
    void setHasAccessibility(bool hasAccessibility);
    void setPixelWidth(int width);
    void setPixelHeight(int height);
    // The same image (shared data) or none over none notifies nobody.
    void setPreviewImage(const QImage& image);
    // Worded again when the language changes while the panel is up.
    void setStatus(const Wording& status);

signals:
    void modeChanged();
    void hasAccessibilityChanged();
    void pixelWidthChanged();
    void pixelHeightChanged();
    void previewImageChanged();
    void statusTextChanged();

private:
    Mode m_mode = Mode::manualScrolling;
    bool m_hasAccessibility = false;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    QImage m_previewImage;
    Wording m_status;
    QString m_statusText;
};

} // namespace quillora
