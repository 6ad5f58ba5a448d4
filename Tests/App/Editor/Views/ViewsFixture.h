#pragma once

// The session fixture with what the view tests add: themed, scaled offscreen widgets that can be
// photographed, and a watch on every way a view could write (undo steps, library writes,
// scheduled saves, stored settings).
#include "App/Editor/Session/SessionFixture.h"
#include "Support/TestEnvironment.h"
#include "Theme/Appearance.h"
#include "Theme/AppearanceValue.h"
#include "Theme/QuilloraTheme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWidget>

#include <memory>
#include <vector>

namespace quillora::test {

// Counts the writes a refresh must never make.
class WriteWatch {
public:
    WriteWatch(EditorSession& session, AppSettings& settings)
        : m_session(session)
        , m_library(&session.library(), &CaptureLibraryStore::itemsChanged)
        , m_numbering(&settings, &AppSettings::defaultNumberingOptionsChanged)
        , m_colour(&settings, &AppSettings::defaultColorChanged)
        , m_scale(&settings, &AppSettings::exportScaleModeChanged)
        , m_copyMode(&settings, &AppSettings::defaultCopyModeChanged)
        , m_defaults(&session.toolDefaults(), &ToolDefaults::changed)
        , m_undo(session.document()->canUndo())
    {
    }

    // Empty when nothing was written; otherwise what was.
    QStringList writes(const ManualScheduler& scheduler) const
    {
        QStringList found;
        if (m_library.count() > 0)
            found << QStringLiteral("library");
        if (m_numbering.count() + m_colour.count() + m_scale.count() + m_copyMode.count() > 0)
            found << QStringLiteral("settings");
        if (m_defaults.count() > 0)
            found << QStringLiteral("defaults");
        if (m_session.document()->canUndo() != m_undo)
            found << QStringLiteral("undo");
        if (scheduler.pendingCount() > 0)
            found << QStringLiteral("scheduled");
        return found;
    }

private:
    EditorSession& m_session;
    QSignalSpy m_library;
    QSignalSpy m_numbering;
    QSignalSpy m_colour;
    QSignalSpy m_scale;
    QSignalSpy m_copyMode;
    QSignalSpy m_defaults;
    bool m_undo;
};

// The program sets its theme for the whole application before it builds its windows; so do the
// screenshots, for as long as this lives.
class ThemeScope {
public:
    explicit ThemeScope(Appearance appearance) { apply(appearance); }
    ~ThemeScope() { apply(Appearance::light); }
    ThemeScope(const ThemeScope&) = delete;
    ThemeScope& operator=(const ThemeScope&) = delete;

    // The palette, then the program's appearance, in the order the program applies them.
    static void apply(Appearance appearance)
    {
        QApplication::setPalette(QuilloraTheme::palette(appearance));
        AppearanceValue::shared().setAppearance(appearance);
    }
};

class ViewsTest : public SessionTest {
protected:
    void TearDown() override { QApplication::processEvents(); }

    // Shows the widget offscreen at a width, lets layouts settle and saves a picture.
    static void photograph(QWidget& widget, const QString& name, int width = -1)
    {
        if (width > 0)
            widget.resize(width, widget.sizeHint().height());
        widget.show();
        QApplication::processEvents();
        widget.adjustSize();
        if (width > 0)
            widget.resize(width, widget.height());
        QApplication::processEvents();
        saveForInspection(widget.grab().toImage(), name);
    }

    static QString themeName(Appearance appearance)
    {
        return appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
    }

    template <typename T>
    static T* child(QWidget& parent, const QString& name)
    {
        T* found = parent.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
};

} // namespace quillora::test
