/*
 * Builds the copy footer's widgets once and from then on only redoes their look. A click writes a
 * setting or calls the session's copy and leaves the widgets alone; the change signals of the
 * settings and the session lead to refresh, which sets texts, fonts, icons, colours and enabled
 * states again from what those two hold now. The text-only button has a shorter path,
 * refreshCommentsButton, because comments change with typing and the button animates as it comes
 * and goes. The widgets are made without texts, so the constructor has to end with refresh.
 */
#include "Editor/Sidebar/CommentsSidebarFooter.h"

#include "Actions/EditorCommandKeys.h"
#include "Actions/KeyNames.h"
#include "Editor/Commands/EditorCommand.h"
#include "Editor/Session/EditorSession.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Rendering/FooterTheme.h"
#include "Theme/Icons.h"
#include "Theme/Motion.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/GradientButton.h"
#include "Widgets/ScaleFadeEffect.h"
#include "Widgets/StyleSheets.h"
#include "Widgets/ViewColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillora {

// The session is kept as a reference and used again by the click handlers and by each refresh, so
// it must outlive the footer.
CommentsSidebarFooter::CommentsSidebarFooter(EditorSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("sidebarFooter"));
    // A plain widget paints no style-sheet background unless asked to.
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* modeRow = new QHBoxLayout;
    modeRow->setSpacing(6);
    m_mode = new QToolButton(this);
    // The object names in this constructor are also the selectors of the style sheet in refresh: a
    // name changed here alone loses its colours and border.
    m_mode->setObjectName(QStringLiteral("footerCopyModeMenu"));
    m_mode->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_mode);
    m_menu->setToolTipsVisible(true);
    for (CopyMode mode : footerMenuCopyModes) {
        QAction* action = m_menu->addAction(QString());
        action->setCheckable(true);
        // The mode travels as an int in the action's data; refresh casts it back to find which
        // entry it is labelling and checking.
        action->setData(int(mode));
        connect(action, &QAction::triggered, this, [this, mode] { m_session.settings().setDefaultCopyMode(mode); });
    }
    m_mode->setMenu(m_menu);
    modeRow->addWidget(m_mode);
    modeRow->addStretch(1);
    m_theme = new QToolButton(this);
    m_theme->setObjectName(QStringLiteral("footerThemeButton"));
    // Flips between the two themes from the stored setting, not from what the button shows. The
    // button's text and icon follow when footerThemeChanged runs refresh.
    connect(m_theme, &QToolButton::clicked, this, [this] {
        AppSettings& settings = m_session.settings();
        settings.setFooterTheme(settings.footerTheme() == FooterTheme::dark ? FooterTheme::light : FooterTheme::dark);
    });
    modeRow->addWidget(m_theme);
    column->addLayout(modeRow);

    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("footerModeSubtitle"));
    m_subtitle->setWordWrap(true);
    // Never cut: the explanation keeps the height its lines need at the width it is given.
    m_subtitle->installEventFilter(this);
    column->addWidget(m_subtitle);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_copy = new GradientButton(this);
    m_copy->setObjectName(QStringLiteral("footerCopy"));
    m_copy->setSymbol(QStringLiteral("doc.on.clipboard.fill"));
    m_copy->setPadding(8, 7);
    m_copy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // No mode is named here or for copy and close, unlike the text-only command below, which names
    // commentsOnly. The second argument is what sets the first two apart: false here, true for the
    // button that also closes.
    connect(m_copy, &GradientButton::clicked, this, [this] { m_session.copyToClipboard(std::nullopt, false); });
    m_copyClose = new QPushButton(this);
    m_copyClose->setObjectName(QStringLiteral("footerCopyAndClose"));
    connect(m_copyClose, &QPushButton::clicked, this, [this] { m_session.copyToClipboard(std::nullopt, true); });
    m_copyText = new QToolButton(this);
    m_copyText->setObjectName(QStringLiteral("footerCopyTextOnly"));
    // Its keys copy the text only while the button is shown (a hidden widget's shortcut does not
    // fire); Ctrl+C and Ctrl+Enter belong to the editor window.
    m_copyTextOnly = new EditorCommand(L10nKey::sidebarCopyTextOnlyHelp, QStringLiteral("doc.plaintext"),
                                       EditorCommandKeys::copyTextOnly, m_copyText,
                                       [this] { m_session.copyToClipboard(CopyMode::commentsOnly, false); });
    // The click triggers the command instead of copying by itself, so that button and keys run the
    // same function.
    connect(m_copyText, &QToolButton::clicked, m_copyTextOnly, &QAction::trigger);
    // The stretch of 1 gives Copy all the spare width; the other two stay as wide as their
    // contents.
    buttons->addWidget(m_copy, 1);
    buttons->addWidget(m_copyClose);
    buttons->addWidget(m_copyText);
    column->addLayout(buttons);

    // Connected only after every widget exists, since refresh uses all of them without checking
    // for null.
    AppSettings& settings = session.settings();
    connect(&settings, &AppSettings::defaultCopyModeChanged, this, &CommentsSidebarFooter::refresh);
    connect(&settings, &AppSettings::footerThemeChanged, this, &CommentsSidebarFooter::refresh);
    connect(&session, &EditorSession::baseImageChanged, this, &CommentsSidebarFooter::refresh);
    refresh();
}

