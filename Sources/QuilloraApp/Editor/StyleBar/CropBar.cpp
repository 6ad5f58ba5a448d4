/*
 * Builds the row of crop controls and passes its clicks on; no crop state is kept here. The
 * constructor makes and wires the widgets but leaves their texts, fonts and colours to refresh(),
 * so the row is only complete once refresh() has run. Running refresh() again rereads the
 * translations, the theme colour and the interface scale. It changes no connections, so it can be
 * repeated freely.
 */
#include "Editor/StyleBar/CropBar.h"

#include "Actions/EditorCommandKeys.h"
#include "Editor/Commands/EditorCommand.h"
#include "Editor/Controls/ControlSize.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Localization/L10n.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/BorderedButton.h"
#include "Widgets/GradientButton.h"
#include "Widgets/ViewColors.h"

#include <QLabel>

namespace quillora {

CropBar::CropBar(EditorSession& session, QWidget* parent) : OptionPanel(session, 8, parent)
{
    setObjectName(QStringLiteral("cropBar"));
    m_apply = new GradientButton(this);
    m_apply->setObjectName(QStringLiteral("cropApply"));
    m_apply->setPadding(10, 4);
    m_apply->setCornerRadius(6);
    m_apply->setSymbol(QStringLiteral("checkmark"));
    m_cancel = new BorderedButton(this);
    m_cancel->setObjectName(QStringLiteral("cropCancel"));
    m_hint = new QLabel(this);
    row().addWidget(m_apply);
    row().addWidget(m_cancel);
    row().addWidget(m_hint);
    // Passing this as the context ends both connections with the bar, so neither lambda can run on
    // a destroyed one.
    connect(m_apply, &QAbstractButton::clicked, this, [this] { m_session.applyPendingCrop(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { StyleBarActions::cancelCrop(m_session); });
}

void CropBar::refresh()
{
    const double scale = uiScale();
    // The button text itself comes from the tooltip helper, given the first applyCrop key, so that
    // list must not be empty.
    m_apply->setText(EditorCommand::toolTipFor(L10n::t(L10nKey::editorCropApply), EditorCommandKeys::applyCrop[0]));
    m_apply->setFont(quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale));
    m_cancel->setText(L10n::t(L10nKey::editorCropCancel));
    applyControlSize(*m_cancel, controlSizeFor(scale));
    m_hint->setText(L10n::t(L10nKey::editorCropHint));
    ViewColors::setTextColor(m_hint, QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText));
    m_hint->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale));
}

} // namespace quillora
