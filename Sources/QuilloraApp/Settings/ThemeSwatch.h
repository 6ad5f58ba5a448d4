#pragma once

#include "Theme/AppThemeMode.h"

#include <QWidget>

namespace quillora {

// The miniature window of one theme on its settings card (82 × 46 points): canvas, title bar,
// frame and a numbered pin in the theme's colours; the system theme shows both halves.
class ThemeSwatch final : public QWidget {
    Q_OBJECT

public:
    static constexpr int swatchWidth = 82;
    static constexpr int swatchHeight = 46;

    explicit ThemeSwatch(AppThemeMode mode, QWidget* parent = nullptr);

    AppThemeMode mode() const { return m_mode; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppThemeMode m_mode;
};

} // namespace quillora