// Safe to repeat: it creates no widgets, and each value is worked out again from the settings, the
// session and the theme. The interface scale is read once here and goes into every font and icon
// size, so a change of scale needs no other path.
void CommentsSidebarFooter::refresh()
{
    const AppSettings& settings = m_session.settings();
    const double scale = settings.uiScale();
    const CopyMode current = settings.defaultCopyMode();
    const QFont caption = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    {
        // Relabelling and checking is no choice by the user, so menu and actions stay silent
        // meanwhile. The setting is written on triggered, which setChecked does not emit.
        const QSignalBlocker blocker(m_menu);
        for (QAction* action : m_menu->actions()) {
            const auto mode = static_cast<CopyMode>(action->data().toInt());
            const QSignalBlocker actionBlocker(action);
            // The name the button shows once it is chosen, so that button and menu name it alike;
            // the full name, too long for the button, as its tip.
            action->setText(shortLabel(mode));
            action->setToolTip(displayName(mode));
            action->setChecked(mode == current);
        }
    }
    m_mode->setFont(quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale));
    const QColor text = QuilloraTheme::color(QuilloraTheme::ColorRole::text);
    const QColor secondary = QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText);
    const int compact = iconPixels(QuilIconSize::compact, scale);
    m_mode->setText(shortLabel(current));
    m_mode->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Right to left puts the icon after the text, so the chevron stands where a menu arrow would;
    // the style sheet below removes the button's own indicator.
    m_mode->setLayoutDirection(Qt::RightToLeft);
    m_mode->setIcon(Icons::named(QStringLiteral("chevron.up.chevron.down"), compact, secondary));
    m_mode->setIconSize(QSize(compact, compact));
    // The theme matters to the baked card alone, so its button leaves the row for the other modes.
    // It is still brought up to date while hidden and is right when it returns.
    const bool card = current == CopyMode::bakedCard;
    m_theme->setVisible(card);
    const FooterTheme theme = settings.footerTheme();
    m_theme->setFont(quilFont(QuilTextStyle::caption, FontWeight::medium, FontDesign::standard, scale));
    const QString themeSymbol =
        theme == FooterTheme::dark ? QStringLiteral("moon.fill") : QStringLiteral("sun.max.fill");
    m_theme->setText(displayName(theme));
    m_theme->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_theme->setIcon(Icons::named(themeSymbol, compact, secondary));
    m_theme->setIconSize(QSize(compact, compact));
    m_theme->setProperty("symbol", themeSymbol);
    m_subtitle->setFont(caption);
    m_subtitle->setText(subtitle(current));
    ViewColors::setTextColor(m_subtitle, secondary);
    // Its font or text changed: the height its lines need at its width, not the one before. Before
    // the first showing its width means nothing yet; its first resize sets the height.
    if (m_subtitle->isVisible())
        fitSubtitle();

    // Copy and copy-and-close need an image and are disabled without one. The text-only button is
    // not part of this: the comments decide whether it shows.
    const bool hasImage = m_session.baseImage().has_value();
    m_copy->setFont(quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, scale));
    m_copy->setText(L10n::t(L10nKey::sidebarCopyButton));
    const QString copyKeys = KeyNames::localized(EditorCommandKeys::copy);
    // The command has a list of keys; the first one serves as the button's label, in its own tip
    // and in the tip of Copy.
    const QString closeKeys = KeyNames::localized(EditorCommandKeys::copyAndClose[0]);
    m_copy->setDetail(copyKeys, quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::monospaced, scale));
    m_copy->setToolTip(L10n::t(L10nKey::sidebarCopyButtonHelp,
                               {{QStringLiteral("copykeys"), copyKeys}, {QStringLiteral("closekeys"), closeKeys}}));
    m_copy->setEnabled(hasImage);
    m_copyClose->setText(closeKeys);
    m_copyClose->setFont(quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::monospaced, scale));
    const int regular = iconPixels(QuilIconSize::regular, scale);
    m_copyText->setIcon(Icons::named(QStringLiteral("doc.plaintext"), regular, text));
    m_copyText->setIconSize(QSize(regular, regular));
    m_copyClose->setToolTip(
        EditorCommand::toolTipFor(L10n::t(L10nKey::sidebarCopyAndCloseHelp), EditorCommandKeys::copyAndClose[0]));
    m_copyClose->setEnabled(hasImage);
    // Comes before the tip is read, so that the button's tip and accessible name are those of the
    // current language.
    m_copyTextOnly->retranslate();
    m_copyText->setToolTip(m_copyTextOnly->toolTip());
    m_copyText->setAccessibleName(m_copyTextOnly->toolTip());
    refreshCommentsButton();

    QColor accent = QuilloraTheme::color(QuilloraTheme::ColorRole::accent);
    const QString border = QuilloraTheme::color(QuilloraTheme::ColorRole::divider).name(QColor::HexArgb);
    const QString card_ = QuilloraTheme::color(QuilloraTheme::ColorRole::card).name(QColor::HexArgb);
    // All eight places are filled by one arg call, so the order of the values has to match their
    // numbers. Place 5, the accent at 0.45 opacity, is used twice: as the border of copy-and-close
    // and as its text colour while disabled.
    StyleSheets::setIfChanged(
        *this,
        QStringLiteral("#sidebarFooter{background:%1;}"
                       "#footerCopyModeMenu,#footerThemeButton,#footerCopyTextOnly{background:%2;border:1px solid %3;"
                       "border-radius:7px;padding:5px 9px;}"
                       "#footerCopyModeMenu{color:%7;} #footerThemeButton{color:%8;}"
                       "#footerCopyModeMenu::menu-indicator{image:none;width:0px;}"
                       "#footerCopyAndClose{color:%4;border:1px solid %5;border-radius:8px;"
                       "padding:8px 9px;background:%6;}"
                       "#footerCopyAndClose:disabled{color:%5;}")
            .arg(QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryChrome).name(QColor::HexArgb), card_, border,
                 accent.name(), QuilloraTheme::withOpacity(accent, 0.45).name(QColor::HexArgb),
                 QuilloraTheme::color(QuilloraTheme::ColorRole::tint).name(QColor::HexArgb), text.name(QColor::HexArgb),
                 secondary.name(QColor::HexArgb)));
}

