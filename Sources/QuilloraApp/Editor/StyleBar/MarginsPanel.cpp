/*
 * Shows how the document's canvas margins are filled and lets the user change the fill or reset
 * the margins. Both actions go through StyleBarActions, while refresh() reads the fill from the
 * document's canvas expansion. The document pointer is used without a check, so refresh() needs a
 * session that has a document.
 */
#include "Editor/StyleBar/MarginsPanel.h"

#include "Editor/Controls/ControlSize.h"
#include "Editor/Controls/SegmentedPicker.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Localization/L10n.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/BorderedButton.h"
#include "Widgets/ViewColors.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace quillora {

MarginsPanel::MarginsPanel(EditorSession& session, QWidget* parent) : OptionPanel(session, 5, parent)
{
    setObjectName(QStringLiteral("marginsPanel"));
    m_label = new QLabel(this);
    row().addWidget(m_label);
    QStringList fills;
    for (CanvasExpansionFill fill : CanvasExpansionFills::allCases)
        fills << displayName(fill);
    m_fill = addPicker(QStringLiteral("marginFillPicker"), fills);
    m_reset = new BorderedButton(this);
    m_reset->setObjectName(QStringLiteral("marginsReset"));
    row().addWidget(m_reset);
    // The index is looked up in the same allCases list that the segments were built from, so the
    // two orders must stay the same.
    connect(m_fill, &SegmentedPicker::activated, this,
            [this](int i) { StyleBarActions::setMarginFill(m_session, CanvasExpansionFills::allCases[size_t(i)]); });
    connect(m_reset, &QAbstractButton::clicked, this, [this] { StyleBarActions::resetMargins(m_session); });
}

void MarginsPanel::refresh()
{
    const double scale = uiScale();
    m_label->setText(L10n::t(L10nKey::editorMarginsLabel));
    ViewColors::setTextColor(m_label, QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText));
    m_label->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale));
    {
        const QSignalBlocker blocker(m_fill);
        // The segment texts are set anew on each refresh, so they follow whatever displayName
        // returns now; the picker must still have one segment per case.
        for (size_t i = 0; i < CanvasExpansionFills::allCases.size(); ++i)
            m_fill->segment(int(i))->setText(displayName(CanvasExpansionFills::allCases[i]));
        // The fill's enum value is used as the segment index, which holds only while the values
        // count from 0 in allCases order.
        m_fill->setCurrentIndex(int(m_session.document()->canvasExpansion().fill));
        sizePicker(*m_fill, 186);
    }
    m_reset->setText(L10n::t(L10nKey::editorResetMargins));
    applyControlSize(*m_reset, controlSizeFor(scale));
}

} // namespace quillora
