#pragma once

#include "Theme/Appearance.h"

#include <QObject>

namespace quillora {

// The appearance the program draws in, process-wide. Views resolve their adaptive colours against
// it rather than against their own palette, which some of them overwrite (a window colour set on
// the canvas or a bar would otherwise read back as the theme). Whoever applies the theme writes
// it, after the application palette; views follow appearanceChanged. Lives on the main thread.
class AppearanceValue final : public QObject {
    Q_OBJECT

public:
    static AppearanceValue& shared();

    // Light until someone writes it.
    Appearance appearance() const { return m_appearance; }
    // An equal value notifies nobody.
    void setAppearance(Appearance appearance);

signals:
    void appearanceChanged(quillora::Appearance appearance);

private:
    AppearanceValue() = default;

    Appearance m_appearance = Appearance::light;
};

} // namespace quillora