// Runs on each refresh of the sidebar's rows, and so while the user types. It acts only when the
// answer flips: the first letter of the only comment starts the fade in, the second finds shown
// already true and returns.
void CommentsSidebarFooter::refreshCommentsButton()
{
    const bool shown = m_session.document()->hasNonEmptyComments();
    if (shown == m_copyTextShown)
        return;
    m_copyTextShown = shown;
    // A fade still running the other way is stopped before its effect is replaced below. Stopping
    // early emits no finished signal, so the old fade's closing step does not hide or show the
    // button in the middle of the new one.
    if (m_copyTextFade)
        m_copyTextFade->stop();
    // Nobody would see a fade in a hidden footer, as during construction, so the button goes
    // straight to its final state.
    if (!isVisible()) {
        m_copyText->setVisible(shown);
        return;
    }
    // Grows and fades in where it will stand, or shrinks and fades out before it leaves the row.
    m_copyText->setVisible(true);
    // The effect lives only as long as the fade. Installing it deletes one left from a stopped
    // fade, because a widget owns a single effect.
    auto* effect = new ScaleFadeEffect(Motion::copyTextButtonScale, m_copyText);
    m_copyText->setGraphicsEffect(effect);
    m_copyTextFade = new QPropertyAnimation(effect, "progress", m_copyText);
    m_copyTextFade->setDuration(Motion::copyTextButton);
    m_copyTextFade->setEasingCurve(Motion::easeInOut());
    m_copyTextFade->setStartValue(shown ? 0.0 : 1.0);
    m_copyTextFade->setEndValue(shown ? 1.0 : 0.0);
    // Reached when a fade runs to its end. Removing the effect lets the button paint normally
    // again, and only now does a fading-out button give up its place in the row.
    connect(m_copyTextFade, &QPropertyAnimation::finished, m_copyText, [this] {
        m_copyText->setGraphicsEffect(nullptr);
        m_copyText->setVisible(m_copyTextShown);
    });
    m_copyTextFade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Measures the wrapped text in a rectangle as wide as the label and, at 100000 pixels, practically
// without a limit in height. The width is taken as at least 1, so a label without width still
// gives a usable rectangle.
void CommentsSidebarFooter::fitSubtitle()
{
    // Measured with the label's own font and text, not its cached size hints.
    const QRect lines =
        QFontMetrics(m_subtitle->font())
            .boundingRect(QRect(0, 0, std::max(1, m_subtitle->width()), 100000), Qt::TextWordWrap, m_subtitle->text());
    // This may resize the label and bring the event filter back here. The width is then the same,
    // so the same height comes out and the loop ends.
    m_subtitle->setMinimumHeight(lines.height());
}

bool CommentsSidebarFooter::eventFilter(QObject* watched, QEvent* event)
{
    // The label already has its new width when its resize event arrives, so the lines can be
    // measured at once. The event is only watched, never swallowed: the label still handles it
    // itself.
    if (watched == m_subtitle && event->type() == QEvent::Resize)
        fitSubtitle();
    return QWidget::eventFilter(watched, event);
}

// Colours, fonts and texts are all redone by refresh, so a change of look needs nothing more.
void CommentsSidebarFooter::applyLook()
{
    refresh();
}

} // namespace quillora
