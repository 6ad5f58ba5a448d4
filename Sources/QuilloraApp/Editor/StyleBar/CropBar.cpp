#include "Editor/StyleBar/CropBar.h"

#include "Editor/Controls/ControlSize.h"
#include "Editor/Controls/StyleSheets.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Localization/L10n.h"
#include "Theme/QuilTextStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace quillora {

CropBar::CropBar(EditorSession& session, QWidget* parent) : OptionPanel(session, 8, parent)
{
    setObjectName(QStringLiteral("cropBar"));
    m_apply = new QToolButton(this);
    m_apply->setObjectName(QStringLiteral("cropApply"));
    m_apply->setStyleSheet(
        QStringLiteral("QToolButton{color:white;border:none;border-radius:6px;padding:4px 10px;background:%1;}")
            .arg(StyleSheets::gradient()));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cropCancel"));
    m_hint = new QLabel(this);
    row().addWidget(m_apply);
    row().addWidget(m_cancel);
    row().addWidget(m_hint);
    connect(m_apply, &QToolButton::clicked, this, [this] { m_session.applyPendingCrop(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { StyleBarActions::cancelCrop(m_session); });
}

void CropBar::refresh()
{
    const double scale = uiScale();
    m_apply->setText(QStringLiteral("✓ ") + L10n::t(L10nKey::editorCropApply));
    m_apply->setFont(quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale));
    m_cancel->setText(L10n::t(L10nKey::editorCropCancel));
    applyControlSize(*m_cancel, controlSizeFor(scale));
    m_hint->setText(L10n::t(L10nKey::editorCropHint));
    m_hint->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale));
}

} // namespace quillora
